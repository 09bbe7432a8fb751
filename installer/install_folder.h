#pragma once
// Making the install folder.

#include <cstdint>

#include "platform/types.h"

namespace installer {

using platform::Text;

// path as the folder maker needs it: ending in a backslash, so that its last component is
// created as a folder too. Only the last byte is looked at, even when it is the second byte of
// a two-byte character.
Text FolderPathOf(const Text& path);

// Creates the folder path with every missing parent; non-zero when all of them exist afterwards.
std::int32_t EnsureFolderExists(const Text& path);

}  // namespace installer
