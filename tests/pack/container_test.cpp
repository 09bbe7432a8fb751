/*
 * Tests how code page 936 texts become pack names and back, and checks the basic ResourcePack
 * container behaviour. As the cases show, a pack name is a string of 16-bit little-endian units
 * ending in a zero unit. The container tests cover the empty state, Destroy, exact name lookup,
 * and copies that stay independent of the pack and let no events run.
 */
#include <gtest/gtest.h>

#include "image_builder.h"
#include "pack/resource_pack.h"
#include "test_support.h"

namespace {

using pack::PackEntry;
using pack::ResourcePack;
using testing_support::AsciiName;
using testing_support::Bytes;
using testing_support::EventCounter;
using testing_support::ImageBuilder;

// Each character becomes one 16-bit little-endian unit followed by a zero terminator unit: "a"
// gives 61 00 then 00 00, and an empty text gives only the terminator.
TEST(PackNames, TextToPackNameConvertsFromCodePage936) {
  struct Case {
    std::string text;
    platform::ByteArray name;
  } cases[] = {
      {"a", Bytes({0x61, 0, 0, 0})},
      {"\xD6\xD0", Bytes({0x2D, 0x4E, 0, 0})},  // 中
      {"", Bytes({0, 0})},
      {"TTF\\x.ttf", AsciiName("TTF\\x.ttf")},
  };
  for (const auto& c : cases) EXPECT_EQ(pack::TextToPackName(c.text), c.name) << c.text;
}

// Decoding takes 16-bit units up to the first zero unit or the end. A trailing odd byte is dropped
// rather than read past, as in 61 00 62 giving "a".
TEST(PackNames, PackNameToTextStopsAtFirstZeroUnitAndNeverReadsPastTheName) {
  struct Case {
    platform::ByteArray name;
    std::string text;
  } cases[] = {
      {Bytes({0x61, 0, 0, 0}), "a"},
      {Bytes({0x61, 0, 0, 0, 0x62, 0, 0, 0}), "a"},
      {{}, ""},
      {Bytes({0x2D, 0x4E, 0, 0}), "\xD6\xD0"},
      {Bytes({0x61, 0, 0x62}), "a"},               // cut inside a unit, no terminator
      {Bytes({0x61, 0, 0x62, 0}), "ab"},           // no terminator at all
      {Bytes({0x2D, 0x4E, 0, 0, 0}), "\xD6\xD0"},  // a name the reader cut one byte long
  };
  for (const auto& c : cases) EXPECT_EQ(pack::PackNameToText(c.name), c.text);
}

TEST(PackContainer, NewPackIsEmptyAndClearIsHarmless) {
  ResourcePack pack;
  EXPECT_EQ(pack.Count(), 0);
  pack.Clear();
  EXPECT_EQ(pack.Count(), 0);
  // A new pack has no entries, and AddEntry refuses on an empty pack until it is seeded.
  EXPECT_FALSE(pack.AddEntry(std::nullopt, "a", Bytes({1})));
}

TEST(PackContainer, CopiesAreDeepAndKeepRecordedSizes) {
  // The second entry's recorded size (9) differs from its data (2 bytes, the image is cut).
  const auto image = ImageBuilder()
                         .Entry(AsciiName("a"), Bytes({1, 2, 3}))
                         .Record(AsciiName("b"), 3, 9)
                         .Data(Bytes({4, 5}))
                         .Build();
  // The image's second entry records size 9 while holding two bytes; GetEntries and Clone must
  // keep the recorded size, not recompute it.
  ResourcePack pack;
  {
    EventCounter noEvents;
    ASSERT_TRUE(pack.LoadFromBytes(image));
    // The out vector starts with a dummy entry to show GetEntries replaces its contents instead of
    // appending.
    std::vector<PackEntry> copy = {PackEntry{Bytes({9}), 1, Bytes({9})}};
    const int beforeCopies = noEvents.count();
    pack.GetEntries(copy);
    auto clone = pack.Clone();
    EXPECT_EQ(noEvents.count(), beforeCopies) << "copies let no events run";

    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].size, 9);
    EXPECT_EQ(copy[1].data, Bytes({4, 5}));
    std::vector<PackEntry> fromClone;
    clone->GetEntries(fromClone);
    EXPECT_EQ(fromClone[1].size, 9);

    // Changes to the copy, the clone and the pack must not reach one another.
    copy[0].data[0] = 42;
    clone->SetDataByIndex(1, Bytes({7}));
    EXPECT_EQ(pack.GetDataByIndex(1), Bytes({1, 2, 3}));
    pack.RemoveByIndex(2);
    EXPECT_EQ(clone->Count(), 2);
    EXPECT_EQ(copy.size(), 2u);
  }
  // A non-empty vector passed to an empty pack comes back empty.
  std::vector<PackEntry> out = {PackEntry{}};
  ResourcePack empty;
  empty.GetEntries(out);
  EXPECT_TRUE(out.empty());
}

TEST(PackContainer, DestroyEmptiesThePack) {
  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  pack.Destroy();
  EXPECT_EQ(pack.Count(), 0);
}

TEST(PackContainer, NameMatchingIsExact) {
  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  ASSERT_TRUE(pack.AddEntry(std::nullopt, "TTF\\a.ttf", Bytes({1})));
  // The template seeds entry 1, so the added entry sits at index 2. Lookup does not fold letter
  // case or treat '/' as '\'.
  EXPECT_EQ(pack.IndexOfName("TTF\\a.ttf"), 2);
  EXPECT_EQ(pack.IndexOfName("ttf\\a.ttf"), -1);
  EXPECT_EQ(pack.IndexOfName("TTF/a.ttf"), -1);
}

}  // namespace
