// What the Windows file layer adds to the shared contract: share modes, the read-only
// attribute, and links to folders that a search never enters.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "links.h"
#include "platform/file.h"
#include "platform/temporary_name.h"
#include "test_support.h"

namespace {

using platform::FindFilter;
using platform::Text;
using testing_support::Bytes;
using testing_support::ScratchFolder;
using testing_support::SearchFolder;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

Handle Open(const Text& path, DWORD access, DWORD share) {
  return Handle(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(FilesWin32, FileHeldOpenForWritingCannotBeReadOrWritten) {
  ScratchFolder folder;
  const Text path = folder / "held.txt";
  ASSERT_TRUE(platform::WriteFileBytes(path, Bytes("abc")));
  {
    Handle writer = Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.valid());
    bool ok = true;
    EXPECT_TRUE(platform::ReadFileBytes(path, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(platform::WriteFileBytes(path, Bytes("x")));
  }
  {
    Handle reader = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(platform::ReadFileBytes(path), Bytes("abc"));  // readers share
    EXPECT_FALSE(platform::WriteFileBytes(path, Bytes("x")));
  }
  EXPECT_EQ(platform::ReadFileBytes(path), Bytes("abc"));
}

TEST(FilesWin32, ReadOnlyFileIsNeitherWrittenNorReplaced) {
  ScratchFolder folder;
  const Text path = folder / "locked.txt";
  ASSERT_TRUE(platform::WriteFileBytes(path, Bytes("old")));
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(platform::WriteFileBytes(path, Bytes("new")));
  EXPECT_FALSE(platform::ReplaceFileBytes(path, Bytes("new")));
  EXPECT_EQ(platform::ReadFileBytes(path), Bytes("old"));
  EXPECT_EQ(testing_support::ListFolder(folder.path()), (std::vector<std::string>{"locked.txt"}));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FilesWin32, ReplaceLeavesAFolderInPlace) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::MakeDirectory(folder / "sub"));
  EXPECT_FALSE(platform::ReplaceFileBytes(folder / "sub", Bytes("x")));
  EXPECT_FALSE(platform::ReplaceFileBytes(folder / "sub\\", Bytes("x")));
  EXPECT_TRUE(platform::PathIsDirectory(folder / "sub"));
  EXPECT_EQ(testing_support::ListFolder(folder.path()), (std::vector<std::string>{"sub"}));
}

TEST(FilesWin32, LinksToFoldersPassNeitherFilter) {
  ScratchFolder folder;
  ASSERT_TRUE(platform::MakeDirectory(folder / "real"));
  ASSERT_TRUE(platform::WriteFileBytes(folder / "f", Bytes("f")));
  testing_support::ScopedLink link(folder.path(), "link", "real", testing_support::LinkTo::Folder);
  if (!link.made()) GTEST_SKIP() << "this system makes no links to folders";
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Folders),
            (std::vector<Text>{".", "..", "real"}));
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Files), (std::vector<Text>{"f"}));
  EXPECT_TRUE(platform::FileExists(folder / "link"));
}

// The most units a path given to the "A" functions may have: Windows takes 259, Wine one more.
std::size_t LongestAnsiPath() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr ? 260 : 259;
}

// The packer's longest file path, 249 UTF-16 units, is replaced again and again: its temporary
// name fits what the "A" functions take. One unit more than that and it no longer does. A Chinese
// character is two bytes in code page 936 but one unit.
TEST(FilesWin32, ReplaceWorksAtTheLongestPathThePackerAccepts) {
  struct Case {
    std::size_t units;
    bool chinese;
    bool replaced;
  };
  const std::size_t tooLong = LongestAnsiPath() - platform::kTemporaryNameExtra + 1;
  for (const Case c :
       {Case{249, false, true}, Case{249, true, true}, Case{tooLong, false, false}}) {
    ScratchFolder folder;
    Text dir = folder.path();  // ASCII: a unit a byte
    std::size_t units = dir.size();
    const char* letter = c.chinese ? "\xD6\xD0" : "a";  // 中
    // Below Wine a name holds at most 255 bytes of UTF-8, where 中 takes three: a long Chinese
    // path runs through folders.
    while (c.chinese && c.units - units > 85) {
      dir += "\\";
      for (int i = 0; i < 64; ++i) dir += letter;
      units += 65;
      ASSERT_TRUE(platform::MakeDirectory(dir)) << c.units;
    }
    Text path = dir + "\\";
    for (++units; units < c.units - 4; ++units) path += letter;
    path += ".txt";
    ASSERT_TRUE(platform::WriteFileBytes(path, Bytes("first"))) << c.units;
    for (const char* content : {"second", "third"}) {
      EXPECT_EQ(platform::ReplaceFileBytes(path, Bytes(content)), c.replaced) << c.units;
      EXPECT_EQ(platform::ReadFileBytes(path), Bytes(c.replaced ? content : "first")) << c.units;
    }
    EXPECT_EQ(SearchFolder(dir, FindFilter::Files).size(), 1u) << c.units;
  }
}

}  // namespace
