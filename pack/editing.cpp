/*
 * Changes the entry list in place: adds, removes and overwrites entries by 1-based index or by
 * name. Each call returns false and leaves the list as it was when its index is out of range or
 * its name finds no entry.
 */
#include "pack/resource_pack.h"

namespace pack {
namespace {

// Keeps the recorded size equal to the new data's length, so a loaded entry whose recorded size
// differed loses that value once its data is set.
void ReplaceData(PackEntry& entry, ByteView data) {
  entry.data.assign(data.begin(), data.end());
  entry.size = static_cast<std::int32_t>(data.size());
}

}  // namespace

bool ResourcePack::AddEntry(std::optional<std::int32_t> position, const Text& name,
                            ByteView data) {
  if (entries_.empty() || name.empty() || data.empty()) return false;
  PackEntry entry;
  entry.name = TextToPackName(name);
  ReplaceData(entry, data);
  // A position p in 1..Count inserts before the current p-th entry, so with 3 entries position 3
  // makes the new entry second to last; any other position, or none, appends.
  if (position && *position >= 1 && *position <= Count()) {
    entries_.insert(entries_.begin() + (*position - 1), std::move(entry));
  } else {
    entries_.push_back(std::move(entry));
  }
  return true;
}

bool ResourcePack::RemoveByName(const Text& name) {
  // Lets events run between compared names, which SetDataByName does not.
  const std::int32_t index = FindName(name, true);
  if (index == -1) return false;
  entries_.erase(entries_.begin() + (index - 1));
  return true;
}

bool ResourcePack::RemoveByIndex(std::int32_t index) {
  if (index < 1 || index > Count()) return false;
  entries_.erase(entries_.begin() + (index - 1));
  return true;
}

bool ResourcePack::SetDataByName(const Text& name, ByteView data) {
  const std::int32_t index = FindName(name, false);
  if (index == -1) return false;
  ReplaceData(entries_[static_cast<std::size_t>(index - 1)], data);
  return true;
}

bool ResourcePack::SetDataByIndex(std::int32_t index, ByteView data) {
  if (index < 1 || index > Count()) return false;
  ReplaceData(entries_[static_cast<std::size_t>(index - 1)], data);
  return true;
}

}  // namespace pack
