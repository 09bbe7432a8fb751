/*
 * Compares a loaded pack's entries with a listing of the folder made before it was packed, and
 * names each file that appeared, changed size or went missing, so a build can tell that the folder
 * changed under it. Both sides meet as UTF-16 units. Listing items carry units made by NameUnits,
 * while entries are decoded from their stored little-endian name bytes.
 */
#include "tools/listing_match.h"

#include <algorithm>
#include <map>

#include "platform/codepage_posix.h"

namespace tools {
namespace {

// Bytes are read in little-endian pairs, and an odd trailing byte is dropped. A trailing zero unit
// is removed, so stored 61 00 00 00 gives u"a".
std::u16string UnitsOfName(const platform::ByteArray& name) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
    units.push_back(static_cast<char16_t>(name[i] | name[i + 1] << 8));
  }
  if (!units.empty() && units.back() == 0) units.pop_back();
  return units;
}

constexpr const char* kBuildAgain = " while the folder was packed; build again";

}  // namespace

// The pack's own name conversion is used, so a listed path and its entry give equal units.
std::u16string NameUnits(const std::string& relative) {
  return UnitsOfName(pack::TextToPackName(platform::posix::HostPathToAnsi(relative)));
}

std::vector<Mismatch> CompareWithListing(pack::ResourcePack& pack, const Listing& listing) {
  std::map<std::u16string, const Item*> listed;
  for (const Item& item : listing.items) {
    // Only files are keyed, since folders make no entries; for items with equal units, emplace
    // keeps the first.
    if (item.kind == kFile) listed.emplace(item.units, &item);
  }
  std::vector<Mismatch> mismatches;
  std::vector<pack::PackEntry> entries;
  pack.GetEntries(entries);
  for (const pack::PackEntry& entry : entries) {
    const auto found = listed.find(UnitsOfName(entry.name));
    if (found == listed.end()) {
      mismatches.push_back({platform::posix::AnsiToHostPath(pack::PackNameToText(entry.name)),
                            std::string("it appeared") + kBuildAgain});
      continue;
    }
    const Item& item = *found->second;
    // entry.size is a signed 32-bit count and is widened to compare with the listed 64-bit size.
    if (static_cast<std::uint64_t>(entry.size) != item.identity.size) {
      mismatches.push_back({item.relative, "it was " + std::to_string(item.identity.size) +
                                               " bytes when listed and " +
                                               std::to_string(entry.size) +
                                               " when read: it changed" + kBuildAgain});
    }
    // Each matched item is erased, so whatever is left after the loop was listed but is not in the
    // image.
    listed.erase(found);
  }
  for (const auto& [units, item] : listed) {
    mismatches.push_back({item->relative, "it was listed with " +
                                              std::to_string(item->identity.size) +
                                              " bytes but is not in the image: it was emptied, "
                                              "removed or could not be read" +
                                              kBuildAgain});
  }
  // Sorting by path keeps the report independent of the map's and the pack's order.
  std::sort(mismatches.begin(), mismatches.end(),
            [](const Mismatch& a, const Mismatch& b) { return a.path < b.path; });
  return mismatches;
}

}  // namespace tools
