/*
 * Answers queries on the entry list by 1-based index, by name or by exact data, giving an empty
 * array, an empty text or -1 when nothing matches or the index is out of range.
 */
#include "pack/resource_pack.h"

namespace pack {

ByteArray ResourcePack::GetDataByName(const Text& name) {
  const std::int32_t index = FindName(name, false);
  return index == -1 ? ByteArray{} : entries_[static_cast<std::size_t>(index - 1)].data;
}

ByteArray ResourcePack::GetDataByIndex(std::int32_t index) {
  if (index < 1 || index > Count()) return {};
  return entries_[static_cast<std::size_t>(index - 1)].data;
}

// Only this lookup lets events run between compared names; GetDataByName searches without them.
std::int32_t ResourcePack::IndexOfName(const Text& name) { return FindName(name, true); }

std::int32_t ResourcePack::IndexOfData(ByteView data) { return FindData(data); }

Text ResourcePack::GetNameByIndex(std::int32_t index) {
  if (index < 1 || index > Count()) return {};
  return PackNameToText(entries_[static_cast<std::size_t>(index - 1)].name);
}

Text ResourcePack::GetNameByData(ByteView data) {
  const std::int32_t index = FindData(data);
  return index == -1 ? Text{} : PackNameToText(entries_[static_cast<std::size_t>(index - 1)].name);
}

}  // namespace pack
