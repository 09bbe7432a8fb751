#include "tools/payload_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace tools {
namespace {

namespace fs = std::filesystem;

// Timestamps come from a clock that moves a tick at a time, a few ms at most; a second leaves
// room for file systems that keep coarser ones.
constexpr std::int64_t kSettleNs = 1'000'000'000;

std::int64_t Ns(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

Identity FromStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), Ns(st.st_mtim), Ns(st.st_ctim)};
}

// Lists folder into items; gives why it cannot, or "".
std::string ListInto(const fs::path& folder, const std::string& relative, std::vector<Item>& items,
                     bool& empty) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::strerror(errno);
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) return std::strerror(readError);
  std::sort(names.begin(), names.end());
  empty = names.empty();

  for (const std::string& name : names) {
    Item item;
    item.path = folder / name;
    item.relative = relative.empty() ? name : relative + "/" + name;
    item.parent = relative;
    item.name = name;
    struct stat st {};
    struct stat target {};
    if (::lstat(item.path.c_str(), &st) == 0) {
      const bool link = S_ISLNK(st.st_mode);
      if (link && ::stat(item.path.c_str(), &target) == 0) st = target;
      if (link && S_ISDIR(st.st_mode)) {
        item.kind = kFolderLink;
      } else if (S_ISDIR(st.st_mode)) {
        item.kind = kFolder;
      } else if (S_ISREG(st.st_mode)) {
        item.kind = kFile;
        item.identity = FromStat(st);
      }
    }
    items.push_back(std::move(item));
    if (items.back().kind == kFolder) {
      const std::size_t at = items.size() - 1;
      bool folderEmpty = false;
      // Copies: the vector grows below, and with it the item moves.
      const fs::path path = items[at].path;
      const std::string folderRelative = items[at].relative;
      std::string why = ListInto(path, folderRelative, items, folderEmpty);
      items[at].empty = why.empty() && folderEmpty;
      items[at].unlistable = std::move(why);
    }
  }
  return {};
}

std::string IdentityText(const Identity& id) {
  return std::to_string(id.device) + ' ' + std::to_string(id.inode) + ' ' +
         std::to_string(id.size) + ' ' + std::to_string(id.modified) + ' ' +
         std::to_string(id.changed);
}

// A text of any bytes, newlines too, that cannot run into what follows it.
std::string Counted(const std::string& text) { return std::to_string(text.size()) + ':' + text; }

}  // namespace

Listing ListFolder(const fs::path& root) {
  Listing listing;
  bool empty = false;
  listing.rootUnlistable = ListInto(root, "", listing.items, empty);
  return listing;
}

bool IdentityOf(const fs::path& path, Identity& identity) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  identity = FromStat(st);
  return true;
}

std::string ListingRecord(const Identity& tool, const fs::path& folder, const Listing& listing) {
  std::string record = "make_pack listing 1\ntool " + IdentityText(tool) + "\nfolder " +
                       Counted(folder.string()) + "\n";
  for (const Item& item : listing.items) {
    switch (item.kind) {
      case kFile:
        record += "file " + IdentityText(item.identity) + ' ';
        break;
      case kFolder:
        record += "folder ";
        break;
      case kFolderLink:
        record += "folder-link ";
        break;
      case kOther:
        record += "other ";
        break;
    }
    record += Counted(item.relative) + '\n';
  }
  return record;
}

std::string ImageLine(const Identity& image) { return "image " + IdentityText(image) + '\n'; }

// The change time alone: every write moves it, and no tool sets it, so a modification time set
// into the future keeps no folder from ever being recorded.
bool ChangedTooRecently(const Item& item, std::int64_t since) {
  return item.kind == kFile && item.identity.changed > since - kSettleNs;
}

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

}  // namespace tools
