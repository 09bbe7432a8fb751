#include <gtest/gtest.h>

#include "platform/file.h"
#include "test_support.h"

namespace {

using platform::FindFilter;
using platform::Text;
using testing_support::Bytes;
using testing_support::SearchFolder;
using testing_support::ScratchFolder;


TEST(Files, WriteReadAndReplace) {
  ScratchFolder folder;
  const Text path = folder / "\xD6\xD0.txt";  // 中.txt
  EXPECT_TRUE(platform::WriteFileBytes(path, Bytes("abc")));
  bool ok = false;
  EXPECT_EQ(platform::ReadFileBytes(path, &ok), Bytes("abc"));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(platform::ReplaceFileBytes(path, Bytes("x")));
  EXPECT_EQ(platform::ReadFileBytes(path), Bytes("x"));
  EXPECT_TRUE(platform::FileExists(path));
  EXPECT_TRUE(platform::RemoveFile(path));
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_TRUE(platform::ReadFileBytes(path, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(platform::WriteFileBytes("", Bytes("a")));
  EXPECT_TRUE(platform::ReadFileBytes("").empty());
}

TEST(Files, FoldersAreMadeOneLevelAtATime) {
  ScratchFolder folder;
  EXPECT_FALSE(platform::MakeDirectory(folder / "a\\b"));
  EXPECT_TRUE(platform::MakeDirectory(folder / "a"));
  EXPECT_TRUE(platform::MakeDirectory(folder / "a\\b"));
  EXPECT_TRUE(platform::PathIsDirectory(folder / "a\\b"));
  EXPECT_FALSE(platform::PathIsDirectory(""));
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
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Folders),
            (std::vector<Text>{".", "..", "TTF", "sub"}));
#endif
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Files), (std::vector<Text>{"A", "b.txt"}));
  EXPECT_TRUE(SearchFolder(folder / "missing", FindFilter::Files).empty());

  platform::FindState open;
  const Text pattern = folder / "*.*";
  EXPECT_EQ(platform::FindFile(open, &pattern, FindFilter::Files), "A");
  platform::CloseFind(open);
  EXPECT_EQ(platform::FindFile(open, nullptr, FindFilter::Files), "");
}

}  // namespace
