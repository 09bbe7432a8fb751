/*
 * Checks the byte helpers the pack code relies on: slices that clamp to the array, little-endian
 * 32-bit reads and writes, and a search for a byte pattern. Positions are 1-based, as BytesMid(b,
 * 2, 2) giving {2, 3} shows, and FindBytes reports -1 when nothing matches.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/bytes.h"
#include "test_support.h"

namespace {

using platform::ByteArray;
using platform::DataKind;
using testing_support::Bytes;

TEST(Bytes, LeftAndMidStopAtTheEdges) {
  const ByteArray b = Bytes({1, 2, 3, 4});
  EXPECT_EQ(platform::BytesLeft(b, 2), Bytes({1, 2}));
  EXPECT_EQ(platform::BytesLeft(b, 16), b);
  EXPECT_EQ(platform::BytesLeft(b, 0), ByteArray{});
  EXPECT_EQ(platform::BytesMid(b, 2, 2), Bytes({2, 3}));
  EXPECT_EQ(platform::BytesMid(b, 0, 2), Bytes({1, 2}));
  // A start before the array clamps to the first byte and the length is counted from there, so
  // -100 with length 1 gives {1}.
  EXPECT_EQ(platform::BytesMid(b, -100, 1), Bytes({1}));
  EXPECT_EQ(platform::BytesMid(b, 3, 100), Bytes({3, 4}));
  EXPECT_EQ(platform::BytesMid(b, 5, 1), ByteArray{});
  EXPECT_EQ(platform::BytesMid(b, 1, -1), ByteArray{});
  EXPECT_EQ(platform::BytesMid(b, std::numeric_limits<std::int64_t>::max(), 1), ByteArray{});
}

TEST(Bytes, Int32ReadCountsMissingBytesAsZero) {
  const ByteArray b = Bytes({0x78, 0x56, 0x34, 0x12, 0xFF});
  EXPECT_EQ(platform::GetDataInBytes(b, DataKind::Int32, 1), 0x12345678);
  // Position 3 reads 0x34, 0x12 and 0xFF, and counts the missing fourth byte as 0, giving
  // 0x00FF1234. Position 0 likewise counts the byte before the array as 0.
  EXPECT_EQ(platform::GetDataInBytes(b, DataKind::Int32, 3), 0x00FF1234);
  EXPECT_EQ(platform::GetDataInBytes(b, DataKind::Int32, 5), 0xFF);
  EXPECT_EQ(platform::GetDataInBytes(b, DataKind::Int32, 6), 0);
  EXPECT_EQ(platform::GetDataInBytes(b, DataKind::Int32, 0), 0x34567800);
  EXPECT_EQ(platform::GetDataInBytes(b, DataKind::Int32, -10), 0);
  EXPECT_EQ(platform::GetDataInBytes(Bytes({0xFF, 0xFF, 0xFF, 0xFF}), DataKind::Int32, 1), -1);
}

TEST(Bytes, FindAtAnyAlignment) {
  const ByteArray zero = Bytes({0, 0});
  // A match may start on any byte. The result is its 1-based position, a start before the array
  // clamps to 1, and an empty pattern never matches.
  EXPECT_EQ(platform::FindBytes(Bytes({1, 0, 0, 2}), zero, 1), 2);
  EXPECT_EQ(platform::FindBytes(Bytes({1, 0, 0, 0}), zero, 3), 3);
  EXPECT_EQ(platform::FindBytes(Bytes({1, 0, 0, 0}), zero, 4), -1);
  EXPECT_EQ(platform::FindBytes(Bytes({1, 0, 0, 0}), zero, 9), -1);
  EXPECT_EQ(platform::FindBytes(Bytes({0, 0}), zero, -3), 1);
  EXPECT_EQ(platform::FindBytes(Bytes({0, 0}), ByteArray{}, 1), -1);
}

TEST(Bytes, ToBytesIsLittleEndian) {
  EXPECT_EQ(platform::ToBytes(36), Bytes({36, 0, 0, 0}));
  EXPECT_EQ(platform::ToBytes(-2), Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(platform::BlankBytes(3), Bytes({0, 0, 0}));
  EXPECT_EQ(platform::BlankBytes(0), ByteArray{});
}

}  // namespace
