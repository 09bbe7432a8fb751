#include "installer/shortcut.h"

#include <array>
#include <vector>

#include "platform/com.h"
#include "platform/file.h"
#include "platform/shell_paths.h"
#include "platform/text.h"

namespace installer {
namespace {

using platform::ComObject;
using platform::ComValue;

constexpr std::int32_t kFolderBufferSize = 260;

// Shell folder constants by FolderKind; 0 for the kinds that have a call of their own.
constexpr std::array<std::int32_t, 13> kShellFolder = {
    0,
    5,   // MyDocuments: personal
    6,   // Favorites
    16,  // Desktop: desktop directory
    20,  // Fonts
    11,  // StartMenu
    2,   // Programs
    7,   // Startup
    26,  // AppData
    0,   // WindowsDir
    0,   // SystemDir
    0,   // TempDir
    32,  // InternetCache
};

bool EndsInBackslash(const Text& text) { return platform::TextRight(text, 1) == "\\"; }

// A length that does not fit the buffer is the size the path would need: nothing was written.
bool Fits(std::uint32_t length) { return length > 0 && length < kFolderBufferSize; }

}  // namespace

Text ExtensionOfPath(const Text& path) { return platform::ShellExtension(path); }

Text FileNameOfPath(const Text& path, bool withExtension) {
  Text name = platform::ShellFileName(path);
  // The last byte alone decides, even when it is the second byte of a two-byte character.
  if (EndsInBackslash(name)) return {};
  if (withExtension) return name;
  return platform::TextLeft(
      name, platform::TextLength(name) - platform::TextLength(ExtensionOfPath(name)));
}

Text SpecialFolderPath(std::int32_t kind) {
  Text buffer = platform::BlankText(kFolderBufferSize);
  if (kind == 0) kind = static_cast<std::int32_t>(FolderKind::Desktop);

  bool found = false;
  switch (static_cast<FolderKind>(kind)) {
    case FolderKind::WindowsDir:
      found = Fits(platform::WindowsFolderPath(buffer));
      break;
    case FolderKind::SystemDir:
      found = Fits(platform::SystemFolderPath(buffer));
      break;
    case FolderKind::TempDir:
      found = Fits(platform::TempFolderPath(buffer));
      break;
    default:
      if (kind < 1 || kind >= static_cast<std::int32_t>(kShellFolder.size())) return {};
      found = platform::ShellFolderPath(kShellFolder[static_cast<std::size_t>(kind)], buffer);
      break;
  }
  if (!found) return {};

  Text path = buffer.substr(0, buffer.find('\0'));
  if (!EndsInBackslash(path)) path += "\\";
  return path;
}

bool MakeDesktopShortcut(Text& name, const Text& target, const Text& arguments,
                         const std::optional<Text>& icon, std::int32_t windowStyle,
                         const Text& description, const Text& hotkey) {
  // A folder part never moves the shortcut out of the desktop folder; the name loses its last
  // extension here, and ".lnk" is added back below.
  if (platform::FindText(name, "\\") != -1) name = FileNameOfPath(name);
  const Text desktop = SpecialFolderPath();
  if (platform::FindText(name, ".lnk", 1, true) != -1) {
    name = desktop + name;
  } else {
    name = desktop + name + ".lnk";
  }
  if (platform::FileExists(name)) platform::RemoveFile(name);

  const std::vector<Text> parts = platform::SplitText(target, "\\");
  if (parts.size() < 2) return false;
  Text workingFolder;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) workingFolder += parts[i] + "\\";

  ComObject shell;
  if (!platform::ComCreate(shell, "WshShell", "wshom.ocx")) return false;
  const ComValue path[] = {name};
  ComObject shortcut = platform::ComCallMethod(shell, "CreateShortcut", path);
  platform::ComClear(shell);
  if (platform::ComIsEmpty(shortcut)) return false;
  if (!platform::ComWriteProperty(shortcut, "TargetPath", target)) return false;

  Text iconLocation;
  if (icon.has_value()) {
    iconLocation = *icon;
  } else if (ExtensionOfPath(target).empty()) {
    iconLocation = "SHELL32.dll,4";
  } else {
    iconLocation = target + ",0";
  }
  // A failed write leaves the shortcut object's own value; the shortcut is still saved.
  platform::ComWriteProperty(shortcut, "WorkingDirectory", workingFolder);
  platform::ComWriteProperty(shortcut, "IconLocation", iconLocation);
  platform::ComWriteProperty(shortcut, "WindowStyle", windowStyle);
  platform::ComWriteProperty(shortcut, "Description", description);
  platform::ComWriteProperty(shortcut, "Arguments", arguments);
  platform::ComWriteProperty(shortcut, "Hotkey", hotkey);

  platform::ComCallMethod(shortcut, "Save");
  return true;
}

}  // namespace installer
