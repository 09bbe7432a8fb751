// Win32 backend: the system converts. kAnsiCodePage is CP_ACP, so the process's ANSI code page
// (936 on a Chinese Windows) applies.

#include <windows.h>

#include "platform/codepage.h"

namespace platform {

static_assert(kAnsiCodePage == CP_ACP);
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::uint32_t AnsiCodePage() { return GetACP(); }

std::int32_t MultiByteToWideChar(std::uint32_t codePage, const char* text, char16_t* out,
                                 std::int32_t outUnits) {
  if (text == nullptr) return 0;
  return ::MultiByteToWideChar(codePage, 0, text, -1, reinterpret_cast<wchar_t*>(out),
                               out == nullptr ? 0 : outUnits);
}

std::int32_t WideCharToMultiByte(std::uint32_t codePage, const char16_t* units, char* out,
                                 std::int32_t outBytes) {
  if (units == nullptr) return 0;
  return ::WideCharToMultiByte(codePage, 0, reinterpret_cast<const wchar_t*>(units), -1, out,
                               out == nullptr ? 0 : outBytes, nullptr, nullptr);
}

}  // namespace platform
