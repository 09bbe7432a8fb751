/*
 * Puts a path in the folder maker's form and creates it, so "D:\Quenlo" is made as "D:\Quenlo\".
 */
#include "installer/install_folder.h"

#include "platform/shell.h"
#include "platform/text.h"

namespace installer {

Text FolderPathOf(const Text& path) {
  // A path already ending in a backslash is returned unchanged, so none is doubled.
  return platform::TextRight(path, 1) == "\\" ? path : path + "\\";
}

std::int32_t EnsureFolderExists(const Text& path) {
  return platform::MakeSureDirectoryPathExists(FolderPathOf(path));
}

}  // namespace installer
