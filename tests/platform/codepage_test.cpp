#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::kAnsiCodePage;

// On Windows this is the system's code page (the test run sets a Chinese locale under Wine);
// every Chinese file name in the other tests depends on it.
TEST(CodePage, AnsiCodePageIs936) { ASSERT_EQ(platform::AnsiCodePage(), 936u); }

TEST(CodePage, AnsiRoundTripsThroughUtf16) {
  struct Case {
    std::string ansi;
    std::u16string wide;
  };
  const std::vector<Case> cases = {
      {"", u""},
      {"Quenlo.exe", u"Quenlo.exe"},
      {"\xD6\xD0\xCE\xC4.dll", u"\u4E2D\u6587.dll"},  // 中文.dll
      {"x\x81\x5C"
       "a",
       u"x\u4E57a"},  // second byte 0x5C is no backslash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ansi);
    const auto units = platform::MultiByteToWideChar(kAnsiCodePage, c.ansi.c_str(), nullptr, 0);
    ASSERT_EQ(units, static_cast<std::int32_t>(c.wide.size() + 1));
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    ASSERT_EQ(platform::MultiByteToWideChar(kAnsiCodePage, c.ansi.c_str(), wide.data(), units),
              units);
    EXPECT_EQ(wide, c.wide + u'\0');

    const auto bytes = platform::WideCharToMultiByte(kAnsiCodePage, c.wide.c_str(), nullptr, 0);
    ASSERT_EQ(bytes, static_cast<std::int32_t>(c.ansi.size() + 1));
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    ASSERT_EQ(platform::WideCharToMultiByte(kAnsiCodePage, c.wide.c_str(), ansi.data(), bytes),
              bytes);
    EXPECT_EQ(ansi, c.ansi + '\0');
  }
}

// One unit short is the size a wrong bound lets through: the terminating zero lands past the end.
TEST(CodePage, TooSmallBufferFails) {
  const std::vector<std::pair<std::string, std::int32_t>> toWide = {
      {"abc", 3}, {"abc", 2}, {"\xD6\xD0\xCE\xC4", 2}};  // 中文
  for (const auto& [text, size] : toWide) {
    SCOPED_TRACE(text + " into " + std::to_string(size));
    std::vector<char16_t> wide(static_cast<std::size_t>(size), u'?');
    EXPECT_EQ(platform::MultiByteToWideChar(kAnsiCodePage, text.c_str(), wide.data(), size), 0);
  }
  const std::vector<std::pair<std::u16string, std::int32_t>> toAnsi = {
      {u"\u4E2D", 2}, {u"\u4E2D", 1}, {u"ab", 2}};
  for (const auto& [text, size] : toAnsi) {
    SCOPED_TRACE(std::to_string(text.size()) + " units into " + std::to_string(size));
    std::vector<char> bytes(static_cast<std::size_t>(size), '?');
    EXPECT_EQ(platform::WideCharToMultiByte(kAnsiCodePage, text.c_str(), bytes.data(), size), 0);
  }
}

}  // namespace
