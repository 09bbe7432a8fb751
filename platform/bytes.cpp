/*
 * Slices, searches and packs byte arrays by 1-based position. Every slice goes through
 * BytesMidView, which clamps start and count to the array, and the copying forms build their
 * result from that view. Integers are read and written as four little-endian bytes.
 */
#include "platform/bytes.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::int32_t BytesLength(ByteView bytes) { return static_cast<std::int32_t>(bytes.size()); }

ByteArray BytesLeft(ByteView bytes, std::int64_t n) {
  ByteView part = BytesMidView(bytes, 1, n);
  return {part.begin(), part.end()};
}

ByteView BytesMidView(ByteView bytes, std::int64_t start, std::int64_t count) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (start < 1) start = 1;
  if (count <= 0 || start > size) return {};
  // Caps count at what remains from start: with 10 bytes, start 8 and count 5 give 10 - 8 + 1 = 3
  // bytes, positions 8 to 10.
  const std::int64_t take = std::min(count, size - start + 1);
  return bytes.subspan(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(take));
}

ByteArray BytesMid(ByteView bytes, std::int64_t start, std::int64_t count) {
  ByteView part = BytesMidView(bytes, start, count);
  return {part.begin(), part.end()};
}

std::int32_t GetDataInBytes(ByteView bytes, DataKind, std::int64_t position) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  std::uint32_t value = 0;
  for (std::int64_t i = 0; i < 4; ++i) {
    // Byte i of the value sits at index position - 1 + i. With position 0, index -1 is skipped, so
    // only three array bytes land, in bits 8 to 31.
    const std::int64_t at = position - 1 + i;
    if (at >= 0 && at < size) value |= std::uint32_t{bytes[static_cast<std::size_t>(at)]} << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

std::int64_t FindBytes(ByteView bytes, ByteView pattern, std::int64_t start) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (start < 1) start = 1;
  if (pattern.empty() || start > size) return -1;
  auto from = bytes.begin() + (start - 1);
  auto hit = std::search(from, bytes.end(), pattern.begin(), pattern.end());
  if (hit == bytes.end()) return -1;
  // Turns the iterator offset back into a 1-based position, so a match at the very start reports
  // 1.
  return (hit - bytes.begin()) + 1;
}

ByteArray ToBytes(std::int32_t value) {
  ByteArray out;
  AppendBytes(out, value);
  return out;
}

void AppendBytes(ByteArray& to, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

ByteArray BlankBytes(std::int32_t n) {
  return n < 1 ? ByteArray{} : ByteArray(static_cast<std::size_t>(n), 0);
}

}  // namespace platform
