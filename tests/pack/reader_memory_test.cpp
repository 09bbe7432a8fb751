// The reader's memory stays linear in its input. This binary counts every allocation, and one
// that would pass a limit throws, so a reader that copies without bound fails here instead of
// exhausting the machine.

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "allocation_counter.h"
#include "image_builder.h"
#include "pack/resource_pack.h"
#include "test_support.h"

namespace {

using pack::ResourcePack;
using testing_support::AsciiName;
using testing_support::EventCounter;
using testing_support::ImageBuilder;

// 1 MiB of records that each point at the whole image: read as it stands, it would copy about
// 50,000 MiB.
TEST(PackReaderMemory, HostileImageOfOneMebibyteIsRefusedWithinLinearMemory) {
  constexpr std::int32_t kImageSize = 1 << 20;
  constexpr std::int32_t kBeforeTheImage = std::numeric_limits<std::int32_t>::min() / 2;
  ImageBuilder builder;
  const std::int32_t records = (kImageSize - 36) / (4 + 16);
  for (std::int32_t i = 0; i < records; ++i) {
    builder.Record(AsciiName("a"), kBeforeTheImage, kImageSize);
  }
  auto image = builder.Build();
  image.resize(kImageSize);

  ResourcePack pack;
  pack.InitFromTemplate();
  EventCounter events;
  const std::size_t before = testing_support::LiveBytes();
  testing_support::ResetPeak();
  bool appended = true;
  {
    testing_support::AllocationLimit limit(before + 256 * static_cast<std::size_t>(kImageSize));
    appended = pack.AppendFromBytes(image);
  }
  const std::size_t used = testing_support::PeakBytes() - before;

  EXPECT_FALSE(appended);
  EXPECT_EQ(pack.Count(), 1);
  EXPECT_EQ(events.count(), 0);
  EXPECT_LE(used, 8 * static_cast<std::size_t>(kImageSize));
}

}  // namespace
