#pragma once
// Code page conversions shaped like the system calls they stand for: NUL-terminated input, the
// terminator counted in the result, a null buffer asks for the size, 0 means failure. Malformed
// input is replaced, never reported.

#include <cstdint>

namespace platform {

constexpr std::uint32_t kAnsiCodePage = 0;  // the system's ANSI code page
constexpr std::uint32_t kChineseCodePage = 936;

// The code page that kAnsiCodePage stands for on this system.
std::uint32_t AnsiCodePage();

// Converts text (up to and including its zero byte) into UTF-16 units.
std::int32_t MultiByteToWideChar(std::uint32_t codePage, const char* text, char16_t* out,
                                 std::int32_t outUnits);
// Converts units (up to and including the first zero unit) into bytes of the code page.
std::int32_t WideCharToMultiByte(std::uint32_t codePage, const char16_t* units, char* out,
                                 std::int32_t outBytes);

}  // namespace platform
