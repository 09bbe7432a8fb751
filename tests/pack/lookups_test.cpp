/*
 * Tests ResourcePack's lookups by name, by data and by 1-based index, on a five-entry image made
 * with ImageBuilder that repeats both a name and a piece of data. Scans by name or data return the
 * first match and process one event after each entry that misses, which EventCounter counts. Reads
 * by index, and GetDataByName, process no events. Refused keys (an empty name, empty data, an
 * index out of range) and an empty pack give -1 or an empty result at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "image_builder.h"
#include "pack/resource_pack.h"
#include "test_support.h"

namespace {

using pack::ResourcePack;
using platform::ByteArray;
using platform::Text;
using testing_support::AsciiName;
using testing_support::Bytes;
using testing_support::EventCounter;
using testing_support::ImageBuilder;

// 1 a.txt "x", 2 B.txt "yy", 3 a.txt "zzz", 4 TTF\中.txt "yy", 5 empty.txt (no data).
ResourcePack& Sample(ResourcePack& pack) {
  // Entry stores each file's bytes after the previous one's, and each record points at its own
  // bytes. The fourth name has non-ASCII bytes, so TextToPackName converts it instead of
  // AsciiName.
  pack.LoadFromBytes(ImageBuilder()
                         .Entry(AsciiName("a.txt"), Bytes("x"))
                         .Entry(AsciiName("B.txt"), Bytes("yy"))
                         .Entry(AsciiName("a.txt"), Bytes("zzz"))
                         .Entry(pack::TextToPackName("TTF\\\xD6\xD0.txt"), Bytes("yy"))
                         .Entry(AsciiName("empty.txt"), {})
                         .Build());
  return pack;
}

TEST(PackLookups, EmptyPackAndRefusedKeysGiveEmptyResultsWithoutEvents) {
  ResourcePack empty, sample;
  Sample(sample);
  for (ResourcePack* pack : {&empty, &sample}) {
    EventCounter events;
    EXPECT_TRUE(pack->GetDataByName("").empty());
    EXPECT_EQ(pack->IndexOfName(""), -1);
    EXPECT_EQ(pack->IndexOfData({}), -1);
    EXPECT_EQ(pack->GetNameByData({}), "");
    // Valid indices run from 1 to Count(). Zero, negatives, Count()+1 and the int32 extremes all
    // give an empty name and empty data.
    for (std::int32_t index : {0, -1, pack->Count() + 1, INT32_MIN, INT32_MAX}) {
      EXPECT_TRUE(pack->GetDataByIndex(index).empty()) << index;
      EXPECT_EQ(pack->GetNameByIndex(index), "") << index;
    }
    EXPECT_EQ(events.count(), 0);
  }
  // A pack without entries answers even a valid key with the empty result at once.
  EventCounter events;
  EXPECT_EQ(empty.IndexOfName("a.txt"), -1);
  EXPECT_EQ(empty.IndexOfData(Bytes("x")), -1);
  EXPECT_EQ(empty.GetNameByData(Bytes("x")), "");
  EXPECT_TRUE(empty.GetDataByName("a.txt").empty());
  EXPECT_EQ(events.count(), 0);
}

TEST(PackLookups, ByNameFirstMatchWinsAndEventsRunAfterEachMiss) {
  struct Case {
    Text key;
    std::int32_t index;
  } cases[] = {
      {"a.txt", 1},
      {"B.txt", 2},
      {"TTF\\\xD6\xD0.txt", 4},
      {"empty.txt", 5},
      {"b.txt", -1},  // letter case
      {"A.TXT", -1},
      {"TTF/\xD6\xD0.txt", -1},  // a slash is no backslash
      {"a.tx", -1},
      {"a.txt ", -1},
  };
  ResourcePack pack;
  Sample(pack);
  const ByteArray data[] = {Bytes("x"), Bytes("yy"), Bytes("zzz"), Bytes("yy"), {}};
  for (const auto& c : cases) {
    {
      EventCounter events;
      EXPECT_EQ(pack.IndexOfName(c.key), c.index) << c.key;
      // The events equal the misses before the hit, e.g. "B.txt" at index 2 gives 1. A key that is
      // not found passes all entries, giving Count().
      EXPECT_EQ(events.count(), c.index == -1 ? pack.Count() : c.index - 1) << c.key;
    }
    EventCounter events;
    // GetDataByName matches the same way but processes no events.
    EXPECT_EQ(pack.GetDataByName(c.key), c.index == -1 ? ByteArray{} : data[c.index - 1]) << c.key;
    EXPECT_EQ(events.count(), 0) << c.key;
  }
}

TEST(PackLookups, ByDataComparesWholeDataFirstMatchWins) {
  struct Case {
    ByteArray key;
    std::int32_t index;
    Text name;
  } cases[] = {
      {Bytes("x"), 1, "a.txt"},   {Bytes("yy"), 2, "B.txt"},
      {Bytes("zzz"), 3, "a.txt"}, {Bytes("y"), -1, ""},  // a prefix
      {Bytes("yyy"), -1, ""},                            // same length as "zzz", other bytes
      {Bytes("zz"), -1, ""},
  };
  ResourcePack pack;
  Sample(pack);
  for (const auto& c : cases) {
    // For "zzz" at index 3 there are 2 misses. GetNameByData scans again, so the total reaches 4.
    const int misses = c.index == -1 ? pack.Count() : c.index - 1;
    EventCounter events;
    EXPECT_EQ(pack.IndexOfData(c.key), c.index);
    EXPECT_EQ(events.count(), misses);
    EXPECT_EQ(pack.GetNameByData(c.key), c.name);
    EXPECT_EQ(events.count(), 2 * misses);
  }
}

TEST(PackLookups, ByIndexReadsThatEntryWithoutEvents) {
  ResourcePack pack;
  Sample(pack);
  EventCounter events;
  EXPECT_EQ(pack.GetDataByIndex(1), Bytes("x"));
  EXPECT_EQ(pack.GetNameByIndex(2), "B.txt");
  EXPECT_EQ(pack.GetNameByIndex(4), "TTF\\\xD6\xD0.txt");
  EXPECT_EQ(pack.GetDataByIndex(4), Bytes("yy"));
  EXPECT_EQ(pack.GetNameByIndex(pack.Count()), "empty.txt");
  EXPECT_TRUE(pack.GetDataByIndex(pack.Count()).empty());
  EXPECT_EQ(events.count(), 0);
}

TEST(PackLookups, TemplatePlaceholderIsFoundByNameNeverByData) {
  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  EXPECT_EQ(pack.IndexOfName("Create from Tovrin.txt"), 1);
  EXPECT_TRUE(pack.GetDataByName("Create from Tovrin.txt").empty());
  EXPECT_EQ(pack.GetNameByIndex(1), "Create from Tovrin.txt");
  // The placeholder's data is empty, and an empty key is refused, so no data key finds it.
  for (const ByteArray& key : {Bytes("x"), Bytes({0}), ByteArray{}}) {
    EXPECT_EQ(pack.IndexOfData(key), -1);
  }
}

TEST(PackLookups, SeeTheDataHeldNotTheRecordedSize) {
  // The image is cut: the entry records 10 bytes and holds 3.
  ResourcePack pack;
  pack.LoadFromBytes(ImageBuilder().Record(AsciiName("a"), 0, 10).Data(Bytes("abc")).Build());
  EXPECT_EQ(pack.IndexOfData(Bytes("abc")), 1);
  EXPECT_EQ(pack.GetDataByName("a"), Bytes("abc"));
  // Once SetDataByName replaces the held bytes, every lookup sees the new data and the old bytes
  // no longer match.
  ASSERT_TRUE(pack.SetDataByName("a", Bytes("new")));
  EXPECT_EQ(pack.IndexOfData(Bytes("abc")), -1);
  EXPECT_EQ(pack.GetNameByData(Bytes("new")), "a");
  EXPECT_EQ(pack.GetDataByIndex(1), Bytes("new"));
}

// Each key lies past index 1, so the first miss processes an event. The handler clears the pack
// there, and the scan ends as a miss after that single event.
TEST(PackLookups, HandlerThatEmptiesThePackEndsTheScanAsAMiss) {
  const std::function<bool(ResourcePack&)> scans[] = {
      [](ResourcePack& p) { return p.IndexOfName("empty.txt") == -1; },
      [](ResourcePack& p) { return p.IndexOfData(Bytes("zzz")) == -1; },
      [](ResourcePack& p) { return p.GetNameByData(Bytes("zzz")).empty(); },
  };
  for (const auto& scan : scans) {
    ResourcePack pack;
    Sample(pack);
    EventCounter events([&] { pack.Clear(); });
    EXPECT_TRUE(scan(pack));
    EXPECT_EQ(events.count(), 1);
  }
}

}  // namespace
