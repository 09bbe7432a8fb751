#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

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
      {"x\x81\x5C" "a", u"x\u4E57a"},                // second byte 0x5C is no backslash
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

TEST(CodePage, TooSmallBufferFails) {
  char16_t wide[2] = {u'?', u'?'};
  EXPECT_EQ(platform::MultiByteToWideChar(kAnsiCodePage, "abc", wide, 2), 0);
  char ansi[2] = {'?', '?'};
  EXPECT_EQ(platform::WideCharToMultiByte(kAnsiCodePage, u"\u4E2D", ansi, 2), 0);
}

}  // namespace
