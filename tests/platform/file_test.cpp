#include "platform/file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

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

// While alive, a write past `bytes` fails as on a full disk. POSIX lowers the process's own file
// size limit and ignores SIGXFSZ, which would otherwise end the process. Windows has no such
// limit: there ctest runs the test under the shell's (which Wine's writes obey) and names it in
// QUENLO_TEST_FILE_SIZE_LIMIT; without it the test is skipped.
class FullDisk {
 public:
  FullDisk() {
#ifdef _WIN32
    const char* limit = std::getenv("QUENLO_TEST_FILE_SIZE_LIMIT");
    bytes_ = limit == nullptr ? 0 : std::strtoul(limit, nullptr, 10);
#else
    bytes_ = 64 * 1024;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    rlimit lowered{};
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0 || saved_.rlim_max < bytes_ ||
        ::sigaction(SIGXFSZ, &ignore, &savedAction_) != 0) {
      bytes_ = 0;
      return;
    }
    lowered = saved_;
    lowered.rlim_cur = bytes_;
    if (::setrlimit(RLIMIT_FSIZE, &lowered) != 0) bytes_ = 0;
#endif
  }
  ~FullDisk() {
#ifndef _WIN32
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::sigaction(SIGXFSZ, &savedAction_, nullptr);
#endif
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  // Where writes start to fail; 0 when no limit is in place.
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
#ifndef _WIN32
  rlimit saved_{};
  struct sigaction savedAction_ {};
#endif
};

// A cut-short file would pass for a written one: a new file is taken away again, an old one
// stays whole, and no temporary is left beside it. Files below the limit are still written, so
// the failures are the full disk's.
TEST(Files, WritesPastAFullDiskFailAndLeaveNoCutShortFile) {
  const std::size_t limit = FullDisk().bytes();
  if (limit == 0) GTEST_SKIP() << "needs a file size limit (ctest's platform_full_disk_tests)";
  enum class After { Nothing, Old, New, Unchecked };
  struct Case {
    const char* what;
    const char* old;
    bool replace;
    std::size_t size;
    bool written;
    After after;
  } cases[] = {
      {"new file, past the limit", nullptr, true, 2 * limit, false, After::Nothing},
      {"file there before, past the limit", "old", true, 2 * limit, false, After::Old},
      {"written in place, past the limit", nullptr, false, 2 * limit, false, After::Unchecked},
      {"new file, below the limit", nullptr, true, limit / 2, true, After::New},
      {"file there before, below the limit", "old", true, limit / 2, true, After::New},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    const Text path = folder / "big.dll";
    if (c.old != nullptr) {
      ASSERT_TRUE(platform::WriteFileBytes(path, Bytes(c.old))) << c.what;
    }
    const platform::ByteArray bytes(c.size, 0x5A);
    bool written = false;
    {
      FullDisk disk;
      written = c.replace ? platform::ReplaceFileBytes(path, bytes)
                          : platform::WriteFileBytes(path, bytes);
    }
    EXPECT_EQ(written, c.written) << c.what;
    if (c.after == After::Unchecked) continue;
    bool read = false;
    const platform::ByteArray now = platform::ReadFileBytes(path, &read);
    EXPECT_EQ(read, c.after != After::Nothing) << c.what;
    if (c.after != After::Nothing) {
      EXPECT_EQ(now, c.after == After::Old ? Bytes(c.old) : bytes) << c.what;
    }
    EXPECT_EQ(testing_support::ListFolder(folder.path()), c.after == After::Nothing
                                                              ? std::vector<std::string>{}
                                                              : std::vector<std::string>{"big.dll"})
        << c.what;
  }
}

}  // namespace
