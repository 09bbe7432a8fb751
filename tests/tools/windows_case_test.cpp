/*
 * Checks tools::WindowsUpcase, by which two names are taken as one. It is tested first on chosen
 * pairs of units, then against the C library's towupper in a C.UTF-8 locale across the Basic
 * Multilingual Plane.
 */
#include "tools/windows_case.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <string>

#include "platform/codepage_posix.h"

namespace {

// Two units meet when both upcase to the same unit: ς and σ both reach Σ, and ı reaches I, while ß
// stays apart from S and a apart from full-width ａ.
TEST(WindowsCase, NamesThatWindowsTakesForOneMeet) {
  const struct {
    char16_t a, b;
    bool meet;
  } cases[] = {
      {u'a', u'A', true},  {u'ω', u'Ω', true},    {u'ς', u'Σ', true},   {u'σ', u'ς', true},
      {u'я', u'Я', true},  {u'ё', u'Ё', true},    {u'ａ', u'Ａ', true}, {u'ⅰ', u'Ⅰ', true},
      {u'ǚ', u'Ǚ', true},  {u'ā', u'Ā', true},    {u'é', u'É', true},   {u'ı', u'I', true},
      {u'ß', u'S', false}, {u'一', u'丁', false}, {u'~', u'^', false},  {u'a', u'ａ', false},
      {u'Ā', u'Ă', false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tools::WindowsUpcase(c.a) == tools::WindowsUpcase(c.b), c.meet)
        << tools::UnitToUtf8(c.a) << " " << tools::UnitToUtf8(c.b);
  }
}

// The C library's simple uppercase over every character code page 936 holds, where the machine
// has a UTF-8 locale to give it.
TEST(WindowsCase, CoversEveryLetterOfCodePage936) {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) GTEST_SKIP() << "no C.UTF-8 locale";
  int letters = 0;
  // Surrogate halves are no characters by themselves, so they are skipped.
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const auto unit = static_cast<char16_t>(c);
    const std::string text = tools::UnitToUtf8(unit);
    // held is true when the unit survives a round trip through code page 936.
    const bool held = platform::posix::AnsiToUtf8(platform::posix::Utf8ToAnsi(text)) == text;
    const auto upper = static_cast<char16_t>(towupper_l(static_cast<wint_t>(c), utf8));
    if (held && upper != unit) ++letters;
    // A unit that WindowsUpcase changes is checked even outside code page 936, so no mapping
    // escapes comparison with towupper.
    if (held || tools::WindowsUpcase(unit) != unit) {
      EXPECT_EQ(tools::WindowsUpcase(unit), upper) << "U+" << std::hex << static_cast<int>(c);
    }
  }
  freelocale(utf8);
  // The count fails the test when the locale's towupper maps almost nothing, which would otherwise
  // let every comparison pass.
  EXPECT_GT(letters, 100);  // Latin, Greek, Cyrillic, full-width, Roman numerals
}

}  // namespace
