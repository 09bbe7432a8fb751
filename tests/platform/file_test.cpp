/*
 * Checks the file layer on every platform: reading, writing and replacing whole files, making
 * folders, listing a folder and recognising links. Paths are Text joined with backslashes under a
 * ScratchFolder, and names may hold Chinese characters in code page 936.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include "links.h"
#include "test_support.h"

namespace {

using platform::FindFilter;
using platform::Text;
using testing_support::Bytes;
using testing_support::LinkTo;
using testing_support::ScopedLink;
using testing_support::ScratchFolder;
using testing_support::SearchFolder;

TEST(Files, WriteReadAndReplace) {
  ScratchFolder folder;
  const Text path = folder / "\xD6\xD0.txt";  // 中.txt
  EXPECT_TRUE(platform::WriteFileBytes(path, Bytes("abc")));
  bool ok = false;
  EXPECT_EQ(platform::ReadFileBytes(path, &ok), Bytes("abc"));
  EXPECT_TRUE(ok);
  // ReplaceFileBytes swaps the content of an existing file, here shrinking it from 3 bytes to 1.
  EXPECT_TRUE(platform::ReplaceFileBytes(path, Bytes("x")));
  EXPECT_EQ(platform::ReadFileBytes(path), Bytes("x"));
  EXPECT_TRUE(platform::FileExists(path));
  EXPECT_TRUE(platform::RemoveFile(path));
  EXPECT_FALSE(platform::FileExists(path));
  // ok reports whether the read worked: a missing file gives no bytes and sets ok to false.
  EXPECT_TRUE(platform::ReadFileBytes(path, &ok).empty());
  EXPECT_FALSE(ok);
  // An empty path is refused for writing and reads as no bytes.
  EXPECT_FALSE(platform::WriteFileBytes("", Bytes("a")));
  EXPECT_TRUE(platform::ReadFileBytes("").empty());
}

TEST(Files, FoldersAreMadeOneLevelAtATime) {
  ScratchFolder folder;
  // MakeDirectory creates one level only, so a\b fails until a exists.
  EXPECT_FALSE(platform::MakeDirectory(folder / "a\\b"));
  EXPECT_TRUE(platform::MakeDirectory(folder / "a"));
  EXPECT_TRUE(platform::MakeDirectory(folder / "a\\b"));
  EXPECT_TRUE(platform::PathIsDirectory(folder / "a\\b"));
  EXPECT_FALSE(platform::PathIsDirectory(""));
  // FileExists is also true for a folder.
  EXPECT_TRUE(platform::FileExists(folder / "a"));
}

TEST(Files, SearchListsDotsFirstThenNamesInByteOrderAndFilters) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::MakeDirectory(folder / "TTF"));
  ASSERT_TRUE(platform::MakeDirectory(folder / "sub"));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "b.txt", Bytes("b")));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "A", Bytes("a")));
#ifdef _WIN32
  // Windows lists in its file system's order, which ignores case.
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Folders),
            (std::vector<Text>{".", "..", "sub", "TTF"}));
#else
  // Outside Windows, names sort by byte after "." and "..": upper-case T (0x54) comes before
  // lower-case s (0x73).
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Folders),
            (std::vector<Text>{".", "..", "TTF", "sub"}));
#endif
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Files), (std::vector<Text>{"A", "b.txt"}));
  // The filters keep files and folders apart, and a missing folder lists nothing.
  EXPECT_TRUE(SearchFolder(folder / "missing", FindFilter::Files).empty());

  platform::FindState open;
  const Text pattern = folder / "*.*";
  // Passing a pattern starts a search and returns its first file. After CloseFind, continuing with
  // nullptr returns an empty name.
  EXPECT_EQ(platform::FindFile(open, &pattern, FindFilter::Files), "A");
  platform::CloseFind(open);
  EXPECT_EQ(platform::FindFile(open, nullptr, FindFilter::Files), "");
}

TEST(Files, IsLinkTellsALinkToAFolderFromTheFolder) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::MakeDirectory(folder / "real"));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "file", Bytes("f")));
  ScopedLink link(folder.path(), "link", "real", LinkTo::Folder);
  ASSERT_TRUE(link.made());
  EXPECT_TRUE(platform::IsLink(folder / "link"));
  // A link to a folder counts as a folder, yet IsLink still tells it apart from the real folder.
  EXPECT_TRUE(platform::PathIsDirectory(folder / "link"));
  EXPECT_FALSE(platform::IsLink(folder / "real"));
  EXPECT_FALSE(platform::IsLink(folder / "file"));
  EXPECT_FALSE(platform::IsLink(folder / "missing"));
  EXPECT_FALSE(platform::IsLink(""));
}

// The link itself is replaced: what it points at keeps its content, or stays missing.
TEST(Files, ReplaceTakesALinksPlaceWithoutWritingThroughIt) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::MakeDirectory(folder / "elsewhere"));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "elsewhere\\target.txt", Bytes("old")));
  // Both a link to an existing file and a link to a missing file are replaced. The listing of
  // elsewhere shows that neither missing.txt nor any other file was created there.
  for (const char* target : {"elsewhere\\target.txt", "elsewhere\\missing.txt"}) {
    ScopedLink link(folder.path(), "link", target, LinkTo::File);
    ASSERT_TRUE(link.made()) << target;
    EXPECT_TRUE(platform::ReplaceFileBytes(folder / "link", Bytes("new"))) << target;
    EXPECT_EQ(platform::ReadFileBytes(folder / "link"), Bytes("new")) << target;
    EXPECT_EQ(platform::ReadFileBytes(folder / "elsewhere\\target.txt"), Bytes("old")) << target;
    EXPECT_EQ(testing_support::ListFolder(folder / "elsewhere"),
              (std::vector<std::string>{"target.txt"}))
        << target;
  }
}

}  // namespace
