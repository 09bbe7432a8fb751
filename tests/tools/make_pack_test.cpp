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

#include "pack/pack_format.h"
#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"
#include "tools/payload_limits.h"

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

// Names that Windows takes for one, or for a device, or cannot write again over an earlier
// install: each folder is refused naming the path and the rule.
TEST_F(MakePack, RefusesNamesWindowsWouldMergeOrCannotWrite) {
  const std::string a239(239, 'a'), b237(237, 'b'), say(3 * 80, 'x');
  const auto chinese = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "说";
    return text;
  };
  const struct {
    std::vector<std::string> files;
    std::string refused;
    std::string rule;  // part of the message
  } cases[] = {
      {{"Ω.txt", "ω.txt"}, "ω.txt", "differs from Ω.txt only in letter case"},
      {{"Я/a.txt", "я/a.txt"}, "я/a.txt", "differs from Я/a.txt only in letter case"},
      {{"Ａ.txt", "ａ.txt"}, "ａ.txt", "differs from Ａ.txt only in letter case"},
      {{"Ⅰ.txt", "ⅰ.txt"}, "ⅰ.txt", "differs from Ⅰ.txt only in letter case"},
      {{"readme", "README/x.txt"}, "readme", "differs from README only in letter case"},
      {{"nul .txt"}, "nul .txt", "names a device"},
      {{"com1 .txt"}, "com1 .txt", "names a device"},
      {{"AUX .log"}, "AUX .log", "names a device"},
      {{"longfilename.txt", "longfi~1.txt"},
       "longfi~1.txt",
       "a short (8.3) name that Windows may give to longfilename.txt"},
      {{"Program Files/a.txt", "PROGRA~1/b.txt"},
       "PROGRA~1",
       "a short (8.3) name that Windows may give to Program Files"},
      {{a239 + "a"},
       a239 + "a",
       "would be 250 UTF-16 units; Windows can write a file there, and replace it again over an "
       "earlier install, only up to 249 (239 below the payload folder)"},
      {{b237 + "b/c"},
       b237 + "b",
       "would be 248 UTF-16 units; Windows can create a folder there only up to 247 (237 below "
       "the payload folder)"},
      {{chinese(80) + "/" + chinese(80) + "/" + chinese(74) + ".txt"},
       chinese(80) + "/" + chinese(80) + "/" + chinese(74) + ".txt",
       "would be 250 UTF-16 units"},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_ / "in");
    for (const std::string& file : c.files) Put(file, "content");
    EXPECT_EQ(Run(), 1) << c.refused;
    EXPECT_FALSE(fs::exists(image())) << c.refused;
    EXPECT_NE(Said(c.refused).find(c.rule), std::string::npos) << c.refused << "\n" << said_;
  }
}

// The longest paths Windows can write and replace, in UTF-16 units below the folder: a file's
// 239, a folder's 237; and names that are short names themselves, or aliases of nothing there.
TEST_F(MakePack, AcceptsPathsAtTheLimitsAndShortNamesWithoutALongOne) {
  std::string chinese;
  for (int i = 0; i < 80; ++i) chinese += "说";
  Put(std::string(239, 'a'), "top");
  Put(std::string(237, 'b') + "/c", "nested");
  Put(chinese + "/" + chinese + "/" + chinese.substr(0, 3 * 73) + ".txt", "chinese");
  Put("PROGRA~1.TXT", "alias of nothing here");
  Put("sub/longfilename.txt", "alias in another folder");
  EXPECT_EQ(Run(), 0) << said_;
}

// Sizes come from the folder listing: a file of 2 GiB or more, or files that make an image
// above the installer's limit, are refused before any byte is read. An empty file beside them
// keeps payloads within the limits from being read too.
TEST_F(MakePack, RefusesSizesBeyondTheLimitsFromTheListing) {
  const std::uintmax_t overhead =
      pack::format::kHeaderSize + 2 * (sizeof "big.bin") + pack::format::kRecordFixedSize;
  const std::uintmax_t limit = tools::kMaxImageBytes;
  const struct {
    std::uintmax_t size;  // of big.bin
    bool refused;
  } cases[] = {
      {std::uintmax_t{300} << 20, false},
      {limit - overhead, false},
      {limit - overhead + 1, true},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_ / "in");
    Put("empty.txt", "");
    Put("big.bin", "");
    fs::resize_file(root_ / "in" / "big.bin", c.size);
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(Said("empty.txt").find("an empty file"), std::string::npos) << said_;
    const std::string total =
        "make a pack image of " + std::to_string(c.size + overhead) + " bytes (";
    EXPECT_EQ(Said("").find(total) != std::string::npos, c.refused) << c.size << "\n" << said_;
    if (c.refused) {
      EXPECT_NE(Said("").find("the installer holds at most " + std::to_string(limit) + " bytes"),
                std::string::npos)
          << said_;
    }
  }

  fs::remove_all(root_ / "in");
  Put("big.bin", "");
  fs::resize_file(root_ / "in" / "big.bin", std::uintmax_t{1} << 31);
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(Said("big.bin").find("it is 2147483648 bytes; a pack holds files up to 2147483647 "
                                 "bytes"),
            std::string::npos)
      << said_;
  EXPECT_FALSE(fs::exists(image()));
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
