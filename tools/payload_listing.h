#pragma once
// A payload folder as its listing shows it, and the record of it that an image was packed from.
// Whether to pack again is decided from the listing alone: no byte of a file is read for it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

enum Kind : unsigned { kFile = 1, kFolder = 2, kFolderLink = 4, kOther = 8 };

// What stat says of a file. Any change to its content changes one of these: the change time
// cannot be set back by any tool, so a content rewritten and its dates put back is still seen.
struct Identity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // ns since the epoch
  std::int64_t changed = 0;
  bool operator==(const Identity&) const = default;
};

struct Item {
  std::filesystem::path path;  // on the host
  std::string relative;        // below the folder, UTF-8, slashes
  std::string parent;          // the relative path of the folder holding it
  std::string name;            // its last part
  Kind kind = kOther;
  Identity identity;       // a file's (through a link, the linked file's)
  bool empty = false;      // a folder without entries
  std::string unlistable;  // why a folder could not be listed, or ""
  std::u16string units;    // the packer's: the relative path as Windows holds it
};

struct Listing {
  // Parents before what they hold, each folder's entries in byte order of their names.
  std::vector<Item> items;
  std::string rootUnlistable;  // why the folder itself could not be listed, or ""
};

Listing ListFolder(const std::filesystem::path& root);

// The identity of one path, following links; false when it cannot be looked at.
bool IdentityOf(const std::filesystem::path& path, Identity& identity);

// The record of what an image is made from: the packer itself, the folder and every item, with
// each file's identity. Equal records mean an image packed from one is the image of the other.
std::string ListingRecord(const Identity& tool, const std::filesystem::path& folder,
                          const Listing& listing);
// The line that ends the record: the image as it was written.
std::string ImageLine(const Identity& image);

// Files changed so recently before `since` (ns since the epoch) that a change in the same clock
// tick after the listing could leave their identity as it is.
bool ChangedTooRecently(const Item& item, std::int64_t since);

std::int64_t NowNs();

}  // namespace tools
