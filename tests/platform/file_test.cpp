#include "platform/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "links.h"
#include "platform/temporary_name.h"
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

TEST(Files, IsLinkTellsALinkToAFolderFromTheFolder) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::MakeDirectory(folder / "real"));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "file", Bytes("f")));
  ScopedLink link(folder.path(), "link", "real", LinkTo::Folder);
  ASSERT_TRUE(link.made());
  EXPECT_TRUE(platform::IsLink(folder / "link"));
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

// A target at the packer's longest path leaves exactly this much room for the temporary name.
TEST(Files, TemporaryNameIsThePathFollowedByTenUnits) {
  const Text path = "D:\\Quenlo\\TTF\\\xD6\xD0.ttf";  // 中.ttf
  const Text first = platform::TemporaryNameBeside(path, platform::NextTemporaryAttempt());
  const Text second = platform::TemporaryNameBeside(path, platform::NextTemporaryAttempt());
  for (const Text& name : {first, second}) {
    ASSERT_EQ(name.size(), path.size() + platform::kTemporaryNameExtra) << name;
    EXPECT_EQ(name.substr(0, path.size()), path);
    EXPECT_TRUE(std::regex_match(name.substr(path.size()), std::regex(R"(\.~[0-9a-f]{8})")))
        << name;
  }
  EXPECT_NE(first, second);
}

// Names left by another process or a crashed run are passed over and left alone; when every try
// finds its name taken, the target stays as it was.
TEST(Files, ReplacePassesOverTakenTemporaryNames) {
  struct Case {
    int taken;
    bool replaced;
  };
  for (const Case c : {Case{3, true}, Case{platform::kTemporaryNameTries, false}}) {
    ScratchFolder folder;
    const Text path = folder / "target.txt";
    ASSERT_TRUE(platform::WriteFileBytes(path, Bytes("old")));
    const std::uint32_t next = platform::NextTemporaryAttempt() + 1;
    std::vector<std::string> expected{"target.txt"};
    for (int i = 0; i < c.taken; ++i) {
      const Text taken = platform::TemporaryNameBeside(path, next + static_cast<std::uint32_t>(i));
      ASSERT_TRUE(platform::WriteFileBytes(taken, Bytes("other")));
      expected.push_back(taken.substr(folder.path().size() + 1));
    }
    EXPECT_EQ(platform::ReplaceFileBytes(path, Bytes("new")), c.replaced) << c.taken;
    EXPECT_EQ(platform::ReadFileBytes(path), Bytes(c.replaced ? "new" : "old")) << c.taken;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing_support::ListFolder(folder.path()), expected) << c.taken;
    for (std::size_t i = 1; i < expected.size(); ++i) {
      EXPECT_EQ(platform::ReadFileBytes(folder / expected[i]), Bytes("other")) << expected[i];
    }
  }
}

}  // namespace
