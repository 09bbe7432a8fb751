// Fuzz target for the pack reader and writer. Whatever the input, reading it appends exactly
// what its header counts (or nothing), leaves the old entries alone, and saving what was read
// works; entries whose names keep the format's limit on names survive a save and a load intact.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "pack/resource_pack.h"
#include "platform/events.h"

namespace {

using pack::PackEntry;
using platform::ByteArray;

using fuzz::Check;

// The first count entries of both lists are the same.
bool SameEntries(const std::vector<PackEntry>& a, const std::vector<PackEntry>& b,
                 std::size_t count) {
  return a.size() >= count && b.size() >= count &&
         std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(count), b.begin());
}

// A name is read back where it was written when its last unit has a zero high byte and no unit
// with a zero high byte is followed by one with a zero low byte: then the first zero pair the
// reader meets is the one in front of the terminator.
bool KeepsNameLimit(const ByteArray& name) {
  if (name.size() < 4 || name.size() % 2 != 0) return false;
  const std::size_t units = name.size() / 2 - 1;
  auto unit = [&](std::size_t i) {
    return static_cast<unsigned>(name[2 * i] | name[2 * i + 1] << 8);
  };
  if (unit(units) != 0 || (unit(units - 1) >> 8) != 0) return false;
  for (std::size_t i = 0; i < units; ++i) {
    if (unit(i) == 0) return false;
    if (i + 1 < units && (unit(i) >> 8) == 0 && (unit(i + 1) & 0xFF) == 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t events = 0;
  auto previousPump = platform::SetEventPump([&events] { ++events; });

  pack::ResourcePack pack;
  pack.InitFromTemplate();
  std::vector<PackEntry> before, after;
  pack.GetEntries(before);
  events = 0;
  const bool appended = pack.AppendFromBytes(platform::ByteView(data, size));
  pack.GetEntries(after);
  Check(SameEntries(before, after, before.size()), "old entries changed");
  Check(appended || after.size() == before.size(), "refused input changed the pack");
  Check(!appended || events == after.size() - before.size(), "not one event pass per new entry");

  // Whatever was read saves, and the saved image reads without harm.
  {
    pack::ResourcePack reread;
    reread.LoadFromBytes(pack.SaveToBytes());
  }

  // Keep only entries the format can carry exactly, with sizes that match their data.
  for (std::size_t i = after.size(); i >= 1; --i) {
    const PackEntry& entry = after[i - 1];
    const auto index = static_cast<std::int32_t>(i);
    if (!KeepsNameLimit(entry.name)) {
      pack.RemoveByIndex(index);
    } else if (entry.size != static_cast<std::int64_t>(entry.data.size())) {
      pack.SetDataByIndex(index, entry.data);
    }
  }
  std::vector<PackEntry> kept, readBack;
  pack.GetEntries(kept);
  const ByteArray image = pack.SaveToBytes();
  Check(kept.empty() == image.empty(), "image of a pack with entries is empty");
  pack::ResourcePack back;
  back.LoadFromBytes(image);
  back.GetEntries(readBack);
  Check(readBack.size() == kept.size() && SameEntries(kept, readBack, kept.size()),
        "entries within the limit on names did not read back");

  platform::SetEventPump(std::move(previousPump));
  return 0;
}
