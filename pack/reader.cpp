#include <algorithm>
#include <limits>
#include <optional>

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

namespace {

// FindBytes(bytes, 00 00, start): the 1-based position of the first zero pair at or after start
// (at any alignment), or -1. A step of two when the second byte is not zero, since no pair can
// then begin at either byte: names of ASCII characters in UTF-16 are half zero bytes, which send
// a general search off on a false start at every character.
std::int64_t FindZeroPair(ByteView bytes, std::int64_t start) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  for (std::int64_t at = std::max<std::int64_t>(start, 1) - 1; at + 1 < size;) {
    if (bytes[static_cast<std::size_t>(at + 1)] != 0) {
      at += 2;
    } else if (bytes[static_cast<std::size_t>(at)] == 0) {
      return at + 1;
    } else {
      ++at;
    }
  }
  return -1;
}

// One record as the reader cuts it: its name and the data it points at, both views into the
// image, clamped to it.
struct Record {
  ByteView name;
  std::int32_t size = 0;
  ByteView data;
};

// The first count records of the directory, or fewer when it holds fewer. Nothing when they
// would copy more data than the image holds: records may point their data at any part of the
// image, so a short directory could otherwise make the reader copy the image many times over.
// No writer makes data ranges overlap, and ranges that do not overlap hold at most the image.
// (Names are cut from the directory one behind the other, so they add at most its length.)
std::optional<std::vector<Record>> CutRecords(ByteView image, std::int64_t count) {
  using namespace format;
  using platform::DataKind;
  const std::int64_t dirSize = platform::GetDataInBytes(image, DataKind::Int32, kDirectorySizePos);
  const ByteView dir = platform::BytesMidView(image, kDirectoryPos, dirSize);
  const std::int64_t dataStart = kDirectoryPos + dirSize;

  // Each record found takes at least kNextRecordFromPair bytes of the directory, so this bounds
  // the list by the input, not by the header's claim.
  std::vector<Record> records;
  records.reserve(static_cast<std::size_t>(std::min<std::int64_t>(
      count, static_cast<std::int64_t>(dir.size()) / kNextRecordFromPair + 1)));
  std::int64_t dataToCopy = 0;
  // Each search for a record's end begins at that record, so the directory is scanned once.
  for (std::int64_t p = 1; static_cast<std::int64_t>(records.size()) < count;) {
    const std::int64_t g = FindZeroPair(dir, p);
    if (g == -1) break;
    Record record;
    record.name = platform::BytesMidView(dir, p, g - p + kNameExtra);
    record.size = platform::GetDataInBytes(dir, DataKind::Int32, g + kDataSizeFromPair);
    const std::int32_t offset =
        platform::GetDataInBytes(dir, DataKind::Int32, g + kDataOffsetFromPair);
    record.data = platform::BytesMidView(image, dataStart + offset, record.size);
    dataToCopy += static_cast<std::int64_t>(record.data.size());
    if (dataToCopy > static_cast<std::int64_t>(image.size())) return std::nullopt;
    records.push_back(record);
    p = g + kNextRecordFromPair;
  }
  return records;
}

}  // namespace

bool ResourcePack::AppendFromBytes(ByteView image) {
  using namespace format;
  const ByteArray head = platform::BytesLeft(image, kMagic.size());
  if (head.size() != kMagic.size() || !std::equal(head.begin(), head.end(), kMagic.begin())) {
    return false;
  }
  // The count sizes the list before any record is read, so it is bounded by the input: every
  // entry a sound image holds costs it more than one byte.
  const std::int64_t count =
      platform::GetDataInBytes(image, platform::DataKind::Int32, kEntryCountPos);
  const std::int64_t old = Count();
  if (count < 0 || count > static_cast<std::int64_t>(image.size()) ||
      old + count > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  const std::optional<std::vector<Record>> records = CutRecords(image, count);
  if (!records) return false;

  entries_.resize(static_cast<std::size_t>(old + count));
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    const std::size_t i = static_cast<std::size_t>(old) + k;
    // Entries without a record stay empty.
    if (k < records->size() && i < entries_.size()) {
      const Record& record = (*records)[k];
      PackEntry& entry = entries_[i];
      entry.name.assign(record.name.begin(), record.name.end());
      entry.size = record.size;
      entry.data.assign(record.data.begin(), record.data.end());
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
