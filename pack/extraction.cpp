#include "pack/resource_pack.h"
#include "platform/file.h"
#include "platform/text.h"

namespace pack {
namespace {

// True when a step of the name is "..": Windows takes both slashes as separators, so both count.
// A 0x5C that is the second byte of a two-byte character is no separator.
bool LeavesFolder(const Text& name) {
  std::size_t stepStart = 0;
  for (std::size_t at = 0; at <= name.size();) {
    const bool end = at == name.size();
    const char c = end ? '\\' : name[at];
    if (c == '\\' || c == '/') {
      if (name.compare(stepStart, at - stepStart, "..") == 0 && at - stepStart == 2) return true;
      stepStart = ++at;
      continue;
    }
    at += static_cast<unsigned char>(c) >= 0x80 ? 2 : 1;
  }
  return false;
}

// True when a folder on the way from folder to the entry's file is a link: whatever is written
// below it lands wherever the link leads. Every slash byte is tried, also one that a character
// walk would take for the second byte of a two-byte character: the system's code page may not.
// Separators in front of the first step name folder itself, which may be reached through links.
bool PassesThroughLink(const Text& folder, const Text& name) {
  bool inStep = false;
  for (std::size_t at = 0; at < name.size(); ++at) {
    const bool separator = name[at] == '\\' || name[at] == '/';
    if (separator && inStep && platform::IsLink(folder + "\\" + name.substr(0, at))) return true;
    inStep = inStep || !separator;
  }
  return false;
}

}  // namespace

bool ResourcePack::ExtractAll(const Text& folder, std::int32_t* currentIndex, Text* currentName,
                              Text* firstUnwritten) {
  if (folder.empty() || entries_.empty()) return false;
  bool everyEntryWritten = true;
  if (firstUnwritten != nullptr) firstUnwritten->clear();
  const std::int32_t n = Count();
  for (std::int32_t i = 1; i <= n; ++i) {
    const PackEntry& entry = entries_[static_cast<std::size_t>(i - 1)];
    if (currentIndex != nullptr) *currentIndex = i;
    const Text name = PackNameToText(entry.name);
    if (currentName != nullptr) *currentName = name;
    const Text path = folder + "\\" + name;
    if (LeavesFolder(name) || PassesThroughLink(folder, name) ||
        !WriteFileMakingFolders(path, entry.data)) {
      if (everyEntryWritten && firstUnwritten != nullptr) *firstUnwritten = path;
      everyEntryWritten = false;
    }
  }
  return everyEntryWritten;
}

bool ResourcePack::WriteFileMakingFolders(const Text& path, ByteView bytes) {
  const Text parent = platform::TextLeft(path, platform::FindTextReverse(path, "\\") - 1);
  if (!platform::PathIsDirectory(parent)) {
    // The first three bytes are a drive's root at most, which is never created.
    for (std::int32_t p = platform::FindText(path, "\\", 4); p != -1;
         p = platform::FindText(path, "\\", p + 1)) {
      platform::MakeDirectory(platform::TextLeft(path, p - 1));
    }
  }
  return platform::ReplaceFileBytes(path, bytes);
}

}  // namespace pack
