#include "installer/install_failure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pack/resource_pack.h"
#include "platform/codepage.h"

namespace {

using installer::Text;

platform::ByteArray PackName(const std::u16string& name) {
  platform::ByteArray bytes;
  for (char16_t unit : name + u'\0') {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

// The suite also runs with a Western code page; a run that meant to do so but did not would
// prove nothing.
TEST(InstallFailureMessage, RunsInTheCodePageItWasStartedFor) {
  const char* expected = std::getenv("QUENLO_TEST_CODE_PAGE");
  const auto codePage = expected != nullptr ? std::strtoul(expected, nullptr, 10) : 936;
  EXPECT_EQ(platform::AnsiCodePage(), codePage);
}

// The path reads as the entry's name on any system, whatever bytes extraction made of it.
TEST(InstallFailureMessage, NamesThePathAsExtractionMadeIt) {
  const struct {
    std::u16string name;
    std::uint32_t onlyInCodePage;  // 0: any code page holds the name
  } cases[] = {
      {u"Quenlo.exe", 0},
      // E9 in code page 1252, A8 A6 in 936.
      {u"Café.txt", 0},
      {u"TTF\\说明.txt", 936},
  };
  for (const auto& c : cases) {
    if (c.onlyInCodePage != 0 && c.onlyInCodePage != platform::AnsiCodePage()) continue;
    const Text path = "D:\\Quenlo\\" + pack::PackNameToText(PackName(c.name));
    EXPECT_EQ(installer::InstallFailureMessage(path),
              L"安装失败：无法写入 D:\\Quenlo\\" + std::wstring(c.name.begin(), c.name.end()))
        << path;
  }
}

}  // namespace
