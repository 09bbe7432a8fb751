#include <algorithm>
#include <limits>

#include "pack/pack_format.h"
#include "pack/resource_pack.h"
#include "platform/bytes.h"
#include "platform/events.h"
#include "platform/file.h"

namespace pack {

namespace format {

ByteView TemplatePack() {
  static const ByteArray image = [] {
    ByteArray out(kMagic.begin(), kMagic.end());
    platform::AppendBytes(out, 1);
    platform::AppendBytes(out, kDirectoryOffset);
    platform::AppendBytes(out, 0);
    platform::AppendBytes(out, 62);
    platform::AppendBytes(out, 0);
    for (char c : std::string_view("Create from Tovrin.txt")) {
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(0);
    }
    out.insert(out.end(), 2 + kRecordFixedSize, 0);
    return out;
  }();
  return image;
}

}  // namespace format

bool ResourcePack::AppendFromBytes(ByteView image) {
  using namespace format;
  using platform::DataKind;
  const ByteArray head = platform::BytesLeft(image, kMagic.size());
  if (head.size() != kMagic.size() || !std::equal(head.begin(), head.end(), kMagic.begin())) {
    return false;
  }
  // The count sizes the list before any record is read, so it is bounded by the input: every
  // entry a sound image holds costs it more than one byte.
  const std::int64_t count = platform::GetDataInBytes(image, DataKind::Int32, kEntryCountPos);
  const std::int64_t old = Count();
  if (count < 0 || count > static_cast<std::int64_t>(image.size()) ||
      old + count > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  entries_.resize(static_cast<std::size_t>(old + count));

  const std::int64_t dirSize = platform::GetDataInBytes(image, DataKind::Int32, kDirectorySizePos);
  const ByteView dir = platform::BytesMidView(image, kDirectoryPos, dirSize);
  const std::int64_t dataStart = kDirectoryPos + dirSize;
  static constexpr std::uint8_t kZeroPair[2] = {0, 0};

  std::int64_t p = 1;
  bool recordsLeft = true;
  for (std::int64_t i = old; i < old + count; ++i) {
    const std::int64_t g = recordsLeft ? platform::FindBytes(dir, kZeroPair, p) : -1;
    recordsLeft = g != -1;
    if (recordsLeft && static_cast<std::size_t>(i) < entries_.size()) {
      PackEntry& entry = entries_[static_cast<std::size_t>(i)];
      entry.name = platform::BytesMid(dir, p, g - p + kNameExtra);
      entry.size = platform::GetDataInBytes(dir, DataKind::Int32, g + kDataSizeFromPair);
      const std::int32_t offset =
          platform::GetDataInBytes(dir, DataKind::Int32, g + kDataOffsetFromPair);
      entry.data = platform::BytesMid(image, dataStart + offset, entry.size);
      p = g + kNextRecordFromPair;
    }
    platform::ProcessEvents();
  }
  return true;
}

bool ResourcePack::LoadFromBytes(ByteView image) {
  Clear();
  AppendFromBytes(image);
  return true;
}

bool ResourcePack::LoadFromFile(const Text& path) {
  Clear();
  const ByteArray bytes = platform::ReadFileBytes(path);
  AppendFromBytes(bytes);
  return true;
}

bool ResourcePack::InitFromTemplate() {
  if (Count() != 0) return false;
  return LoadFromBytes(format::TemplatePack());
}

}  // namespace pack
