// make_pack, run as the build runs it: a host folder in, a pack image file out.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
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
  // The tool's exit status, run from root_ on folder (prefixed by as, a command to run it
  // with); what it said goes to said_.
  int Run(const std::string& folder = "", const fs::path& to = {}, const std::string& as = "") {
    const fs::path log = root_ / "said.txt";
    const std::string command = "cd '" + root_.string() + "' && " + as + " '" + QUENLO_MAKE_PACK +
                                "' '" + (folder.empty() ? (root_ / "in").string() : folder) +
                                "' '" + (to.empty() ? image() : to).string() + "' >'" +
                                log.string() + "' 2>&1";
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

  // Each entry of an image file as its name (code page 936) and data.
  static std::vector<std::pair<std::string, std::string>> Entries(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    pack::ResourcePack pack;
    pack.LoadFromBytes(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::int32_t i = 1; i <= pack.Count(); ++i) {
      const platform::ByteArray data = pack.GetDataByIndex(i);
      entries.emplace_back(pack.GetNameByIndex(i), std::string(data.begin(), data.end()));
    }
    return entries;
  }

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
      {"CONIN$", "names a device"},
      {"conout$.log", "names a device"},
      {"Conin$ .txt", "names a device"},
      {"back\\slash.txt", "the character '\\'"},
      {"new\nline.txt", "a control character"},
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
    // A message stays one line: a newline in a name is shown as \n.
    if (const auto at = path.find('\n'); at != std::string::npos) path.replace(at, 1, "\\n");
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

// Sizes come from the folder listing: a file larger than the installer holds in one block, one
// of 2 GiB or more, or files that make an image above the installer's limit, are refused before
// any byte is read. An empty file beside them keeps payloads within the limits from being read.
TEST_F(MakePack, RefusesSizesBeyondTheLimitsFromTheListing) {
  const std::uint64_t file = tools::kMaxFileBytes;
  const std::uint64_t record = 2 * sizeof "a.bin" + pack::format::kRecordFixedSize;
  // b.bin's size at which a.bin of the largest size and b.bin make an image of the limit.
  const std::uint64_t fills = tools::kMaxImageBytes - pack::format::kHeaderSize - 2 * record - file;
  const struct {
    std::uint64_t a, b;   // sizes; 0 for no such file
    const char* refused;  // "a.bin", or "" for the payload as a whole, or nullptr
    std::string rule;
  } cases[] = {
      {file, 0, nullptr, ""},
      {file + 1, 0, "a.bin",
       "it is 268435457 bytes (256.0 MiB); the installer holds each file in one block of memory, "
       "and a 32-bit process has room for one of at most 268435456 bytes (256.0 MiB)"},
      {std::uint64_t{1} << 31, 0, "a.bin",
       "it is 2147483648 bytes; a pack holds files up to 2147483647 bytes"},
      {file, fills, nullptr, ""},
      {file, fills + 1, "",
       "the files make a pack image of " + std::to_string(tools::kMaxImageBytes + 1) +
           " bytes (512.0 MiB); the installer holds at most " +
           std::to_string(tools::kMaxImageBytes) + " bytes"},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_ / "in");
    Put("empty.txt", "");
    for (const auto& [name, size] : {std::pair{"a.bin", c.a}, std::pair{"b.bin", c.b}}) {
      if (size == 0) continue;
      Put(name, "");
      fs::resize_file(root_ / "in" / name, size);
    }
    EXPECT_EQ(Run(), 1);
    EXPECT_NE(Said("empty.txt").find("an empty file"), std::string::npos) << said_;
    for (const char* path : {"a.bin", "b.bin", ""}) {
      const bool named = Said(path).find(c.rule) != std::string::npos && !c.rule.empty();
      EXPECT_EQ(named, c.refused != nullptr && c.refused == std::string(path))
          << c.a << " " << c.b << " " << path << "\n"
          << said_;
    }
    EXPECT_FALSE(fs::exists(image()));
  }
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

// Only the names below the folder reach Windows: the path above it, and the image's, may hold
// what code page 936 lacks, brackets, or a last character whose second byte is a backslash's
// (營運 ends in 0x5C), beside a sibling folder that a walk of "營運*.*" would also find.
TEST_F(MakePack, TakesAnyHostPathForTheFolderAndTheImage) {
  const struct {
    std::string folder, image;  // below root_
  } cases[] = {
      {"Product [v2]/pl", "Product [v2]/out [1].pack"},
      {"jörg/product", "jörg/out ö.pack"},
      {"año/Straße", "año/out.pack"},
      {"한국/pl", "한국/출력.pack"},
      {"營運", "out.pack"},
      {"錦/v2 誠", "out.pack"},
  };
  for (const auto& [folder, image] : cases) {
    const fs::path in = root_ / folder;
    for (const auto& [file, content] :
         {std::pair{"a.txt", "one"}, {"notes; v2.txt", "two"}, {"sub/b.txt", "three"}}) {
      fs::create_directories((in / file).parent_path());
      std::ofstream(in / file) << content;
    }
    fs::create_directories(in.string() + ".v1");
    std::ofstream(in.string() + ".v1/old.txt") << "sibling";
    const fs::path to = root_ / image;

    if (Run(in.string(), to) != 0) {
      ADD_FAILURE() << folder << "\n" << said_;
      continue;
    }
    EXPECT_EQ(Entries(to),
              (std::vector<std::pair<std::string, std::string>>{
                  {"sub\\b.txt", "three"}, {"a.txt", "one"}, {"notes; v2.txt", "two"}}))
        << folder;
  }
}

TEST_F(MakePack, NamesASubFolderThatCannotBeListed) {
  Put("ok.txt", "fine");
  Put("locked/x.txt", "hidden");
  // Root lists any folder: the tool runs as nobody then.
  std::string as;
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  fs::permissions(root_ / "in" / "locked", fs::perms::none);
  EXPECT_EQ(Run("", {}, as), 1);
  fs::permissions(root_ / "in" / "locked", fs::perms::owner_all);
  EXPECT_NE(Said("locked").find("it cannot be listed: Permission denied"), std::string::npos)
      << said_;
  EXPECT_EQ(Said(""), "") << said_;
  EXPECT_FALSE(fs::exists(image()));
}

// The folder's listing decides whether to pack again: every change to the set of files or to
// one file's content is seen, dates put back too, and an image whose bytes would not change is
// left as it is. The cases start from folders listed more than a second after they were made,
// so their record is kept.
TEST_F(MakePack, PacksAgainWhenTheFolderChangedAndOnlyThen) {
  using Named = std::vector<std::pair<std::string, std::string>>;
  const auto set_back = [](const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  };
  const struct {
    const char* change;
    std::function<void(const fs::path&)> make;
    Named after;  // empty: as before
    const char* said;
  } cases[] = {
      {"nothing", [](const fs::path&) {}, {}, "is up to date"},
      {"a date only",
       [](const fs::path& in) {
         fs::last_write_time(in / "a.txt", fs::file_time_type::clock::now());
       },
       {},
       "holds these bytes already; left as it is"},
      {"a file deleted and one renamed",
       [](const fs::path& in) {
         fs::remove(in / "b.txt");
         fs::rename(in / "a.txt", in / "c.txt");
       },
       {{"c.txt", "one"}},
       "written"},
      {"a file added with an old date",
       [&](const fs::path& in) {
         std::ofstream(in / "d.txt") << "four";
         set_back(in / "d.txt");
       },
       {{"a.txt", "one"}, {"b.txt", "two"}, {"d.txt", "four"}},
       "written"},
      {"a content of the same size with its date put back",
       [](const fs::path& in) {
         const auto date = fs::last_write_time(in / "a.txt");
         std::ofstream(in / "a.txt") << "ONE";
         fs::last_write_time(in / "a.txt", date);
       },
       {{"a.txt", "ONE"}, {"b.txt", "two"}},
       "written"},
  };
  const Named before = {{"a.txt", "one"}, {"b.txt", "two"}};
  const auto folder = [&](std::size_t i) { return root_ / ("case" + std::to_string(i)); };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    fs::create_directories(folder(i));
    std::ofstream(folder(i) / "a.txt") << "one";
    std::ofstream(folder(i) / "b.txt") << "two";
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  const auto identity = [](const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::pair{st.st_ino, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const fs::path to = root_ / ("case" + std::to_string(i) + ".pack");
    ASSERT_EQ(Run(folder(i).string(), to), 0) << said_;
    const auto was = identity(to);
    c.make(folder(i));
    ASSERT_EQ(Run(folder(i).string(), to), 0) << c.change << "\n" << said_;
    EXPECT_NE(said_.find(c.said), std::string::npos) << c.change << "\n" << said_;
    EXPECT_EQ(Entries(to), c.after.empty() ? before : c.after) << c.change;
    EXPECT_EQ(identity(to) == was, c.after.empty()) << c.change;
    // A change a moment before the listing may be followed by one the times cannot show: no
    // record is kept of such a listing, and the next build packs again.
    ASSERT_EQ(Run(folder(i).string(), to), 0) << said_;
    const bool settled = i == 0;  // the one folder last changed more than a second before
    EXPECT_EQ(said_.find("is up to date") != std::string::npos, settled) << c.change << said_;
    EXPECT_EQ(identity(to) == was, c.after.empty()) << c.change;
  }

  // An image that went is made again.
  const fs::path to = root_ / "case0.pack";
  fs::remove(to);
  ASSERT_EQ(Run(folder(0).string(), to), 0) << said_;
  EXPECT_EQ(Entries(to), before);
}

}  // namespace
