#include "tools/windows_case.h"

#include <cstdint>

namespace tools {
namespace {

// Lowercase units first..last map to unit + delta; with alternate set, only every other one
// (first, first + 2, ...), as in the blocks where capital and small letters take turns.
struct CaseRange {
  char16_t first, last;
  std::int32_t delta;
  bool alternate;
};

constexpr CaseRange kRanges[] = {
    {u'a', u'z', -32, false},
    {0x00B5, 0x00B5, 0x039C - 0x00B5, false},  // micro sign to capital mu
    {0x00E0, 0x00F6, -32, false},
    {0x00F8, 0x00FE, -32, false},
    {0x00FF, 0x00FF, 0x0178 - 0x00FF, false},
    {0x0101, 0x012F, -1, true},
    {0x0131, 0x0131, u'I' - 0x0131, false},  // dotless i
    {0x0133, 0x0137, -1, true},
    {0x013A, 0x0148, -1, true},
    {0x014B, 0x0177, -1, true},
    {0x017A, 0x017E, -1, true},
    {0x017F, 0x017F, u'S' - 0x017F, false},  // long s
    {0x01CE, 0x01DC, -1, true},              // pinyin: ǎ ǐ ǒ ǔ ǖ ǘ ǚ ǜ
    {0x01DD, 0x01DD, 0x018E - 0x01DD, false},
    {0x01F9, 0x01F9, -1, false},               // ǹ
    {0x0251, 0x0251, 0x2C6D - 0x0251, false},  // ɑ
    {0x0261, 0x0261, 0xA7AC - 0x0261, false},  // ɡ
    {0x03AC, 0x03AC, 0x0386 - 0x03AC, false},
    {0x03AD, 0x03AF, -37, false},
    {0x03B1, 0x03C1, -32, false},
    {0x03C2, 0x03C2, 0x03A3 - 0x03C2, false},  // final sigma meets sigma
    {0x03C3, 0x03CB, -32, false},
    {0x03CC, 0x03CC, 0x038C - 0x03CC, false},
    {0x03CD, 0x03CE, -63, false},
    {0x0430, 0x044F, -32, false},
    {0x0450, 0x045F, -80, false},
    {0x1E3F, 0x1E3F, -1, false},   // ḿ
    {0x2170, 0x217F, -16, false},  // small Roman numerals
    {0xFF41, 0xFF5A, -32, false},  // full-width a-z
};

}  // namespace

char16_t WindowsUpcase(char16_t unit) {
  for (const CaseRange& range : kRanges) {
    if (unit < range.first || unit > range.last) continue;
    if (range.alternate && (unit - range.first) % 2 != 0) return unit;
    return static_cast<char16_t>(unit + range.delta);
  }
  return unit;
}

std::string UnitToUtf8(char16_t unit) {
  std::string utf8;
  if (unit < 0x80) {
    utf8 += static_cast<char>(unit);
  } else if (unit < 0x800) {
    utf8 += static_cast<char>(0xC0 | (unit >> 6));
    utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (unit >> 12));
    utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  }
  return utf8;
}

}  // namespace tools
