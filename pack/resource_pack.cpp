/*
 * Holds the pack's lifetime, its two searches and its name conversions. Every other operation
 * reads and changes the single list entries_. FindName and FindData give the 1-based index that
 * the getters and editors use. Names pass from the caller's text to stored UTF-16LE bytes and back
 * through two code pages.
 */
#include "pack/resource_pack.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/codepage.h"
#include "platform/events.h"

namespace pack {

void ResourcePack::Destroy() {
  Clear();
  // Clear keeps the list's capacity; this also releases it.
  entries_.shrink_to_fit();
}

std::unique_ptr<ResourcePack> ResourcePack::Clone() {
  auto copy = std::make_unique<ResourcePack>();
  copy->entries_ = entries_;
  return copy;
}

void ResourcePack::Clear() { entries_.clear(); }

void ResourcePack::GetEntries(std::vector<PackEntry>& out) { out = entries_; }

std::int32_t ResourcePack::Count() { return static_cast<std::int32_t>(entries_.size()); }

std::int32_t ResourcePack::FindName(const Text& name, bool processEvents) {
  if (entries_.empty() || name.empty()) return -1;
  const ByteArray key = TextToPackName(name);
  const std::int32_t n = Count();
  // Count is checked again each round because handlers run inside ProcessEvents may shrink the
  // list during the search.
  for (std::int32_t i = 1; i <= n && i <= Count(); ++i) {
    if (entries_[static_cast<std::size_t>(i - 1)].name == key) return i;
    if (processEvents) platform::ProcessEvents();
  }
  return -1;
}

std::int32_t ResourcePack::FindData(ByteView data) {
  if (entries_.empty() || data.empty()) return -1;
  const std::int32_t n = Count();
  for (std::int32_t i = 1; i <= n && i <= Count(); ++i) {
    const ByteArray& candidate = entries_[static_cast<std::size_t>(i - 1)].data;
    // Sizes are compared first, so std::equal never reads past the candidate; the recorded size
    // plays no part.
    if (candidate.size() == data.size() &&
        std::equal(candidate.begin(), candidate.end(), data.begin())) {
      return i;
    }
    platform::ProcessEvents();
  }
  return -1;
}

ByteArray TextToPackName(const Text& text) {
  const std::int32_t units =
      platform::MultiByteToWideChar(platform::kChineseCodePage, text.c_str(), nullptr, 0);
  if (units <= 0) return {};
  std::vector<char16_t> buffer(static_cast<std::size_t>(units));
  if (platform::MultiByteToWideChar(platform::kChineseCodePage, text.c_str(), buffer.data(),
                                    units) != units) {
    return {};
  }
  ByteArray name;
  name.reserve(buffer.size() * 2);
  for (char16_t unit : buffer) {
    name.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    name.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return name;
}

Text PackNameToText(ByteView name) {
  // Units up to the first zero unit; a name cut without one converts what it holds.
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
    const auto unit = static_cast<char16_t>(name[i] | (name[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  // The pushed zero ends the conversion: the name bytes 61 00 00 00 give the units 0x61 and 0, so
  // the result is "a".
  units.push_back(0);
  const std::int32_t bytes =
      platform::WideCharToMultiByte(platform::kAnsiCodePage, units.data(), nullptr, 0);
  if (bytes < 1) return {};
  Text buffer(static_cast<std::size_t>(bytes), ' ');
  if (platform::WideCharToMultiByte(platform::kAnsiCodePage, units.data(), buffer.data(), bytes) <
      1) {
    return {};
  }
  // The zero that the conversion writes stays in the buffer; cutting at it leaves only the
  // converted characters.
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

}  // namespace pack
