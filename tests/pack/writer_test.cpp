/*
 * Checks how ResourcePack writes its entries back as a pack image, both to bytes and to files, and
 * that the reader accepts what it writes. Packs come from Fill or are loaded from ImageBuilder
 * images, and the expected bytes are built with ImageBuilder too, so writer and reader are held to
 * the same layout. Saving processes one event per entry, which EventCounter counts, and it must
 * leave the entries unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "image_builder.h"
#include "pack/pack_format.h"
#include "pack/resource_pack.h"
#include "platform/bytes.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using pack::PackEntry;
using pack::ResourcePack;
using platform::ByteArray;
using testing_support::AsciiName;
using testing_support::Bytes;
using testing_support::Entries;
using testing_support::EventCounter;
using testing_support::ImageBuilder;
using testing_support::ScratchFolder;

// A pack holding exactly the given entries, added by name (code page 936) and data.
ResourcePack& Fill(ResourcePack& pack,
                   std::initializer_list<std::pair<std::string, ByteArray>> entries) {
  // The template's entry sits at index 1 while the given entries are added after it.
  // RemoveByIndex(1) then drops it, leaving the given entries at indices 1 to n.
  pack.InitFromTemplate();
  for (const auto& [name, data] : entries) pack.AddEntry(std::nullopt, name, data);
  pack.RemoveByIndex(1);
  return pack;
}

std::int32_t Int32At(const ByteArray& image, std::int64_t offset) {
  // GetDataInBytes takes 1-based positions, so 1 is added to the 0-based layout offset; offset 16
  // reads bytes 17 to 20.
  return platform::GetDataInBytes(image, platform::DataKind::Int32, offset + 1);
}

TEST(PackWriter, EmptyPackOrEmptyPathWritesNothing) {
  ScratchFolder folder;
  ResourcePack empty, one;
  Fill(one, {{"a.txt", Bytes("abc")}});
  EventCounter events;
  // An empty pack saves to no bytes. Saving it to a file fails before any folder is made, and an
  // empty path fails in the same way.
  EXPECT_TRUE(empty.SaveToBytes().empty());
  EXPECT_FALSE(empty.SaveToFile(folder / "sub\\p.pak"));
  EXPECT_FALSE(one.SaveToFile(""));
  EXPECT_EQ(events.count(), 0);
  EXPECT_FALSE(platform::FileExists(folder / "sub"));
}

TEST(PackWriter, OneEntryGivesThe67ByteImage) {
  ResourcePack pack;
  Fill(pack, {{"a.txt", Bytes("abc")}});
  EventCounter events;
  const ByteArray image = pack.SaveToBytes();
  EXPECT_EQ(events.count(), 1);
  // 36 header bytes, a 28-byte record (12 bytes for "a.txt" with its zero unit, 8 for the offset
  // and 8 for the size) and 3 data bytes make 67. Every 8-byte field keeps its high four bytes
  // zero.
  ASSERT_EQ(image.size(), 67u);
  EXPECT_EQ(ByteArray(image.begin(), image.begin() + 16), ImageBuilder::Magic());
  EXPECT_EQ(Int32At(image, 16), 1);   // entryCount
  EXPECT_EQ(Int32At(image, 20), 36);  // directoryOffset
  EXPECT_EQ(Int32At(image, 24), 0);
  EXPECT_EQ(Int32At(image, 28), 28);  // directorySize
  EXPECT_EQ(Int32At(image, 32), 0);
  EXPECT_EQ(ByteArray(image.begin() + 36, image.begin() + 48), AsciiName("a.txt"));
  EXPECT_EQ(Int32At(image, 48), 0);  // dataOffset
  EXPECT_EQ(Int32At(image, 52), 0);
  EXPECT_EQ(Int32At(image, 56), 3);  // dataSize
  EXPECT_EQ(Int32At(image, 60), 0);
  EXPECT_EQ(ByteArray(image.begin() + 64, image.end()), Bytes("abc"));
}

TEST(PackWriter, TemplateSavesToItsOwn98Bytes) {
  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  const auto expected = pack::format::TemplatePack();
  EXPECT_EQ(pack.SaveToBytes(), ByteArray(expected.begin(), expected.end()));
}

TEST(PackWriter, WritesNamesAsStoredSizesAsRecordedAndOffsetsAsWritten) {
  struct Case {
    const char* what;
    std::function<void(ResourcePack&)> fill;
    ByteArray expected;
  };
  const Case cases[] = {
      {"empty data in the middle and at the end",
       [](ResourcePack& p) {
         // The loaded entries are a(2), b(0), c(1) and d(0). The saved offsets are the running
         // total of data written, 0, 2, 2 and 3, so empty entries take no room.
         p.LoadFromBytes(ImageBuilder()
                             .Entry(AsciiName("a"), Bytes("12"))
                             .Entry(AsciiName("b"), {})
                             .Entry(AsciiName("c"), Bytes("3"))
                             .Entry(AsciiName("d"), {})
                             .Build());
       },
       ImageBuilder()
           .Record(AsciiName("a"), 0, 2)
           .Record(AsciiName("b"), 2, 0)
           .Record(AsciiName("c"), 2, 1)
           .Record(AsciiName("d"), 3, 0)
           .Data(Bytes("123"))
           .Build()},
      {"recorded size beyond the data of a cut image",
       [](ResourcePack& p) {
         // Entry a records 10 bytes but holds only 3. Its size field keeps the 10, yet b is placed
         // at offset 3, right after the bytes actually written.
         p.LoadFromBytes(ImageBuilder().Record(AsciiName("a"), 0, 10).Data(Bytes("abc")).Build());
         p.AddEntry(std::nullopt, "b", Bytes("xy"));
       },
       ImageBuilder()
           .Record(AsciiName("a"), 0, 10)
           .Record(AsciiName("b"), 3, 2)
           .Data(Bytes("abcxy"))
           .Build()},
      {"entry the reader left without a name",
       [](ResourcePack& p) {
         // A count of 2 with one record gives a second entry without a name. It is written back as
         // a record with no name bytes, at offset 1 and with size 0.
         p.LoadFromBytes(ImageBuilder().Count(2).Entry(AsciiName("a"), Bytes("1")).Build());
       },
       ImageBuilder().Entry(AsciiName("a"), Bytes("1")).Record({}, 1, 0).Build()},
      {"name ending in a Chinese character",
       [](ResourcePack& p) {
         Fill(p, {{"\xD6\xD0", Bytes("z")}});
       },  // 中
       ImageBuilder().Entry(Bytes({0x2D, 0x4E, 0, 0}), Bytes("z")).Build()},
  };
  for (const auto& c : cases) {
    ResourcePack pack;
    c.fill(pack);
    const auto before = Entries(pack);
    EventCounter events;
    EXPECT_EQ(pack.SaveToBytes(), c.expected) << c.what;
    // Saving processes exactly one event per entry and leaves every entry as it was.
    EXPECT_EQ(events.count(), pack.Count()) << c.what;
    EXPECT_EQ(Entries(pack), before) << c.what;
  }
}

TEST(PackWriter, SavedImageReadsBackToTheSameEntries) {
  ResourcePack pack;
  // Data containing zero bytes and a name in code page 936 must survive a save followed by a load.
  Fill(pack, {{"TTF\\a.ttf", Bytes({0, 0, 1, 0, 0})},
              {"\xD6\xD0\xCE\xC4.txt", Bytes("chinese")},  // 中文.txt
              {"Quenlo.exe", Bytes("MZ")}});
  ResourcePack copy;
  copy.LoadFromBytes(pack.SaveToBytes());
  EXPECT_EQ(Entries(copy), Entries(pack));
}

TEST(PackWriter, SaveToFileMakesFoldersAndReplacesWholeFiles) {
  ScratchFolder folder;
  const pack::Text path = folder / "out\\deeper\\p.pak";
  ResourcePack small, big;
  Fill(small, {{"a", Bytes("1")}});
  Fill(big, {{"a", Bytes("1")}, {"bb", Bytes("22")}});
  {
    EventCounter events;
    // Saving into out\deeper creates both missing folders on the way.
    EXPECT_TRUE(big.SaveToFile(path));
    EXPECT_EQ(events.count(), 2);
  }
  EXPECT_EQ(platform::ReadFileBytes(path), big.SaveToBytes());
  // The smaller image replaces the whole file, so none of the bigger image's bytes remain behind
  // it.
  EXPECT_TRUE(small.SaveToFile(path));
  EXPECT_EQ(platform::ReadFileBytes(path), small.SaveToBytes());
  // A folder where the file should go.
  EXPECT_FALSE(small.SaveToFile(folder / "out"));
}

TEST(PackWriter, HandlerThatGrowsThePackMidSaveGivesNoImage) {
  ResourcePack pack;
  Fill(pack, {{"a", Bytes("1")}, {"b", Bytes("2")}});
  bool grown = false;
  EventCounter events([&] {
    // The first event grows entry 2 to 1000 bytes after the save has begun, and SaveToBytes then
    // returns no bytes. The grown flag keeps the change from repeating.
    if (!grown) grown = pack.SetDataByIndex(2, ByteArray(1000, 7));
  });
  EXPECT_TRUE(pack.SaveToBytes().empty());
}

TEST(PackWriter, RefusesImagesThatReach2GiB) {
  // Needs about 3 GiB of memory, so it runs only when asked for.
  if (std::getenv("QUENLO_LARGE_TESTS") == nullptr) {
    GTEST_SKIP() << "set QUENLO_LARGE_TESTS=1 to run";
  }
  ScratchFolder folder;
  // Two records of 20 bytes: header, directory and data come to exactly 2^31 bytes.
  constexpr std::size_t kHalf = std::size_t{1} << 30;
  ResourcePack pack;
  {
    ByteArray chunk(kHalf, 1);
    pack.InitFromTemplate();
    pack.AddEntry(std::nullopt, "a", chunk);
    // Each record is 4 name bytes plus 16, so the directory takes 40 bytes. The data is 2^30 +
    // (2^30 - 76) bytes, and 36 + 40 + 2^31 - 76 = 2^31.
    chunk.resize(kHalf - 36 - 40);
    pack.AddEntry(std::nullopt, "b", chunk);
    // The block ends chunk's lifetime before the save, so its gigabyte is released first.
    pack.RemoveByIndex(1);
  }
  EventCounter events;
  // An image of exactly 2^31 bytes is refused before any event is processed: there are no bytes
  // and no file.
  EXPECT_TRUE(pack.SaveToBytes().empty());
  EXPECT_FALSE(pack.SaveToFile(folder / "big.pak"));
  EXPECT_EQ(events.count(), 0);
  EXPECT_FALSE(platform::FileExists(folder / "big.pak"));
}

}  // namespace
