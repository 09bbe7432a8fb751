/*
 * Tests ResourcePack::ExtractAll and WriteFileMakingFolders against real scratch folders. Fill
 * builds packs holding exactly the given entries. The tests check that every writable entry is
 * written and sub-folders are made. They check that entries with parent steps, empty names or
 * paths through linked folders are passed over while the rest are still written. They also check
 * that failures are reported through the optional out arguments: last index, last name and the
 * path left unwritten.
 */
#include <gtest/gtest.h>

#include "image_builder.h"
#include "links.h"
#include "pack/resource_pack.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using pack::ResourcePack;
using testing_support::AsciiName;
using testing_support::Bytes;
using testing_support::EventCounter;
using testing_support::ImageBuilder;
using testing_support::LinkTo;
using testing_support::ScopedLink;
using testing_support::ScratchFolder;

// A pack whose entries carry the given names (as code page 936 texts) and data.
ResourcePack& Fill(ResourcePack& pack,
                   std::initializer_list<std::pair<std::string, std::string>> entries) {
  // The template supplies the entry AddEntry needs first; removing index 1 afterwards leaves only
  // the given entries, in order.
  pack.InitFromTemplate();
  for (const auto& [name, data] : entries) pack.AddEntry(std::nullopt, name, Bytes(data));
  pack.RemoveByIndex(1);
  return pack;
}

TEST(PackExtraction, RefusalsWriteNothingAndKeepOutArguments) {
  ScratchFolder folder;
  ResourcePack empty, one;
  Fill(one, {{"a.txt", "a"}});
  std::int32_t index = 77;
  pack::Text name = "before";
  // Both refusals, an empty pack and an empty target, must leave the out arguments exactly as
  // passed.
  EXPECT_FALSE(empty.ExtractAll(folder.path(), &index, &name));
  EXPECT_FALSE(one.ExtractAll("", &index, &name));
  EXPECT_EQ(index, 77);
  EXPECT_EQ(name, "before");
  EXPECT_FALSE(platform::FileExists(folder / "a.txt"));
}

TEST(PackExtraction, WritesEveryEntryMakingSubFolders) {
  ScratchFolder folder;
  ResourcePack pack;
  Fill(pack, {{"TTF\\a.ttf", "font a"},
              {"TTF\\b.ttf", "font b"},
              {"\xD6\xD0\xCE\xC4.dll", "chinese name"},  // 中文.dll
              {"Quenlo.exe", "MZ"}});
  const pack::Text target = folder / "Quenlo";
  std::int32_t index = 0;
  pack::Text name;
  pack::Text unwritten = "stale";
  EventCounter events;
  // After a full run, index and name describe the last entry written, 4 and "Quenlo.exe", and
  // unwritten is cleared to empty.
  EXPECT_TRUE(pack.ExtractAll(target, &index, &name, &unwritten));
  EXPECT_EQ(events.count(), 0);
  EXPECT_EQ(unwritten, "");
  EXPECT_EQ(index, 4);
  EXPECT_EQ(name, "Quenlo.exe");
  EXPECT_EQ(platform::ReadFileBytes(target + "\\TTF\\a.ttf"), Bytes("font a"));
  EXPECT_EQ(platform::ReadFileBytes(target + "\\TTF\\b.ttf"), Bytes("font b"));
  EXPECT_EQ(platform::ReadFileBytes(target + "\\\xD6\xD0\xCE\xC4.dll"), Bytes("chinese name"));
  EXPECT_EQ(platform::ReadFileBytes(target + "\\Quenlo.exe"), Bytes("MZ"));
}

TEST(PackExtraction, DoubledBackslashesLandInTheSamePlace) {
  ScratchFolder folder;
  ResourcePack pack;
  Fill(pack, {{"\\lead.txt", "1"}});
  // The name's leading backslash and the target's trailing one together give a doubled separator
  // that still lands inside the folder.
  EXPECT_TRUE(pack.ExtractAll(folder.path() + "\\"));
  EXPECT_EQ(platform::ReadFileBytes(folder / "lead.txt"), Bytes("1"));
}

TEST(PackExtraction, ReplacesFilesWholeAndWritesEmptyOnes) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::WriteFileBytes(folder / "a.txt", Bytes("a much longer old content")));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "keep.txt", Bytes("untouched")));
  const auto image = ImageBuilder()
                         .Entry(AsciiName("a.txt"), Bytes("new"))
                         .Entry(AsciiName("empty.txt"), {})
                         .Build();
  ResourcePack pack;
  pack.LoadFromBytes(image);
  EXPECT_TRUE(pack.ExtractAll(folder.path()));
  EXPECT_EQ(platform::ReadFileBytes(folder / "a.txt"), Bytes("new"));
  bool read = false;
  // An empty entry still produces a file: read reports success even though no bytes come back.
  EXPECT_TRUE(platform::ReadFileBytes(folder / "empty.txt", &read).empty());
  EXPECT_TRUE(read);
  EXPECT_EQ(platform::ReadFileBytes(folder / "keep.txt"), Bytes("untouched"));
}

TEST(PackExtraction, PassesOverEntriesItCannotWriteAndReportsIt) {
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"parent step", "..\\escaped.txt"},
      {"parent step deeper", "sub\\..\\..\\escaped.txt"},
      {"parent step with slashes", "sub/../../escaped.txt"},
      {"empty name", ""},
      {"slash is no separator for folders", "nofolder/a.txt"},
  };
  // The first entry makes sub, so a step out through it reaches the disk unless refused.
  for (const auto& c : cases) {
    ScratchFolder outer;
    const pack::Text target = outer / "inside";
    ResourcePack pack;
    pack.InitFromTemplate();
    pack.AddEntry(std::nullopt, "sub\\first.txt", Bytes("1"));
    // AddEntry refuses an empty name, so that case builds its pack directly from an image instead.
    if (!c.name.empty()) {
      pack.AddEntry(std::nullopt, c.name, Bytes("x"));
    } else {
      pack.LoadFromBytes(ImageBuilder()
                             .Entry(AsciiName("sub\\first.txt"), Bytes("1"))
                             .Entry(AsciiName(""), Bytes("x"))
                             .Entry(AsciiName("last.txt"), Bytes("2"))
                             .Build());
    }
    pack.AddEntry(std::nullopt, "last.txt", Bytes("2"));
    EXPECT_FALSE(pack.ExtractAll(target)) << c.what;
    EXPECT_EQ(platform::ReadFileBytes(target + "\\sub\\first.txt"), Bytes("1")) << c.what;
    EXPECT_EQ(platform::ReadFileBytes(target + "\\last.txt"), Bytes("2")) << c.what;
    EXPECT_FALSE(platform::FileExists(outer / "escaped.txt")) << c.what;
  }
}

// inside\sub leads to a folder outside; so do inside\real\down, one level deeper, and
// inside\€ (the byte 80 in code page 936), a byte that a two-byte character walk would
// take for the first of two and so miss the separator behind it.
TEST(PackExtraction, NeverWritesThroughALinkedFolderBelowTheTarget) {
  ScratchFolder outer;
  const pack::Text inside = outer / "inside";
  ASSERT_TRUE(platform::MakeDirectory(inside));
  ASSERT_TRUE(platform::MakeDirectory(inside + "\\real"));
  ASSERT_TRUE(platform::MakeDirectory(outer / "elsewhere"));
  ScopedLink sub(inside, "sub", "..\\elsewhere", LinkTo::Folder);
  ScopedLink down(inside + "\\real", "down", "..\\..\\elsewhere", LinkTo::Folder);
  ScopedLink euro(inside, "\x80", "..\\elsewhere", LinkTo::Folder);
  ASSERT_TRUE(sub.made() && down.made() && euro.made());
  ResourcePack pack;
  Fill(pack, {{"first.txt", "1"},
              {"sub\\planted.txt", "x"},
              {"sub\\new\\planted.txt", "x"},
              {"sub/planted.txt", "x"},
              {"real\\down\\planted.txt", "x"},
              {"\x80\\planted.txt", "x"},
              {"real\\kept.txt", "2"}});
  pack::Text unwritten;
  // Several entries are refused here; unwritten reports the first of them, and the entries outside
  // any link are still written.
  EXPECT_FALSE(pack.ExtractAll(inside, nullptr, nullptr, &unwritten));
  EXPECT_EQ(unwritten, inside + "\\sub\\planted.txt");
  // Nothing may reach the linked-to folder by any of the three links, whether through a backslash,
  // a slash or a deeper level.
  EXPECT_TRUE(testing_support::ListFolder(outer / "elsewhere").empty());
  EXPECT_EQ(platform::ReadFileBytes(inside + "\\first.txt"), Bytes("1"));
  EXPECT_EQ(platform::ReadFileBytes(inside + "\\real\\kept.txt"), Bytes("2"));

  // The target folder itself may be reached through a link.
  ScopedLink viaLink(outer.path(), "via", "inside\\real", LinkTo::Folder);
  ASSERT_TRUE(viaLink.made());
  ResourcePack plain;
  Fill(plain, {{"a\\b.txt", "3"}, {"\\lead.txt", "4"}});
  EXPECT_TRUE(plain.ExtractAll(outer / "via"));
  // The trailing backslash variant writes to the same place as the call without it.
  EXPECT_TRUE(plain.ExtractAll(outer / "via\\"));
  EXPECT_EQ(platform::ReadFileBytes(inside + "\\real\\a\\b.txt"), Bytes("3"));
  EXPECT_EQ(platform::ReadFileBytes(inside + "\\real\\lead.txt"), Bytes("4"));
}

// A file name that is a link is replaced by the file; what the link points at is not touched.
TEST(PackExtraction, ReplacesALinkAtAFileNameWithoutWritingThroughIt) {
  ScratchFolder outer;
  const pack::Text inside = outer / "inside";
  ASSERT_TRUE(platform::MakeDirectory(inside));
  ASSERT_TRUE(platform::MakeDirectory(outer / "elsewhere"));
  ASSERT_TRUE(platform::WriteFileBytes(outer / "elsewhere\\target.txt", Bytes("old")));
  ScopedLink toFile(inside, "to-file", "..\\elsewhere\\target.txt", LinkTo::File);
  ScopedLink toNothing(inside, "to-nothing", "..\\elsewhere\\missing.txt", LinkTo::File);
  ASSERT_TRUE(toFile.made() && toNothing.made());
  ResourcePack pack;
  Fill(pack, {{"to-file", "new"}, {"to-nothing", "new too"}});
  // Each link at a file name is replaced by a regular file; the file a link pointed at keeps its
  // old content, and the missing one is never created.
  EXPECT_TRUE(pack.ExtractAll(inside));
  EXPECT_EQ(platform::ReadFileBytes(inside + "\\to-file"), Bytes("new"));
  EXPECT_EQ(platform::ReadFileBytes(inside + "\\to-nothing"), Bytes("new too"));
  EXPECT_EQ(platform::ReadFileBytes(outer / "elsewhere\\target.txt"), Bytes("old"));
  EXPECT_EQ(testing_support::ListFolder(outer / "elsewhere"),
            (std::vector<std::string>{"target.txt"}));
}

TEST(PackExtraction, DotsInsideNamesAreNoParentStep) {
  ScratchFolder folder;
  ResourcePack pack;
  // ".." only counts as a parent step as a whole part; "a..b" and "..c.txt" are ordinary names.
  Fill(pack, {{"a..b\\..c.txt", "1"}});
  EXPECT_TRUE(pack.ExtractAll(folder.path()));
  EXPECT_EQ(platform::ReadFileBytes(folder / "a..b\\..c.txt"), Bytes("1"));
}

TEST(PackExtraction, ReadOnlyFileStaysAndNoTemporaryIsLeft) {
  ScratchFolder folder;
  const pack::Text locked = folder / "locked.txt";
  ASSERT_TRUE(platform::WriteFileBytes(locked, Bytes("old")));
  testing_support::MakeReadOnly(locked);
  ResourcePack pack;
  Fill(pack, {{"ok.txt", "o"}, {"locked.txt", "new"}, {"next.txt", "n"}});
  pack::Text unwritten = "stale";
  // The read-only file is reported in unwritten, and the entries after it are still written.
  EXPECT_FALSE(pack.ExtractAll(folder.path(), nullptr, nullptr, &unwritten));
  EXPECT_EQ(unwritten, folder.path() + "\\locked.txt");
  EXPECT_EQ(platform::ReadFileBytes(locked), Bytes("old"));
  EXPECT_EQ(platform::ReadFileBytes(folder / "next.txt"), Bytes("n"));
  // Listing the folder shows no temporary file is left behind from the failed replacement.
  EXPECT_EQ(testing_support::ListFolder(folder.path()),
            (std::vector<std::string>{"locked.txt", "next.txt", "ok.txt"}));
}

TEST(PackWriteFile, MakesMissingFoldersOnlyWhenTheParentIsMissing) {
  ScratchFolder folder;
  ResourcePack pack;
  // Both missing folders, Quenlo and TTF, are made before the file is written.
  EXPECT_TRUE(pack.WriteFileMakingFolders(folder / "Quenlo\\TTF\\a.ttf", Bytes("a")));
  EXPECT_TRUE(platform::PathIsDirectory(folder / "Quenlo\\TTF"));
  EXPECT_EQ(platform::ReadFileBytes(folder / "Quenlo\\TTF\\a.ttf"), Bytes("a"));
  // A folder where the file should go.
  EXPECT_FALSE(pack.WriteFileMakingFolders(folder / "Quenlo\\TTF", Bytes("b")));
  // Writing a file where a folder stands fails and leaves the folder in place.
  EXPECT_TRUE(platform::PathIsDirectory(folder / "Quenlo\\TTF"));
}

TEST(PackWriteFile, TwoByteCharacterEndingIn5CIsNoFolderBoundary) {
  ScratchFolder folder;
  ResourcePack pack;
  // 0x81 0x5C is one two-byte character; with a real boundary the write would need folder "x\x81".
  const pack::Text path = folder /
                          "x\x81\x5C"
                          "a.txt";
  // The path's 0x5C is part of a two-byte character, so the file goes straight into the scratch
  // folder.
  EXPECT_TRUE(pack.WriteFileMakingFolders(path, Bytes("a")));
  EXPECT_EQ(platform::ReadFileBytes(path), Bytes("a"));
  // No folder named by the first byte alone is created.
  EXPECT_FALSE(platform::PathIsDirectory(folder / "x\x81"));
}

}  // namespace
