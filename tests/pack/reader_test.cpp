/*
 * Checks how ResourcePack reads pack images that ImageBuilder lays out byte by byte: a 36-byte
 * header that starts with a 16-byte magic, then a directory of records, then the data area. Each
 * record is a name ending in a zero unit, an 8-byte offset and an 8-byte size. LoadFromBytes
 * replaces the entries, while AppendFromBytes adds them after the existing ones, and entries are
 * numbered from 1. EventCounter observes the event processing the reader does for each entry. Many
 * tests first fill the pack with ThreeEntries, so a refused append can be shown to keep those
 * three entries and to fire no events.
 */
#include <gtest/gtest.h>

#include <limits>

#include "image_builder.h"
#include "pack/pack_format.h"
#include "pack/resource_pack.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using pack::PackEntry;
using pack::ResourcePack;
using testing_support::AsciiName;
using testing_support::Bytes;
using testing_support::Entries;
using testing_support::EventCounter;
using testing_support::ImageBuilder;
using testing_support::ScratchFolder;

// Loads an image with the three entries x, y and z, holding 1, 2 and 3, and hands back the same
// pack so a test can start from a non-empty pack; the load result is not checked.
ResourcePack& ThreeEntries(ResourcePack& pack) {
  pack.LoadFromBytes(ImageBuilder()
                         .Entry(AsciiName("x"), Bytes({1}))
                         .Entry(AsciiName("y"), Bytes({2}))
                         .Entry(AsciiName("z"), Bytes({3}))
                         .Build());
  return pack;
}

TEST(PackReader, TemplateIsTheDocumented98Bytes) {
  // The template's only record is named "Create from Tovrin.txt", which is 22 units. With its zero
  // unit the name takes 22*2+2 = 46 bytes, and the 8-byte offset and 8-byte size bring the
  // directory to 62 bytes, so 36 + 62 + 0 data bytes = 98.
  const auto image = pack::format::TemplatePack();
  const auto expected = ImageBuilder().Entry(AsciiName("Create from Tovrin.txt"), {}).Build();
  EXPECT_EQ(platform::ByteArray(image.begin(), image.end()), expected);
  EXPECT_EQ(image.size(), 98u);

  ResourcePack pack;
  EXPECT_TRUE(pack.InitFromTemplate());
  ASSERT_EQ(pack.Count(), 1);
  auto entries = Entries(pack);
  EXPECT_EQ(entries[0].name.size(), 46u);
  EXPECT_EQ(entries[0].size, 0);
  EXPECT_TRUE(entries[0].data.empty());
  EXPECT_EQ(pack.GetNameByIndex(1), "Create from Tovrin.txt");
  // A second InitFromTemplate on a pack that already holds the template entry returns false and
  // adds nothing.
  EXPECT_FALSE(pack.InitFromTemplate());
  EXPECT_EQ(pack.Count(), 1);
}

TEST(PackReader, ReadsEntriesAndProcessesEventsOncePerEntry) {
  const auto image = ImageBuilder()
                         .Entry(AsciiName("TTF\\a.ttf"), Bytes("font"))
                         .Entry(AsciiName("Quenlo.exe"), Bytes("MZ program"))
                         .Build();
  ResourcePack pack;
  EventCounter events;
  EXPECT_TRUE(pack.LoadFromBytes(image));
  // Two entries give exactly two events.
  EXPECT_EQ(events.count(), 2);
  auto entries = Entries(pack);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, AsciiName("TTF\\a.ttf"));
  EXPECT_EQ(entries[0].size, 4);
  EXPECT_EQ(entries[0].data, Bytes("font"));
  EXPECT_EQ(entries[1].data, Bytes("MZ program"));
}

TEST(PackReader, RejectsInputWithoutTheMagic) {
  // Each input is the magic cut short, in another letter case, or changed in its last character.
  // AppendFromBytes must refuse it and keep the three entries, while LoadFromBytes still reports
  // success and leaves the pack empty.
  const std::string magic = "531E98204F8542F0";
  struct Case {
    const char* what;
    platform::ByteArray input;
  } cases[] = {
      {"empty", {}},
      {"15 bytes", Bytes(magic.substr(0, 15))},
      {"lower case", Bytes("531e98204f8542f0")},
      {"one byte off", Bytes("531E98204F8542F1")},
  };
  for (const auto& c : cases) {
    ResourcePack pack;
    ThreeEntries(pack);
    EventCounter events;
    EXPECT_FALSE(pack.AppendFromBytes(c.input)) << c.what;
    EXPECT_EQ(pack.Count(), 3) << c.what;
    EXPECT_EQ(events.count(), 0) << c.what;
    EXPECT_TRUE(pack.LoadFromBytes(c.input)) << c.what;
    EXPECT_EQ(pack.Count(), 0) << c.what;
  }
}

TEST(PackReader, MagicAloneIsAnEmptyPack) {
  ResourcePack pack;
  ThreeEntries(pack);
  EventCounter events;
  // The 16 magic bytes with no count are taken as a pack of zero entries: the append succeeds,
  // adds nothing and processes no events.
  EXPECT_TRUE(pack.AppendFromBytes(ImageBuilder::Magic()));
  EXPECT_EQ(pack.Count(), 3);
  EXPECT_EQ(events.count(), 0);
}

TEST(PackReader, AppendKeepsEarlierEntries) {
  const auto image = ImageBuilder()
                         .Entry(AsciiName("a"), Bytes({10}))
                         .Entry(AsciiName("b"), Bytes({11, 12}))
                         .Build();
  ResourcePack pack;
  ThreeEntries(pack);
  EXPECT_TRUE(pack.AppendFromBytes(image));
  EXPECT_TRUE(pack.AppendFromBytes(image));
  // 3 + 2 + 2 = 7. The same image appended twice gives two copies, so duplicate names are kept,
  // and indices continue from 4 in the order the entries were appended.
  ASSERT_EQ(pack.Count(), 7);
  EXPECT_EQ(pack.GetNameByIndex(3), "z");
  EXPECT_EQ(pack.GetNameByIndex(4), "a");
  EXPECT_EQ(pack.GetDataByIndex(5), Bytes({11, 12}));
  EXPECT_EQ(pack.GetNameByIndex(6), "a");
  EXPECT_EQ(pack.GetNameByIndex(7), "b");
}

TEST(PackReader, MissingRecordsGiveEmptyEntries) {
  const auto image = ImageBuilder()
                         .Entry(AsciiName("a"), Bytes({1}))
                         .Entry(AsciiName("b"), Bytes({2}))
                         .Count(4)
                         .Build();
  ResourcePack pack;
  EventCounter events;
  EXPECT_TRUE(pack.LoadFromBytes(image));
  // The header claims 4 entries but only 2 records follow. The reader still makes 4 entries with
  // one event each, and the missing two come out with an empty name, size 0 and no data.
  EXPECT_EQ(events.count(), 4);
  auto entries = Entries(pack);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].data, Bytes({2}));
  for (int i : {2, 3}) {
    EXPECT_TRUE(entries[i].name.empty());
    EXPECT_EQ(entries[i].size, 0);
    EXPECT_TRUE(entries[i].data.empty());
  }
}

TEST(PackReader, CutOffImageKeepsRecordedSize) {
  auto image = ImageBuilder().Entry(AsciiName("a"), Bytes({1, 2, 3, 4, 5})).Build();
  // Dropping the last 2 bytes leaves 3 of the 5 data bytes. The entry keeps its recorded size of
  // 5, while its data holds only what the image still has.
  image.resize(image.size() - 2);
  ResourcePack pack;
  pack.LoadFromBytes(image);
  auto entries = Entries(pack);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 5);
  EXPECT_EQ(entries[0].data, Bytes({1, 2, 3}));

  // Cut inside the directory: the missing bytes of the size count as zero.
  auto shortDir = ImageBuilder().Entry(AsciiName("a"), Bytes({1})).Build();
  // 36 header bytes, 4 bytes for the name "a" (one unit plus the zero unit) and the 8 offset
  // bytes: the cut falls just before the size field.
  shortDir.resize(36 + 4 + 8);
  pack.LoadFromBytes(shortDir);
  entries = Entries(pack);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 0);

  // Cut right behind the name's zero unit: the name is still found.
  shortDir.resize(36 + 4);
  // 36 + 4 keeps the header and the name but neither the offset nor the size, and both read as 0.
  pack.LoadFromBytes(shortDir);
  entries = Entries(pack);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, AsciiName("a"));
  EXPECT_EQ(entries[0].size, 0);
}

// Names of every length put their zero unit at every position relative to where the search for it
// begins, and data offsets with zero bytes right behind it.
TEST(PackReader, NamesOfEveryLengthEndAtTheirZeroUnit) {
  ImageBuilder builder;
  std::vector<PackEntry> expected;
  for (int length = 1; length <= 20; ++length) {
    const auto name = AsciiName(std::string(static_cast<std::size_t>(length), 'n'));
    // Every other entry is empty, so offsets repeat and some end in a zero byte.
    const auto data = length % 2 == 0 ? Bytes({}) : Bytes(std::string(256, char('a' + length)));
    builder.Entry(name, data);
    // The expected size is the data length, 0 or 256, so each name has to end exactly at its own
    // zero unit for the offset and size behind it to line up.
    expected.push_back({name, static_cast<std::int32_t>(data.size()), data});
  }
  ResourcePack pack;
  pack.LoadFromBytes(builder.Build());
  EXPECT_EQ(Entries(pack), expected);
}

TEST(PackReader, DirectoryOffsetAndTrailingDirectoryBytesAreIgnored) {
  const auto image = ImageBuilder()
                         .Entry(AsciiName("a"), Bytes({7, 8}))
                         .DirectoryBytes(Bytes({0xEE, 0xEE, 0xEE}))
                         .DirectoryOffset(1000)
                         .Build();
  ResourcePack pack;
  pack.LoadFromBytes(image);
  // The header's directory offset of 1000 and the 3 stray bytes after the directory do not change
  // where the record is read or which data it points at.
  EXPECT_EQ(pack.GetDataByIndex(1), Bytes({7, 8}));
}

TEST(PackReader, NameEndingInChineseCharacterShiftsTheNextRecord) {
  // "中" then "ab": the first name is read one byte long, the next loses its first byte.
  const auto image = ImageBuilder()
                         .Record(Bytes({0x2D, 0x4E, 0, 0}), 0, 5)
                         .Record(AsciiName("ab"), 5, 3)
                         .Data(Bytes({1, 2, 3, 4, 5, 'x', 'y', 'z'}))
                         .Build();
  ResourcePack pack;
  pack.LoadFromBytes(image);
  auto entries = Entries(pack);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, Bytes({0x2D, 0x4E, 0, 0, 0}));
  // The reader takes one byte past the name's zero unit, so its offset and size are read one byte
  // late. The size is then read from directory bytes 13 to 16, which are zero, although the 5 was
  // written at byte 12.
  EXPECT_EQ(entries[0].size, 0);
  EXPECT_TRUE(entries[0].data.empty());
  EXPECT_EQ(entries[1].name, Bytes({0, 0x62, 0, 0, 0}));
  EXPECT_EQ(entries[1].size, 3);
  // Because reading starts one byte late, the second name loses its first byte but still ends in
  // the same place. The offset 5 and size 3 are therefore found where they were written and give
  // "xyz".
  EXPECT_EQ(entries[1].data, Bytes("xyz"));
}

TEST(PackReader, OddOffsetsAndSizesStayInsideTheImage) {
  struct Case {
    const char* what;
    std::int32_t offset, size;
    platform::ByteArray data;
  } cases[] = {
      {"size past the end", 1, 100, Bytes({2, 3})},
      {"negative size", 0, -5, {}},
      {"offset before the image", -1000, 2, Bytes({'5', '3'})},
      {"offset far past the end", std::numeric_limits<std::int32_t>::max(), 4, {}},
      {"both extreme",
       std::numeric_limits<std::int32_t>::max(),
       std::numeric_limits<std::int32_t>::min(),
       {}},
  };
  for (const auto& c : cases) {
    const auto image =
        ImageBuilder().Record(AsciiName("a"), c.offset, c.size).Data(Bytes({1, 2, 3})).Build();
    ResourcePack pack;
    pack.LoadFromBytes(image);
    auto entries = Entries(pack);
    ASSERT_EQ(entries.size(), 1u) << c.what;
    // An offset before the image clamps to its first byte, so the 2 copied bytes are the first two
    // characters of the magic. Offsets past the end and negative sizes copy nothing, and the size
    // is kept as recorded.
    EXPECT_EQ(entries[0].size, c.size) << c.what;
    EXPECT_EQ(entries[0].data, c.data) << c.what;
  }
}

TEST(PackReader, RefusesCountsTheInputCannotHold) {
  struct Case {
    const char* what;
    std::int32_t count;
  } cases[] = {
      {"negative", -1},
      {"most negative", std::numeric_limits<std::int32_t>::min()},
      {"larger than the input", 1000},
      {"largest", std::numeric_limits<std::int32_t>::max()},
  };
  for (const auto& c : cases) {
    // Each count is either negative or more records than the input's bytes can hold. The append
    // fails, keeps the earlier entries and processes no events.
    const auto image = ImageBuilder().Entry(AsciiName("a"), Bytes({1})).Count(c.count).Build();
    ResourcePack pack;
    ThreeEntries(pack);
    EventCounter events;
    EXPECT_FALSE(pack.AppendFromBytes(image)) << c.what;
    EXPECT_EQ(pack.Count(), 3) << c.what;
    EXPECT_EQ(events.count(), 0) << c.what;
  }
}

// Records may point anywhere; an image is refused when its records would copy more data than it
// holds. kWhole stands for the image's length, kFront for that of its header and directory, and
// the offset -1000 for the image's first byte.
TEST(PackReader, RefusesRecordsThatWouldCopyMoreThanTheImage) {
  // These two sizes are markers, replaced inside build by values that are only known once the
  // image's length has been measured.
  constexpr std::int32_t kWhole = -1, kFront = -2;
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;  // offset, size
    bool read;
  } cases[] = {
      {"one record covers the image", {{-1000, kWhole}}, true},
      {"header and directory, then the data area", {{-1000, kFront}, {0, 8}}, true},
      {"two records share a range within the image's length", {{0, 8}, {0, 8}}, true},
      {"the image and one byte more", {{-1000, kWhole}, {7, 1}}, false},
  };
  for (const auto& c : cases) {
    auto build = [&](std::int32_t whole) {
      ImageBuilder builder;
      char name = 'a';
      for (auto [offset, size] : c.ranges) {
        if (size == kWhole) size = whole;
        if (size == kFront) size = whole - 8;
        builder.Record(AsciiName(std::string(1, name++)), offset, size);
      }
      return builder.Data(Bytes("abcdefgh")).Build();
    };
    // Offsets and sizes are fixed-width fields, so the image built with whole = 0 is as long as
    // the final one, and that length is fed back in. kFront is whole - 8 because the data area
    // holds the 8 bytes "abcdefgh".
    const auto image = build(static_cast<std::int32_t>(build(0).size()));
    ResourcePack pack;
    ThreeEntries(pack);
    const auto before = Entries(pack);
    EventCounter events;
    // Overlapping ranges are allowed: in the third case, 8 + 8 = 16 bytes of copies stay within
    // the image's length. The fourth case asks for the length plus 1 and is refused, which leaves
    // the three earlier entries as they were.
    EXPECT_EQ(pack.AppendFromBytes(image), c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(pack.Count(), 3 + static_cast<int>(c.ranges.size())) << c.what;
      continue;
    }
    EXPECT_EQ(events.count(), 0) << c.what;
    EXPECT_EQ(Entries(pack), before) << c.what;
  }
}

TEST(PackReader, LoadFromFileReadsOrEmpties) {
  ScratchFolder folder;
  const auto image = ImageBuilder().Entry(AsciiName("a"), Bytes({1, 2})).Build();
  ASSERT_TRUE(platform::WriteFileBytes(folder / "p.pak", image));
  ResourcePack pack;
  EXPECT_TRUE(pack.LoadFromFile(folder / "p.pak"));
  EXPECT_EQ(pack.GetDataByIndex(1), Bytes({1, 2}));
  // A missing file and an empty path both count as success and leave the pack empty, even after
  // ThreeEntries has filled it.
  EXPECT_TRUE(pack.LoadFromFile(folder / "missing.pak"));
  EXPECT_EQ(pack.Count(), 0);
  ThreeEntries(pack);
  EXPECT_TRUE(pack.LoadFromFile(""));
  EXPECT_EQ(pack.Count(), 0);
}

TEST(PackReader, HandlersRunningInsideTheReadSeeTheFullLength) {
  const auto image =
      ImageBuilder().Entry(AsciiName("a"), Bytes({1})).Entry(AsciiName("b"), Bytes({2})).Build();
  ResourcePack pack;
  std::vector<int> seen;
  EventCounter events([&] { seen.push_back(pack.Count()); });
  pack.LoadFromBytes(image);
  // The handler records Count() at each event. Both readings are 2, so every entry is already in
  // place before the first event is processed.
  EXPECT_EQ(seen, (std::vector<int>{2, 2}));
}

}  // namespace
