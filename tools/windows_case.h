#pragma once
// How Windows compares names: unit by unit after a simple 1:1 uppercase mapping.

namespace tools {

// The unit's uppercase for every letter that code page 936 holds (Latin with the pinyin
// letters, Greek, Cyrillic, Roman numerals, full-width Latin) and their blocks' neighbours;
// every other unit as it is.
char16_t WindowsUpcase(char16_t unit);

}  // namespace tools
