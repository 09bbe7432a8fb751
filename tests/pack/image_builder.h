#pragma once
// Builds pack images byte by byte, so a test can make sound, damaged or odd images.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "platform/bytes.h"
#include "platform/types.h"

namespace testing_support {

using platform::ByteArray;

// UTF-16LE units of an ASCII text, with the zero unit.
inline ByteArray AsciiName(const std::string& text) {
  ByteArray out;
  for (char c : text) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

class ImageBuilder {
 public:
  // Adds a record with its data appended to the data area.
  ImageBuilder& Entry(const ByteArray& name, const ByteArray& data) {
    return Record(name, static_cast<std::int32_t>(data_.size()),
                  static_cast<std::int32_t>(data.size()))
        .Data(data);
  }
  ImageBuilder& Record(const ByteArray& name, std::int32_t offset, std::int32_t size) {
    dir_.insert(dir_.end(), name.begin(), name.end());
    Field(dir_, offset);
    Field(dir_, size);
    ++records_;
    return *this;
  }
  ImageBuilder& Data(const ByteArray& data) {
    data_.insert(data_.end(), data.begin(), data.end());
    return *this;
  }
  ImageBuilder& DirectoryBytes(const ByteArray& bytes) {
    dir_.insert(dir_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ImageBuilder& Count(std::int32_t count) {
    count_ = count;
    return *this;
  }
  ImageBuilder& DirectoryOffset(std::int32_t offset) {
    dirOffset_ = offset;
    return *this;
  }
  ByteArray Build() const {
    ByteArray out = Magic();
    platform::AppendBytes(out, count_.value_or(records_));
    Field(out, dirOffset_);
    Field(out, static_cast<std::int32_t>(dir_.size()));
    out.insert(out.end(), dir_.begin(), dir_.end());
    out.insert(out.end(), data_.begin(), data_.end());
    return out;
  }
  static ByteArray Magic() {
    const std::string magic = "531E98204F8542F0";
    return ByteArray(magic.begin(), magic.end());
  }

 private:
  static void Field(ByteArray& to, std::int32_t value) {
    platform::AppendBytes(to, value);
    platform::AppendBytes(to, 0);
  }
  ByteArray dir_, data_;
  std::int32_t records_ = 0;
  std::optional<std::int32_t> count_;
  std::int32_t dirOffset_ = 36;
};

// A copy of the pack's entries, for comparing whole lists.
inline std::vector<pack::PackEntry> Entries(pack::ResourcePack& pack) {
  std::vector<pack::PackEntry> out;
  pack.GetEntries(out);
  return out;
}

}  // namespace testing_support

namespace pack {

// What a failed comparison of entries shows.
inline void PrintTo(const PackEntry& entry, std::ostream* out) {
  *out << "{\"" << PackNameToText(entry.name) << "\", size " << entry.size << ", "
       << entry.data.size() << " bytes of data}";
}

}  // namespace pack
