#include <cstring>

#include "pack/pack_format.h"
#include "pack/resource_pack.h"
#include "platform/events.h"

namespace pack {
namespace {

void PutInt32(std::uint8_t*& at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) *at++ = static_cast<std::uint8_t>(u >> (8 * i));
}

// An 8-byte field: the value and four zero bytes.
void PutField(std::uint8_t*& at, std::int32_t value) {
  PutInt32(at, value);
  PutInt32(at, 0);
}

void PutBytes(std::uint8_t*& at, const ByteArray& bytes) {
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  at += bytes.size();
}

}  // namespace

std::optional<ByteArray> ResourcePack::BuildImage() {
  using namespace format;
  const std::size_t n = entries_.size();
  // Sized first, so the data is copied once, straight to its place.
  std::int64_t dirSize = 0, dataSize = 0;
  for (const PackEntry& entry : entries_) {
    dirSize += static_cast<std::int64_t>(entry.name.size()) + kRecordFixedSize;
    dataSize += static_cast<std::int64_t>(entry.data.size());
  }
  if (kHeaderSize + dirSize + dataSize > kMaxImageSize) return std::nullopt;

  // Reserved, not zero-filled: the header and directory are written in place and the data is
  // appended, so each byte of the image is written once.
  ByteArray image;
  image.reserve(static_cast<std::size_t>(kHeaderSize + dirSize + dataSize));
  image.resize(static_cast<std::size_t>(kHeaderSize + dirSize));
  std::uint8_t* head = image.data();
  std::uint8_t* record = head + kHeaderSize;
  std::uint8_t* const dataArea = record + dirSize;
  std::uint8_t* const end = dataArea + dataSize;
  std::uint8_t* data = dataArea;
  for (std::size_t i = 0; i < n; ++i) {
    // Handlers run inside ProcessEvents: a pack they changed no longer fits the sized image.
    if (i >= entries_.size()) return std::nullopt;
    const PackEntry& entry = entries_[i];
    if (entry.name.size() + kRecordFixedSize > static_cast<std::size_t>(dataArea - record) ||
        entry.data.size() > static_cast<std::size_t>(end - data)) {
      return std::nullopt;
    }
    PutBytes(record, entry.name);
    PutField(record, static_cast<std::int32_t>(data - dataArea));
    PutField(record, entry.size);
    image.insert(image.end(), entry.data.begin(), entry.data.end());
    data += entry.data.size();
    platform::ProcessEvents();
  }
  if (record != dataArea || data != end) return std::nullopt;
  std::memcpy(head, kMagic.data(), kMagic.size());
  head += kMagic.size();
  PutInt32(head, static_cast<std::int32_t>(n));
  PutField(head, kDirectoryOffset);
  PutField(head, static_cast<std::int32_t>(dirSize));
  return image;
}

ByteArray ResourcePack::SaveToBytes() {
  if (entries_.empty()) return {};
  std::optional<ByteArray> image = BuildImage();
  return image ? std::move(*image) : ByteArray{};
}

bool ResourcePack::SaveToFile(const Text& path) {
  if (path.empty() || entries_.empty()) return false;
  const std::optional<ByteArray> image = BuildImage();
  return image && WriteFileMakingFolders(path, *image);
}

}  // namespace pack
