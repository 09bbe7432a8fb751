/*
 * Tests ResourcePack's editing calls: AddEntry, RemoveByIndex, RemoveByName and
 * SetDataByName/Index. Packs are built from test images through LoadFromBytes, and EventCounter
 * counts the events each call lets run. Refused calls must leave the entries unchanged and run no
 * events. Name operations act on the first entry with a matching name, and indexes are 1-based.
 * The SetData tests read the result back through SaveToBytes and LoadFromBytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "image_builder.h"
#include "pack/resource_pack.h"
#include "test_support.h"

namespace {

using pack::PackEntry;
using pack::ResourcePack;
using platform::ByteArray;
using platform::Text;
using testing_support::AsciiName;
using testing_support::Bytes;
using testing_support::Entries;
using testing_support::EventCounter;
using testing_support::ImageBuilder;

// The names in index order.
std::vector<Text> Names(ResourcePack& pack) {
  std::vector<Text> names;
  // Indexes run from 1 to Count inclusive.
  for (std::int32_t i = 1; i <= pack.Count(); ++i) names.push_back(pack.GetNameByIndex(i));
  return names;
}

// Entries "1", "2", "3" with data "a", "b", "c".
ResourcePack& Three(ResourcePack& pack) {
  // The image replaces whatever the pack held, so each test starts from exactly these three
  // entries.
  pack.LoadFromBytes(ImageBuilder()
                         .Entry(AsciiName("1"), Bytes("a"))
                         .Entry(AsciiName("2"), Bytes("b"))
                         .Entry(AsciiName("3"), Bytes("c"))
                         .Build());
  return pack;
}

TEST(PackEditing, RefusalsChangeNothingAndProcessNoEvents) {
  struct Case {
    const char* what;
    std::function<bool(ResourcePack&)> call;
  };
  // On an empty pack every call is refused, including AddEntry, which needs the pack to hold at
  // least one entry.
  const Case onEmpty[] = {
      {"AddEntry", [](ResourcePack& p) { return p.AddEntry(std::nullopt, "a", Bytes("1")); }},
      {"AddEntry at 1", [](ResourcePack& p) { return p.AddEntry(1, "a", Bytes("1")); }},
      {"RemoveByName", [](ResourcePack& p) { return p.RemoveByName("a"); }},
      {"RemoveByIndex", [](ResourcePack& p) { return p.RemoveByIndex(1); }},
      {"SetDataByName", [](ResourcePack& p) { return p.SetDataByName("a", Bytes("1")); }},
      {"SetDataByIndex", [](ResourcePack& p) { return p.SetDataByIndex(1, Bytes("1")); }},
  };
  // On three entries, refusals come from empty names, empty data, indexes outside 1 to Count, and
  // a name that no entry has.
  const Case onThree[] = {
      {"AddEntry empty name",
       [](ResourcePack& p) { return p.AddEntry(std::nullopt, "", Bytes("1")); }},
      {"AddEntry empty data", [](ResourcePack& p) { return p.AddEntry(std::nullopt, "4", {}); }},
      {"AddEntry empty data at 1", [](ResourcePack& p) { return p.AddEntry(1, "4", {}); }},
      {"RemoveByName empty", [](ResourcePack& p) { return p.RemoveByName(""); }},
      {"RemoveByIndex 0", [](ResourcePack& p) { return p.RemoveByIndex(0); }},
      {"RemoveByIndex -1", [](ResourcePack& p) { return p.RemoveByIndex(-1); }},
      {"RemoveByIndex Count+1", [](ResourcePack& p) { return p.RemoveByIndex(4); }},
      {"RemoveByIndex INT32_MIN", [](ResourcePack& p) { return p.RemoveByIndex(INT32_MIN); }},
      {"SetDataByName empty", [](ResourcePack& p) { return p.SetDataByName("", Bytes("1")); }},
      {"SetDataByName miss", [](ResourcePack& p) { return p.SetDataByName("4", Bytes("1")); }},
      {"SetDataByIndex 0", [](ResourcePack& p) { return p.SetDataByIndex(0, Bytes("1")); }},
      {"SetDataByIndex Count+1", [](ResourcePack& p) { return p.SetDataByIndex(4, Bytes("1")); }},
  };
  for (const auto& c : onEmpty) {
    ResourcePack pack;
    EventCounter events;
    EXPECT_FALSE(c.call(pack)) << c.what;
    EXPECT_EQ(pack.Count(), 0) << c.what;
    EXPECT_EQ(events.count(), 0) << c.what;
  }
  for (const auto& c : onThree) {
    ResourcePack pack;
    Three(pack);
    EventCounter events;
    EXPECT_FALSE(c.call(pack)) << c.what;
    // Checking names and the last entry's data confirms nothing moved and no data changed.
    EXPECT_EQ(Names(pack), (std::vector<Text>{"1", "2", "3"})) << c.what;
    EXPECT_EQ(pack.GetDataByIndex(3), Bytes("c")) << c.what;
    EXPECT_EQ(events.count(), 0) << c.what;
  }
}

TEST(PackEditing, AddEntryInsertsWithinRangeAndAppendsOtherwise) {
  struct Case {
    std::optional<std::int32_t> position;
    std::vector<Text> names;
  };
  const std::vector<Text> appended = {"1", "2", "3", "new"};
  // Positions 1 to Count insert before that entry. Absent, zero, negative or above-Count positions
  // append, so 3 goes before "3" and 4 appends.
  const Case cases[] = {
      {std::nullopt, appended},
      {0, appended},
      {-1, appended},
      {INT32_MIN, appended},
      {4, appended},  // Count+1
      {100, appended},
      {1, {"new", "1", "2", "3"}},
      {2, {"1", "new", "2", "3"}},
      {3, {"1", "2", "new", "3"}},  // Count: before the former last entry
  };
  for (const auto& c : cases) {
    ResourcePack pack;
    Three(pack);
    EventCounter events;
    EXPECT_TRUE(pack.AddEntry(c.position, "new", Bytes("data")));
    EXPECT_EQ(Names(pack), c.names) << c.position.value_or(999);
    EXPECT_EQ(events.count(), 0);
  }
}

TEST(PackEditing, AddedEntryOwnsConvertedNameAndCopiedData) {
  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  ByteArray data = Bytes({0, 1, 2});
  // The name is given as code page 936 text and stored converted to a pack name.
  EXPECT_TRUE(pack.AddEntry(std::nullopt, "TTF\\\xD6\xD0.txt", data));  // TTF\中.txt
  // Changing the caller's buffer after the call leaves the entry's data alone, because the entry
  // keeps its own copy.
  data[0] = 9;
  const auto entries = Entries(pack);
  ASSERT_EQ(entries.size(), 2u);
  // InitFromTemplate seeds this one entry, so the added entry is the second.
  EXPECT_EQ(pack.GetNameByIndex(1), "Create from Tovrin.txt");
  EXPECT_EQ(entries[1].name, pack::TextToPackName("TTF\\\xD6\xD0.txt"));
  EXPECT_EQ(entries[1].size, 3);
  EXPECT_EQ(entries[1].data, Bytes({0, 1, 2}));
}

TEST(PackEditing, RemoveByIndexClosesTheGap) {
  struct Case {
    std::int32_t index;
    std::vector<Text> names;
  } cases[] = {
      {1, {"2", "3"}}, {2, {"1", "3"}}, {3, {"1", "2"}},  // Count
  };
  for (const auto& c : cases) {
    ResourcePack pack;
    Three(pack);
    EventCounter events;
    EXPECT_TRUE(pack.RemoveByIndex(c.index));
    EXPECT_EQ(Names(pack), c.names) << c.index;
    EXPECT_EQ(events.count(), 0);
  }
}

TEST(PackEditing, RemovingTheOnlyEntryStopsAddingUntilSeededAgain) {
  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  // Removing the template's only entry leaves an empty pack, on which AddEntry is refused again.
  EXPECT_TRUE(pack.RemoveByIndex(1));
  EXPECT_FALSE(pack.AddEntry(std::nullopt, "a", Bytes("1")));
  ASSERT_TRUE(pack.InitFromTemplate());
  EXPECT_TRUE(pack.AddEntry(std::nullopt, "a", Bytes("1")));
  EXPECT_EQ(pack.Count(), 2);
}

TEST(PackEditing, RemoveByNameTakesFirstMatchAndProcessesEventsPerMiss) {
  ResourcePack pack;
  Three(pack);
  // "2" now appears twice, at index 2 and at index 4.
  pack.AddEntry(std::nullopt, "2", Bytes("second 2"));  // 1 2 3 2
  struct Step {
    Text name;
    bool removed;
    int events;
    std::vector<Text> names;
  } steps[] = {
      {"2", true, 1, {"1", "3", "2"}}, {"2", true, 2, {"1", "3"}}, {"2", false, 2, {"1", "3"}},
      {"1", true, 0, {"3"}},           {"3 ", false, 1, {"3"}},
  };
  for (const auto& s : steps) {
    EventCounter events;
    EXPECT_EQ(pack.RemoveByName(s.name), s.removed) << s.name;
    EXPECT_EQ(events.count(), s.events) << s.name;
    EXPECT_EQ(Names(pack), s.names) << s.name;
  }
  EXPECT_EQ(pack.GetDataByIndex(1), Bytes("c"));
}

TEST(PackEditing, DuplicateNameInsertedBeforeTakesThePlaceForNameOperations) {
  ResourcePack pack;
  Three(pack);
  // Inserting at 2 puts the new "3" ahead of the old one, so name lookups find it first.
  ASSERT_TRUE(pack.AddEntry(2, "3", Bytes("early")));  // 1 3 2 3
  EXPECT_EQ(pack.IndexOfName("3"), 2);
  EXPECT_EQ(pack.GetDataByName("3"), Bytes("early"));
  EXPECT_TRUE(pack.SetDataByName("3", Bytes("set")));
  EXPECT_EQ(pack.GetDataByIndex(2), Bytes("set"));
  EXPECT_EQ(pack.GetDataByIndex(4), Bytes("c"));
  EXPECT_TRUE(pack.RemoveByName("3"));
  // Once the early duplicate is gone, the name leads to the original third entry again.
  EXPECT_EQ(pack.GetDataByName("3"), Bytes("c"));
}

TEST(PackEditing, SetDataReplacesDataAndSizeWithoutEvents) {
  struct Case {
    const char* what;
    std::function<bool(ResourcePack&)> call;
    std::int32_t index;
    ByteArray data;
  };
  // Omitted data means empty data, which SetData accepts although AddEntry refuses it.
  const Case cases[] = {
      {"by name", [](ResourcePack& p) { return p.SetDataByName("3", Bytes("longer")); }, 3,
       Bytes("longer")},
      {"by name, empty", [](ResourcePack& p) { return p.SetDataByName("2", {}); }, 2, {}},
      {"by name, omitted", [](ResourcePack& p) { return p.SetDataByName("2"); }, 2, {}},
      {"by index",
       [](ResourcePack& p) {
         return p.SetDataByIndex(1, Bytes({0, 0}));
       },
       1, Bytes({0, 0})},
      {"by index, omitted", [](ResourcePack& p) { return p.SetDataByIndex(3); }, 3, {}},
  };
  for (const auto& c : cases) {
    ResourcePack pack;
    // The third entry's recorded size (9) differs from its data until it is replaced.
    pack.LoadFromBytes(ImageBuilder()
                           .Entry(AsciiName("1"), Bytes("a"))
                           .Entry(AsciiName("2"), Bytes("b"))
                           .Record(AsciiName("3"), 2, 9)
                           .Data(Bytes("c"))
                           .Build());
    auto expected = Entries(pack);
    // Case indexes are 1-based, while Entries is a 0-based vector.
    auto& changed = expected[static_cast<std::size_t>(c.index - 1)];
    changed.data = c.data;
    // Setting data also sets the recorded size to the new data's length, replacing the mismatched
    // 9 in the third entry.
    changed.size = static_cast<std::int32_t>(c.data.size());

    EventCounter events;
    EXPECT_TRUE(c.call(pack)) << c.what;
    EXPECT_EQ(events.count(), 0) << c.what;
    // Through the writer and the reader, only the changed entry differs.
    ResourcePack copy;
    // A save and reload shows that the recorded sizes, not only the data held in memory, changed
    // as expected.
    copy.LoadFromBytes(pack.SaveToBytes());
    EXPECT_EQ(Entries(copy), expected) << c.what;
  }
}

}  // namespace
