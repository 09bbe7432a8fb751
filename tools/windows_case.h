#pragma once
// How Windows compares names: unit by unit after a simple 1:1 uppercase mapping.

#include <string>

namespace tools {

// The unit's uppercase for every letter that code page 936 holds (Latin with the pinyin
// letters, Greek, Cyrillic, Roman numerals, full-width Latin) and their blocks' neighbours;
// every other unit as it is.
char16_t WindowsUpcase(char16_t unit);

// One unit of the basic plane as UTF-8, for messages and for comparing with the host's tables.
std::string UnitToUtf8(char16_t unit);

}  // namespace tools
