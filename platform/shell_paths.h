#pragma once
// The shell's path helpers and the system's folder lookups, with ANSI texts in and out. A
// folder lookup writes the path and its terminator into the caller's buffer, whose size is the
// text's length.

#include <cstdint>

#include "platform/types.h"

namespace platform {

// The last component of path; a backslash at the very end does not begin one, so a path that
// ends in a backslash gives its last folder name with that backslash. Empty for an empty path.
Text ShellFileName(const Text& path);
// The extension of the last component from its last dot, dot included; empty when it has none.
Text ShellExtension(const Text& path);

// A shell folder by its folder constant; a missing folder is not created. The buffer must hold
// at least 260 bytes. True on success.
bool ShellFolderPath(std::int32_t folderConstant, Text& buffer);
// The length of the path written, 0 on failure; a length not smaller than the buffer's is the
// size the path would need, and nothing was written.
std::uint32_t WindowsFolderPath(Text& buffer);
std::uint32_t SystemFolderPath(Text& buffer);
std::uint32_t TempFolderPath(Text& buffer);

}  // namespace platform
