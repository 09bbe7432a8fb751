// make_pack, run as the build runs it: a host folder in, a pack image file out.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  // The tool's exit status, run from root_ on folder; what it said goes to said_.
  int Run(const std::string& folder = "") {
    const fs::path log = root_ / "said.txt";
    const std::string command = "cd '" + root_.string() + "' && '" + QUENLO_MAKE_PACK + "' '" +
                                (folder.empty() ? (root_ / "in").string() : folder) + "' '" +
                                image().string() + "' 2>'" + log.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    said_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The line of what it said about a path below the folder, or "".
  std::string Said(const std::string& relative) const {
    const std::string head = "make_pack: " + (root_ / "in" / relative).string() + ": ";
    const std::size_t at = said_.find(head);
    if (at == std::string::npos) return {};
    return said_.substr(at, said_.find('\n', at) - at);
  }
  fs::path image() const { return root_ / "out.pack"; }

  fs::path root_;
  std::string said_;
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

// The folder's text may recur below it, as in data/userdata or in an absolute path repeated
// below itself; the names stay the files' paths below the folder.
TEST_F(MakePack, NamesEveryFileByItsPathBelowTheFolder) {
  const std::string in = (root_ / "in").string();
  const struct {
    std::string folder;              // as given, from root_
    std::vector<std::string> files;  // below the folder
    std::vector<std::string> names;
  } cases[] = {
      {"data",
       {"userdata/config.ini", "userconfig.ini"},
       {"userdata\\config.ini", "userconfig.ini"}},
      {"a/", {"xa/f.txt"}, {"xa\\f.txt"}},
      {in, {"x" + in + "/f.txt"}, {"x" + platform::posix::HostPathToAnsi(in) + "\\f.txt"}},
  };
  for (const auto& c : cases) {
    for (const std::string& file : c.files) {
      const fs::path path = root_ / c.folder / file;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << file;
    }
    ASSERT_EQ(Run(c.folder), 0) << c.folder << "\n" << said_;
    pack::ResourcePack pack;
    pack.LoadFromFile(platform::posix::Utf8ToAnsi(image().string()));
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= pack.Count(); ++i) names.push_back(pack.GetNameByIndex(i));
    EXPECT_EQ(names, c.names) << c.folder;
  }
}

// What the pack or Windows cannot carry as it is: the folder is refused, every such file or
// folder is named with the rule it breaks, and no image is written.
TEST_F(MakePack, RefusesWhatWouldNotInstallNamingFileAndRule) {
  const struct {
    const char* put;   // a file, or a folder when it ends in '/'
    const char* rule;  // part of the message
  } cases[] = {
      {"说明", "ends in '明' (U+660E); a name must end in a character up to U+00FF"},
      {"TTF/一.txt", "has the folder separator '\\' directly before '一' (U+4E00)"},
      {"A一.txt", "has 'A' (U+0041) directly before '一' (U+4E00)"},
      {"한.txt", "characters that code page 936 lacks"},
      {"empty.txt", "an empty file"},
      {"docs/", "an empty folder"},
      {"a:b.txt", "the character ':'"},
      {"con.txt", "names a device"},
      {"trail.", "ends in a dot or a space"},
      {"read me.txt", "differs from Read Me.TXT only in letter case"},
  };
  Put("Read Me.TXT", "fine");
  for (const auto& c : cases) {
    const std::string put = c.put;
    if (put.ends_with('/')) {
      fs::create_directories(root_ / "in" / put);
    } else {
      Put(put, put == "empty.txt" ? "" : "content");
    }
  }
  fs::create_directory_symlink(root_ / "in" / "TTF", root_ / "in" / "link");

  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(fs::exists(image()));
  for (const auto& c : cases) {
    std::string path = c.put;
    if (path.ends_with('/')) path.pop_back();
    EXPECT_NE(Said(path).find(c.rule), std::string::npos) << c.put << "\n" << said_;
  }
  EXPECT_NE(Said("link").find("a link to a folder"), std::string::npos) << said_;
  EXPECT_EQ(Said("Read Me.TXT"), "") << said_;
}

// The pack could hold this folder, but the installer could not write one of its names.
TEST_F(MakePack, WritesNothingWhileAnyNameIsRefused) {
  Put("good.txt", "good");
  Put("a:b.txt", "a colon");
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(fs::exists(image()));
}

TEST_F(MakePack, RefusesAFolderWithoutFilesNamingIt) {
  fs::create_directories(root_ / "in" / "sub");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(said_.find((root_ / "in").string() + " holds no files"), std::string::npos) << said_;

  fs::remove_all(root_ / "in");
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(said_.find((root_ / "in").string() + ": no such folder"), std::string::npos) << said_;
  EXPECT_FALSE(fs::exists(image()));
}

}  // namespace
