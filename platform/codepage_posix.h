#pragma once
// Host-only bridge between ANSI texts and the UTF-8 that the operating system takes.

#include <string>

#include "platform/types.h"

namespace platform::posix {

// ANSI (code page 936 here) to UTF-8 and back; characters that do not convert become '?'.
std::string AnsiToUtf8(const Text& text);
Text Utf8ToAnsi(const std::string& text);

// A host path (UTF-8, slashes) as the ANSI path with backslashes that the layer takes, and back.
Text HostPathToAnsi(const std::string& hostPath);
std::string AnsiToHostPath(const Text& path);

}  // namespace platform::posix
