#pragma once
// The pack image's byte layout. All integers are signed 32-bit little-endian; the 8-byte fields
// hold a 32-bit value and four zero bytes.

#include <array>
#include <cstdint>

#include "platform/types.h"

namespace pack::format {

inline constexpr std::array<std::uint8_t, 16> kMagic = {'5', '3', '1', 'E', '9', '8', '2', '0',
                                                        '4', 'F', '8', '5', '4', '2', 'F', '0'};
inline constexpr std::int64_t kHeaderSize = 36;
// 1-based positions of the header fields that are read.
inline constexpr std::int64_t kEntryCountPos = 17;
inline constexpr std::int64_t kDirectorySizePos = 29;
inline constexpr std::int64_t kDirectoryPos = kHeaderSize + 1;
inline constexpr std::int32_t kDirectoryOffset = 36;
// A record: name bytes ending in a zero unit, then dataOffset (8) and dataSize (8). Relative to
// the 1-based position g of the first zero pair found behind the record's start:
inline constexpr std::int64_t kNameExtra = 3;  // the name ends at g + 2
inline constexpr std::int64_t kDataOffsetFromPair = 3;
inline constexpr std::int64_t kDataSizeFromPair = 11;
inline constexpr std::int64_t kNextRecordFromPair = 19;
inline constexpr std::int64_t kRecordFixedSize = 16;
// Offsets and sizes are signed 32-bit, so an image must stay below 2^31 bytes.
inline constexpr std::int64_t kMaxImageSize = 0x7FFFFFFF;

// The built-in image that seeds an empty pack: one empty entry named "Create from Tovrin.txt".
platform::ByteView TemplatePack();

}  // namespace pack::format
