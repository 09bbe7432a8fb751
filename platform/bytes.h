#pragma once
// Byte operations of the run time. Positions are 1-based; they are 64-bit here so that callers
// can add header fields without overflow before a position reaches these helpers.

#include <cstdint>

#include "platform/types.h"

namespace platform {

enum class DataKind { Int32 };

std::int32_t BytesLength(ByteView bytes);
// A copy of the first n bytes; all of them when shorter; none for n < 1.
ByteArray BytesLeft(ByteView bytes, std::int64_t n);
// At most count bytes from start. start < 1 counts as 1, count < 0 as 0; stops at the end.
ByteArray BytesMid(ByteView bytes, std::int64_t start, std::int64_t count);
// The same range as BytesMid, without copying.
ByteView BytesMidView(ByteView bytes, std::int64_t start, std::int64_t count);
// The little-endian value whose first byte is at position; bytes past either end count as zero.
std::int32_t GetDataInBytes(ByteView bytes, DataKind kind, std::int64_t position);
// First occurrence of pattern at or after start (below 1 counts as 1), any alignment; -1 when
// absent, when start lies past the end or when the pattern is empty.
std::int64_t FindBytes(ByteView bytes, ByteView pattern, std::int64_t start);
// The 4 little-endian bytes of value.
ByteArray ToBytes(std::int32_t value);
void AppendBytes(ByteArray& to, std::int32_t value);
// n zero bytes; empty for n < 1.
ByteArray BlankBytes(std::int32_t n);

}  // namespace platform
