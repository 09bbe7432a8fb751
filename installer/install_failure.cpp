#include "installer/install_failure.h"

#include <cstdint>

#include "platform/codepage.h"

namespace installer {
namespace {

// Read back in the code page it was written in; on a Windows that is not Chinese the path is
// not code page 936.
std::wstring Widen(const Text& text) {
  const std::int32_t units =
      platform::MultiByteToWideChar(platform::kAnsiCodePage, text.c_str(), nullptr, 0);
  if (units <= 1) return {};
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  platform::MultiByteToWideChar(platform::kAnsiCodePage, text.c_str(), wide.data(), units);
  wide.pop_back();
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace

std::wstring InstallFailureMessage(const Text& path) {
  return L"安装失败：无法写入 " + Widen(path);
}

}  // namespace installer
