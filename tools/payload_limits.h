#pragma once
// What the installer can write on Windows, as make_pack enforces it on a payload folder.

#include <cstdint>

#include "platform/temporary_name.h"

namespace tools {

// Paths are counted in UTF-16 units below the install folder D:\Quenlo\ (10 units). A file's
// path stays within 249 units so that it and its temporary name (10 units more) fit the 259 that
// the "A" file functions take, which replacing it over an earlier install needs; a folder's
// within 247, CreateDirectory's limit.
inline constexpr int kInstallFolderUnits = 10;
inline constexpr int kMaxFilePathUnits = 249;
inline constexpr int kMaxFolderPathUnits = 247;
static_assert(kMaxFilePathUnits + platform::kTemporaryNameExtra == 259,
              "a file at the longest path must leave room for its temporary name");

// The format keeps sizes as signed 32-bit numbers.
inline constexpr std::int64_t kMaxFormatBytes = 0x7FFFFFFF;

// The installer holds the pack image and a copy of every entry in a 32-bit address space; an
// image larger than this does not install on every machine.
inline constexpr std::int64_t kMaxImageBytes = std::int64_t{512} << 20;

// Each entry's copy is one block, and a block must fit in one free range of the address space:
// with the image loaded, the two largest measured 549 and 484 MiB, and where the system's DLLs
// sit moves them from machine to machine. Half the larger lets two such files fit with room.
inline constexpr std::int64_t kMaxFileBytes = std::int64_t{256} << 20;

}  // namespace tools
