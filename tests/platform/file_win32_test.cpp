// What the Windows file layer adds to the shared contract: share modes, the read-only
// attribute, and links to folders that a search never enters.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace {

using platform::FindFilter;
using platform::Text;
using testing_support::Bytes;
using testing_support::SearchFolder;
using testing_support::ScratchFolder;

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


bool IsFolderLink(const Text& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const DWORD wanted = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & wanted) == wanted;
}

// The Unix name of a path under Wine; empty elsewhere.
std::string UnixName(const Text& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  wchar_t wide[MAX_PATH];
  if (toUnix == nullptr || MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0) {
    return {};
  }
  char* name = toUnix(wide);
  if (name == nullptr) return {};
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Starts a Unix program under Wine and waits until done() holds (the handle of a Unix process
// does not tell when it ends).
bool RunUnix(std::string command, const std::function<bool()>& done) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 100 && !done(); ++i) Sleep(50);
  return done();
}

// A link to a folder for the length of a test. Windows makes it with CreateSymbolicLink where
// that is allowed. Wine 8 makes none that way but shows a Unix link to a folder as one, so
// there ln makes it and rm takes it away (Wine's RemoveDirectory would empty the target).
class FolderLink {
 public:
  FolderLink(const Text& folder, const Text& name, const Text& target)
      : path_(folder + "\\" + name) {
    if (CreateSymbolicLinkA(path_.c_str(), target.c_str(),
                            SYMBOLIC_LINK_FLAG_DIRECTORY |
                                SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
        IsFolderLink(path_)) {
      made_ = true;
      return;
    }
    const std::string unixFolder = UnixName(folder);
    if (unixFolder.empty()) return;
    unixPath_ = unixFolder + "/" + name;
    made_ = RunUnix("/bin/ln -s \"" + target + "\" \"" + unixPath_ + "\"",
                    [this] { return IsFolderLink(path_); });
  }
  ~FolderLink() {
    if (!made_) return;
    if (unixPath_.empty()) {
      RemoveDirectoryA(path_.c_str());
    } else {
      RunUnix("/bin/rm \"" + unixPath_ + "\"", [this] { return !IsFolderLink(path_); });
    }
  }
  FolderLink(const FolderLink&) = delete;
  FolderLink& operator=(const FolderLink&) = delete;
  bool made() const { return made_; }

 private:
  Text path_;
  std::string unixPath_;  // set when Unix programs made the link
  bool made_ = false;
};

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
  FolderLink link(folder.path(), "link", "real");
  if (!link.made()) GTEST_SKIP() << "this system makes no links to folders";
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Folders), (std::vector<Text>{".", "..", "real"}));
  EXPECT_EQ(SearchFolder(folder.path(), FindFilter::Files), (std::vector<Text>{"f"}));
  EXPECT_TRUE(platform::FileExists(folder / "link"));
}

}  // namespace
