// make_pack, run as the build runs it: a host folder in, a pack image file out.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace {

namespace fs = std::filesystem;

class MakePack : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("make_pack_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "in");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Put(const std::string& relative, const std::string& content) {
    const fs::path path = root_ / "in" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // The tool's exit status.
  int Run() {
    const std::string command = std::string("'") + QUENLO_MAKE_PACK + "' '" +
                                (root_ / "in").string() + "' '" + image().string() +
                                "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path image() const { return root_ / "out.pack"; }

  fs::path root_;
};

TEST_F(MakePack, PacksAFolderTreeUnderItsRelativeNames) {
  Put("TTF/b.ttf", "font");
  Put("图标库A.dll", "pictures");
  Put("Quenlo.exe", "MZ");
  ASSERT_EQ(Run(), 0);

  pack::ResourcePack pack;
  pack.LoadFromFile(platform::posix::Utf8ToAnsi(image().string()));
  ASSERT_EQ(pack.Count(), 3);  // the template's placeholder is gone
  const struct {
    const char* name;  // code page 936, backslashes, sub-folders first
    const char* data;
  } expected[] = {
      {"TTF\\b.ttf", "font"},
      {"Quenlo.exe", "MZ"},
      {"\xCD\xBC\xB1\xEA\xBF\xE2"
       "A.dll",
       "pictures"},
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pack.GetNameByIndex(i + 1), expected[i].name);
    const platform::ByteArray data = pack.GetDataByIndex(i + 1);
    EXPECT_EQ(std::string(data.begin(), data.end()), expected[i].data);
  }
}

// A name ending in a Chinese character would be read back cut short, with every record behind
// it misplaced; an empty folder would give an installer with nothing to install.
TEST_F(MakePack, RefusesWhatWouldNotInstall) {
  Put("a.txt", "a");
  Put("说明", "no ASCII ending");
  EXPECT_NE(Run(), 0);

  fs::remove_all(root_ / "in");
  fs::create_directories(root_ / "in");
  EXPECT_NE(Run(), 0);
}

}  // namespace
