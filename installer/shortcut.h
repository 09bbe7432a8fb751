#pragma once
// The desktop shortcut and the well-known folders it is placed by.

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace installer {

using platform::Text;

// A well-known folder. 0 also means Desktop; a value outside 0..12 names no folder.
enum class FolderKind : std::int32_t {
  MyDocuments = 1,
  Favorites = 2,
  Desktop = 3,
  Fonts = 4,
  StartMenu = 5,
  Programs = 6,
  Startup = 7,
  AppData = 8,
  WindowsDir = 9,
  SystemDir = 10,
  TempDir = 11,
  InternetCache = 12,
};

// Puts a shortcut to target into the desktop folder through the shell's automation object.
// name is the shortcut's name, or a path whose last component gives it; on return it holds the
// full path of the shortcut file, whatever the result. A file already at that path is deleted
// first. True once the shortcut was made, its target written and its save requested. Only
// icon's presence is consulted: an icon given empty writes an empty icon location.
bool MakeDesktopShortcut(Text& name, const Text& target, const Text& arguments = {},
                         const std::optional<Text>& icon = std::nullopt,
                         std::int32_t windowStyle = 0, const Text& description = {},
                         const Text& hotkey = {});

// The folder's path ending in a backslash, or the empty text.
Text SpecialFolderPath(std::int32_t kind = 0);
inline Text SpecialFolderPath(FolderKind kind) {
  return SpecialFolderPath(static_cast<std::int32_t>(kind));
}

// The last component of path, less its last extension unless withExtension; empty when path
// ends in a backslash.
Text FileNameOfPath(const Text& path, bool withExtension = false);
// The extension of path's last component, dot included, or the empty text.
Text ExtensionOfPath(const Text& path);

}  // namespace installer
