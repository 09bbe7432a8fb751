/*
 * Thin wrappers over the shell's path helpers and the folder lookups; a lookup writes into the
 * caller's Text without resizing it, so the path ends at its first terminator.
 */
#include "platform/shell_paths.h"

// windows.h first: the headers after it need it.
// clang-format off
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
// clang-format on

namespace platform {
namespace {

// PathFindFileNameA and PathFindExtensionA return a pointer into path, so the result is copied out
// here; a null pointer gives empty text.
Text CopyFrom(const char* found) { return found != nullptr ? Text(found) : Text(); }

UINT BufferSize(const Text& buffer) { return static_cast<UINT>(buffer.size()); }

}  // namespace

Text ShellFileName(const Text& path) { return CopyFrom(PathFindFileNameA(path.c_str())); }

Text ShellExtension(const Text& path) { return CopyFrom(PathFindExtensionA(path.c_str())); }

bool ShellFolderPath(std::int32_t folderConstant, Text& buffer) {
  // SHGetSpecialFolderPathA is given no buffer size and may write up to MAX_PATH bytes, so a
  // smaller buffer is refused before the call.
  if (buffer.size() < MAX_PATH) return false;
  return SHGetSpecialFolderPathA(nullptr, buffer.data(), folderConstant, FALSE) != FALSE;
}

std::uint32_t WindowsFolderPath(Text& buffer) {
  return GetWindowsDirectoryA(buffer.data(), BufferSize(buffer));
}

std::uint32_t SystemFolderPath(Text& buffer) {
  return GetSystemDirectoryA(buffer.data(), BufferSize(buffer));
}

std::uint32_t TempFolderPath(Text& buffer) {
  return GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
}

}  // namespace platform
