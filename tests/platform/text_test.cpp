/*
 * Checks the platform text helpers against fixed cases. TextLeft, TextRight and BlankText clamp
 * their counts to the text's length and to zero. FindText and FindTextReverse give 1-based
 * positions, or -1 when nothing matches. ReplaceSubtext removes every occurrence and SplitText
 * cuts at a separator. Several cases put the byte of a backslash as the second byte of a two-byte
 * character, to show that such a byte is never taken for a match or a separator.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

using platform::Text;

TEST(Text, LeftRightAndBlank) {
  EXPECT_EQ(platform::TextLeft("abc", 2), "ab");
  EXPECT_EQ(platform::TextLeft("abc", 9), "abc");
  EXPECT_EQ(platform::TextLeft("abc", 0), "");
  EXPECT_EQ(platform::TextLeft("abc", -3), "");
  EXPECT_EQ(platform::TextRight("abc", 1), "c");
  EXPECT_EQ(platform::TextRight("abc", 9), "abc");
  EXPECT_EQ(platform::TextRight("", 1), "");
  EXPECT_EQ(platform::BlankText(3), "   ");
  EXPECT_EQ(platform::BlankText(-1), "");
}

TEST(Text, FindStepsOverTwoByteCharacters) {
  // "\x81\x5C" is one character whose second byte equals the backslash.
  struct Case {
    Text text, sub;
    std::int32_t start;
    bool fold;
    std::int32_t expected;
  } cases[] = {
      {"D:\\Quenlo\\a", "\\", 1, false, 3},
      {"D:\\Quenlo\\a", "\\", 4, false, 10},
      {"D:\\Quenlo\\a", "\\", 11, false, -1},
      {"D:\\Quenlo\\a", "\\", 99, false, -1},
      {"D:\\Quenlo\\a", "\\", -5, false, 3},
      {"\x81\x5C\\", "\\", 1, false, 3},
      {"\x81\x5C\\", "\\", 2, false, 3},  // a start inside a character does not split it
      {"abc", "", 1, false, -1},
      {"Quenlo.LNK", ".lnk", 1, true, 7},
      {"Quenlo.LNK", ".lnk", 1, false, -1},
      {"\xC1\x61", "\xE1\x61", 1, true, -1},  // only A-Z fold
      {"x\xC1\x41y", "ay", 1, true, -1},      // 0x41 as a second byte is never compared
  };
  // A start below 1 searches from the beginning, as the -5 case finding 3 shows. A start past the
  // last character, or an empty sub, gives -1.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FindText(c.text, c.sub, c.start, c.fold), c.expected)
        << c.text << " / " << c.sub << " from " << c.start;
  }
}

TEST(Text, FindReverseGivesTheLastRealMatch) {
  EXPECT_EQ(platform::FindTextReverse("D:\\Quenlo\\a.txt", "\\"), 10);
  EXPECT_EQ(platform::FindTextReverse("a.txt", "\\"), -1);
  // The final byte equals a backslash but is the second half of a two-byte character, so the last
  // real match is the one at position 2.
  EXPECT_EQ(platform::FindTextReverse("a\\b\x81\x5C", "\\"), 2);
}

TEST(Text, ReplaceTakesEveryOccurrenceOut) {
  EXPECT_EQ(platform::ReplaceSubtext("C:\\src\\TTF\\", "C:\\src", ""), "\\TTF\\");
  EXPECT_EQ(platform::ReplaceSubtext("C:\\src\\TTF\\", "C:\\src\\", ""), "TTF\\");
  EXPECT_EQ(platform::ReplaceSubtext("aXbXc", "X", "--"), "a--b--c");
  EXPECT_EQ(platform::ReplaceSubtext("\x81\x5C\\", "\\", ""), "\x81\x5C");
  EXPECT_EQ(platform::ReplaceSubtext("abc", "", "x"), "abc");
}

TEST(Text, SplitKeepsInnerEmptyPartsAndDropsATrailingOne) {
  using Parts = std::vector<Text>;
  struct Case {
    Text text;
    Parts parts;
  } cases[] = {
      {"D:\\Quenlo\\Quenlo.exe", {"D:", "Quenlo", "Quenlo.exe"}},
      {"", {}},
      {"Quenlo.exe", {"Quenlo.exe"}},
      {"D:\\", {"D:"}},
      {"\\\\server\\a", {"", "", "server", "a"}},
      {"a\\\\b\\", {"a", "", "b"}},
      {"\x81\x5C\\x", {"\x81\x5C", "x"}},
  };
  // Each separator ends a part, so two leading backslashes give two empty parts before "server". A
  // separator at the very end adds no empty part after it, which is why "D:\\" splits to just
  // "D:".
  for (const auto& c : cases) EXPECT_EQ(platform::SplitText(c.text, "\\"), c.parts) << c.text;
}

}  // namespace
