/*
 * Tests ResourcePack::AddFolder, which walks a folder tree and appends each non-empty file as an
 * entry after the template's placeholder. The helpers build trees under a ScratchFolder from
 * backslash paths, which SystemPath turns into slashes off Windows. ImportedNames reads the added
 * entries back from index 2 on. The tests fix the walk order, how each name is cut from the base
 * text, the trailing backslash added to the caller's text, what the optional last-name output
 * receives, and how many events EventCounter sees. Only a pack seeded by InitFromTemplate takes a
 * folder; a fresh pack refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "image_builder.h"
#include "pack/resource_pack.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using pack::PackEntry;
using pack::ResourcePack;
using platform::ByteArray;
using platform::Text;
using testing_support::Bytes;
using testing_support::Entries;
using testing_support::EventCounter;
using testing_support::ScratchFolder;

// Makes folders (names ending in a backslash) and files below root, in the order given.
void MakeTree(const Text& root, std::initializer_list<std::pair<Text, ByteArray>> items) {
  // Items are made in the order given, which is why every list names a folder before the files
  // inside it. A failing ASSERT_TRUE here returns only from MakeTree, and the calling test carries
  // on.
  for (const auto& [name, data] : items) {
    // A trailing backslash marks a folder, which is made without that backslash, e.g. "TTF\\sub\\"
    // makes root\TTF\sub.
    if (name.back() == '\\') {
      ASSERT_TRUE(platform::MakeDirectory(root + "\\" + name.substr(0, name.size() - 1))) << name;
    } else {
      ASSERT_TRUE(platform::WriteFileBytes(root + "\\" + name, data)) << name;
    }
  }
}

// The names of the entries behind the template's placeholder.
std::vector<Text> ImportedNames(ResourcePack& pack) {
  std::vector<Text> names;
  // Indices are 1-based and run up to Count() inclusive. Index 1 is the placeholder from
  // InitFromTemplate, so the imported entries start at 2.
  for (std::int32_t i = 2; i <= pack.Count(); ++i) names.push_back(pack.GetNameByIndex(i));
  return names;
}

// Off Windows each backslash becomes a slash, so std::filesystem sees the separators. On Windows
// the text is used as it stands.
std::filesystem::path SystemPath(Text path) {
#ifndef _WIN32
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
#endif
  return path;
}

// Makes a folder the current one for its lifetime.
class CurrentFolder {
 public:
  // The old folder is captured in the initializer, before the change, so the destructor can return
  // to it.
  explicit CurrentFolder(const Text& path) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(SystemPath(path));
  }
  // Restoring in the destructor also runs when an ASSERT ends the test early, so later tests start
  // from the old folder.
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  // Copying is deleted so that two objects can never both restore the same folder.
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// a.txt, TTF\x.ttf, TTF\sub\y.ttf.
void ExampleTree(const Text& root) {
  MakeTree(root, {{"a.txt", Bytes("a")},
                  {"TTF\\", {}},
                  {"TTF\\x.ttf", Bytes("x")},
                  {"TTF\\sub\\", {}},
                  {"TTF\\sub\\y.ttf", Bytes("y")}});
}

// A fresh pack without a template refuses, and so does a seeded pack given empty text. Either way
// the text and lastName are left as they were, nothing is added, and no events are processed.
TEST(PackFolderImport, RefusalsReadNothingAndKeepTheArguments) {
  ScratchFolder folder;
  ExampleTree(folder.path());
  Text text = folder.path();
  Text lastName = "before";
  ResourcePack fresh, seeded;
  seeded.InitFromTemplate();
  EventCounter events;
  EXPECT_FALSE(fresh.AddFolder(text, &lastName));
  EXPECT_EQ(text, folder.path());
  EXPECT_EQ(lastName, "before");
  EXPECT_EQ(fresh.Count(), 0);

  Text empty;
  EXPECT_FALSE(seeded.AddFolder(empty, &lastName));
  EXPECT_EQ(empty, "");
  EXPECT_EQ(lastName, "before");
  // The 1 is the placeholder alone.
  EXPECT_EQ(seeded.Count(), 1);
  EXPECT_EQ(events.count(), 0);
}

// Without a trailing backslash the base text is cut from each path as given, so every name keeps a
// leading backslash. With one, names start at the file's own path.
TEST(PackFolderImport, WalksSubFoldersFirstAndNamesFilesRelativeToTheBase) {
  struct Case {
    bool trailingBackslash;
    std::vector<Text> names;
  } cases[] = {
      {false, {"\\TTF\\sub\\y.ttf", "\\TTF\\x.ttf", "\\a.txt"}},
      {true, {"TTF\\sub\\y.ttf", "TTF\\x.ttf", "a.txt"}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    ExampleTree(folder.path());
    Text text = folder.path() + (c.trailingBackslash ? "\\" : "");
    Text lastName = "before";
    ResourcePack pack;
    pack.InitFromTemplate();
    EXPECT_TRUE(pack.AddFolder(text, &lastName));
    // In both cases the caller's text ends with exactly one backslash after the call.
    EXPECT_EQ(text, folder.path() + "\\");
    EXPECT_EQ(ImportedNames(pack), c.names);
    // lastName receives the last file imported, a.txt, because the top folder's files come after
    // its sub-folder.
    EXPECT_EQ(lastName, c.names.back());
    EXPECT_EQ(pack.GetNameByIndex(1), "Create from Tovrin.txt");
    // The deepest file comes first at index 2, and the top folder's file comes last at index 4.
    EXPECT_EQ(pack.GetDataByIndex(2), Bytes("y"));
    EXPECT_EQ(pack.GetDataByIndex(4), Bytes("a"));
  }
}

// A name is the file's path below the folder, even where the folder's own text recurs below it.
TEST(PackFolderImport, CutsTheBaseOnlyFromTheStartOfThePath) {
  // With "data\\", the "data" inside "userdata" is not cut again. With "a" and no backslash, the
  // cut leaves a leading backslash, e.g. "a\\xa\\f.txt" gives "\\xa\\f.txt".
  const struct {
    Text base;  // relative to the current folder
    std::vector<Text> files;
    std::vector<Text> names;
  } cases[] = {
      {"data\\",
       {"data\\userdata\\config.ini", "data\\userconfig.ini"},
       {"userdata\\config.ini", "userconfig.ini"}},
      {"a\\", {"a\\xa\\f.txt"}, {"xa\\f.txt"}},
      {"a", {"a\\xa\\f.txt"}, {"\\xa\\f.txt"}},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    for (const Text& file : c.files) {
      // The parent folders are made first. Each file's content is its own path text.
      std::filesystem::create_directories(SystemPath(folder / file).parent_path());
      ASSERT_TRUE(platform::WriteFileBytes(folder / file, Bytes(file)));
    }
    // The bases are relative, so each case runs inside its scratch folder, and the old current
    // folder comes back at the end of the iteration.
    CurrentFolder inside(folder.path());
    ResourcePack pack;
    pack.InitFromTemplate();
    Text base = c.base;
    EXPECT_TRUE(pack.AddFolder(base)) << c.base;
    EXPECT_EQ(ImportedNames(pack), c.names) << c.base;
  }
}

// The folder's text as characters, to show that a name below is what its comment says.
std::u16string Wide(const Text& ansi) {
  // The first call, without a buffer, gives the unit count that sizes the string, and the second
  // call fills it. The last unit is then dropped.
  const auto units =
      platform::MultiByteToWideChar(platform::kAnsiCodePage, ansi.c_str(), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  platform::MultiByteToWideChar(platform::kAnsiCodePage, ansi.c_str(), wide.data(), units);
  wide.pop_back();
  return wide;
}

// Many two-byte characters end in the byte of a backslash. A folder whose last character is one
// still needs its backslash, or the walk searches the parent for names that begin like it.
TEST(PackFolderImport, ALastCharacterEndingInTheByteOfABackslashIsNoBackslash) {
  const struct {
    Text within;  // a folder below the scratch folder that holds the test folder, or none
    Text name;
    std::u16string wide;  // within + name as characters
  } cases[] = {
      {"", "\xA0\x49\xDF\x5C", u"\u71DF\u904B"},        // 營運
      {"\xE5\x5C", "v2 \xD5\x5C", u"\u9326v2 \u8AA0"},  // 錦\v2 誠
  };
  for (const auto& c : cases) {
    // The bytes must decode to the expected characters under the ANSI code page first, so a host
    // with another code page fails here and not in the walk.
    ASSERT_EQ(Wide(c.within + c.name), c.wide);
    for (const bool trailingBackslash : {false, true}) {
      SCOPED_TRACE(trailingBackslash ? "with backslash" : "without backslash");
      ScratchFolder scratch;
      Text parent = scratch.path();
      if (!c.within.empty()) {
        parent = scratch / c.within;
        ASSERT_TRUE(platform::MakeDirectory(parent));
      }
      // The siblings made from the folder's name plus ".v1" and ".txt" share its text as a prefix.
      // They must never show up in the result.
      MakeTree(parent, {{c.name + "\\", {}},
                        {c.name + "\\a.txt", Bytes("a")},
                        {c.name + "\\sub\\", {}},
                        {c.name + "\\sub\\b.txt", Bytes("b")},
                        {c.name + ".v1\\", {}},
                        {c.name + ".v1\\old.txt", Bytes("old")},
                        {c.name + ".txt", Bytes("beside")}});
      const Text folder = parent + "\\" + c.name;
      Text text = folder + (trailingBackslash ? "\\" : "");
      ResourcePack pack;
      pack.InitFromTemplate();
      EXPECT_TRUE(pack.AddFolder(text));
      // The caller's text gains its one backslash even though the byte before it already has a
      // backslash's value.
      EXPECT_EQ(text, folder + "\\");
      // As in the other tests, names keep a leading backslash when the base was given without one.
      EXPECT_EQ(ImportedNames(pack), trailingBackslash
                                         ? (std::vector<Text>{"sub\\b.txt", "a.txt"})
                                         : (std::vector<Text>{"\\sub\\b.txt", "\\a.txt"}));
    }
  }
}

#ifndef _WIN32
// How run.sh and the build pass the payload: an absolute path, here recurring below itself.
TEST(PackFolderImport, CutsAnAbsoluteBaseThatRecursBelowItself) {
  ScratchFolder folder;
  // The base ends in a backslash. The file sits at base + "x" + base, so the base's whole text
  // recurs inside the path, and only the leading copy may be cut.
  const Text base = folder / "pl\\";
  const Text file = base + "x" + base + "f.txt";
  std::filesystem::create_directories(SystemPath(file).parent_path());
  ASSERT_TRUE(platform::WriteFileBytes(file, Bytes("f")));
  ResourcePack pack;
  pack.InitFromTemplate();
  Text text = base;
  EXPECT_TRUE(pack.AddFolder(text));
  EXPECT_EQ(ImportedNames(pack), std::vector<Text>{"x" + base + "f.txt"});
}
#endif

// The expected 11 is 4 names in the top folder, plus 2 in each of the two sub-folders, plus the 3
// files. The count of 4 is the placeholder plus the three files.
TEST(PackFolderImport, ProcessesEventsOncePerSearchedName) {
  // "." ".." s1 s2 in the top folder, "." ".." in each sub-folder, three files.
  ScratchFolder folder;
  MakeTree(
      folder.path(),
      {{"s1\\", {}}, {"s2\\", {}}, {"f1", Bytes("1")}, {"f2", Bytes("2")}, {"f3", Bytes("3")}});
  ResourcePack pack;
  pack.InitFromTemplate();
  Text text = folder.path();
  EventCounter events;
  EXPECT_TRUE(pack.AddFolder(text));
  EXPECT_EQ(events.count(), 11);
  EXPECT_EQ(pack.Count(), 4);
}

// Names within a folder come in byte order, e.g. ".hidden" before "ro.txt", because '.' sorts
// before 'r'. An empty file still becomes lastName but adds no entry, while an empty sub-folder
// leaves lastName untouched.
TEST(PackFolderImport, ImportsEveryNonEmptyFileInByteOrder) {
  struct Case {
    const char* what;
    std::function<void(const Text&)> make;
    std::vector<Text> names;
    Text lastName;
  };
  const Case cases[] = {
      {"empty file adds nothing but is named",
       [](const Text& root) {
         MakeTree(root, {{"a.txt", Bytes("1")}, {"z.txt", {}}});
       },
       {"a.txt"},
       "z.txt"},
      {"empty sub-folder leaves the last name",
       [](const Text& root) {
         MakeTree(root, {{"e\\", {}}});
       },
       {},
       "before"},
      {"same file name in two sub-folders",
       [](const Text& root) {
         // "b" is made before "a", yet "a\\x" is imported first, so the order comes from the names
         // and not from creation.
         MakeTree(root, {{"b\\", {}}, {"a\\", {}}, {"b\\x", Bytes("2")}, {"a\\x", Bytes("1")}});
       },
       {"a\\x", "b\\x"},
       "b\\x"},
      {"hidden and read-only files",
       [](const Text& root) {
         MakeTree(root, {{"ro.txt", Bytes("r")}, {".hidden", Bytes("h")}});
         // The read-only flag does not stop the file from being read and imported.
         testing_support::MakeReadOnly(root + "\\ro.txt");
       },
       {".hidden", "ro.txt"},
       "ro.txt"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    c.make(folder.path());
    Text text = folder.path() + "\\";
    Text lastName = "before";
    ResourcePack pack;
    pack.InitFromTemplate();
    EXPECT_TRUE(pack.AddFolder(text, &lastName)) << c.what;
    EXPECT_EQ(ImportedNames(pack), c.names) << c.what;
    EXPECT_EQ(lastName, c.lastName) << c.what;
  }
}

// A missing folder still counts as success. The text gains its backslash, and only the placeholder
// remains.
TEST(PackFolderImport, MissingFolderGivesTrueAndNothing) {
  ScratchFolder folder;
  Text text = folder / "missing";
  Text lastName = "before";
  ResourcePack pack;
  pack.InitFromTemplate();
  EXPECT_TRUE(pack.AddFolder(text, &lastName));
  EXPECT_EQ(text, folder / "missing\\");
  EXPECT_EQ(lastName, "before");
  EXPECT_EQ(pack.Count(), 1);
}

// The same tree gives byte-identical images. A second AddFolder on the same pack appends the four
// names again instead of replacing them, so 8 names follow the placeholder.
TEST(PackFolderImport, SameTreeGivesTheSameImageAndTwiceAppendsTwice) {
  ScratchFolder folder;
  MakeTree(folder.path(), {{"z\\", {}},
                           {"z\\1", Bytes("1")},
                           {"m", Bytes("2")},
                           {"A\\", {}},
                           {"A\\3", Bytes("3")},
                           {"c", Bytes("4")}});
  ResourcePack first, second;
  for (ResourcePack* pack : {&first, &second}) {
    pack->InitFromTemplate();
    Text text = folder.path();
    // The result is not checked here; comparing the saved images covers it.
    pack->AddFolder(text);
  }
  EXPECT_EQ(first.SaveToBytes(), second.SaveToBytes());
  Text text = folder.path();
  EXPECT_TRUE(first.AddFolder(text));
  const auto names = ImportedNames(first);
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(std::vector<Text>(names.begin(), names.begin() + 4),
            std::vector<Text>(names.begin() + 4, names.end()));
}

// The handler clears the pack at every event, so nothing stays added and even the placeholder is
// gone. The walk still ends, and lastName is still set.
TEST(PackFolderImport, HandlerThatEmptiesThePackStopsAddingButTheWalkEnds) {
  ScratchFolder folder;
  MakeTree(folder.path(), {{"s\\", {}}, {"s\\in", Bytes("1")}, {"top", Bytes("2")}});
  ResourcePack pack;
  pack.InitFromTemplate();
  EventCounter events([&] { pack.Clear(); });
  Text text = folder.path() + "\\";
  Text lastName;
  EXPECT_TRUE(pack.AddFolder(text, &lastName));
  EXPECT_EQ(pack.Count(), 0);
  EXPECT_EQ(lastName, "top");  // the sub-folder "s" was passed over
  // The 4 events are the top folder's ".", "..", "s" and "top", with no descent into "s".
  EXPECT_EQ(events.count(), 4);
}

// The path the build takes for the installer's embedded pack.
TEST(PackFolderImport, RoundTripThroughAPackFileGivesBackTheTree) {
  ByteArray everyByte;
  // All 256 byte values, so the save and load must keep every byte.
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<std::uint8_t>(b));
  ScratchFolder source, target;
  MakeTree(source.path(), {{"Quenlo.exe", Bytes("MZ\x90")},
                           {"\xD6\xD0\xCE\xC4.txt", Bytes("chinese name")},  // 中文.txt
                           {"TTF\\", {}},
                           {"TTF\\a.ttf", everyByte},
                           {"TTF\\empty.ttf", {}},
                           {"TTF\\\xD6\xD0\xCE\xC4\\", {}},  // TTF\中文
                           {"TTF\\\xD6\xD0\xCE\xC4\\b.ttf", Bytes({0, 0, 0, 1})},
                           {"nothing\\", {}}});

  ResourcePack pack;
  ASSERT_TRUE(pack.InitFromTemplate());
  Text base = source.path() + "\\";
  ASSERT_TRUE(pack.AddFolder(base));
  // The placeholder is dropped so the pack holds only the tree's files.
  ASSERT_TRUE(pack.RemoveByIndex(1));
  const Text packFile = target / "build\\embedded.pak";
  ASSERT_TRUE(pack.SaveToFile(packFile));

  ResourcePack loaded;
  EXPECT_TRUE(loaded.LoadFromFile(packFile));
  const Text out = target / "out";
  EXPECT_TRUE(loaded.ExtractAll(out));

  const std::pair<Text, ByteArray> expected[] = {
      {"Quenlo.exe", Bytes("MZ\x90")},
      {"\xD6\xD0\xCE\xC4.txt", Bytes("chinese name")},
      {"TTF\\a.ttf", everyByte},
      {"TTF\\\xD6\xD0\xCE\xC4\\b.ttf", Bytes({0, 0, 0, 1})},
  };
  for (const auto& [name, data] : expected) {
    EXPECT_EQ(platform::ReadFileBytes(out + "\\" + name), data) << name;
  }
  // The empty file and the empty folder never became entries, so extraction makes neither.
  EXPECT_FALSE(platform::FileExists(out + "\\TTF\\empty.ttf"));
  EXPECT_FALSE(platform::FileExists(out + "\\nothing"));

  // Nothing else was written: the extracted tree imports to the same entries.
  ResourcePack again;
  again.InitFromTemplate();
  Text outBase = out + "\\";
  ASSERT_TRUE(again.AddFolder(outBase));
  again.RemoveByIndex(1);
  // Entries copies the whole lists. PrintTo in image_builder.h formats any mismatch.
  EXPECT_EQ(Entries(again), Entries(loaded));
}

#ifndef _WIN32

// The host's folder search lists names in byte order, so the same tree gives the same pack.
TEST(PackFolderImport, HostImportsInByteOrderNotCreationOrder) {
  ScratchFolder folder;
  MakeTree(folder.path(), {{"\xD6\xD0.txt", Bytes("4")},  // 中.txt
                           {"b.txt", Bytes("3")},
                           {"a.txt", Bytes("2")},
                           {"B.txt", Bytes("1")}});
  ResourcePack pack;
  pack.InitFromTemplate();
  Text text = folder.path() + "\\";
  EXPECT_TRUE(pack.AddFolder(text));
  // In byte order 'B' (0x42) comes before 'a' (0x61) and 'b'. The name with a high first byte
  // comes last, even though it was made first.
  EXPECT_EQ(ImportedNames(pack), (std::vector<Text>{"B.txt", "a.txt", "b.txt", "\xD6\xD0.txt"}));
}

// "b" cannot be read, so AddFolder returns false. "a" and "c" are still imported, and lastName
// ends at "c".
TEST(PackFolderImport, UnreadableFileFailsTheImportButTheWalkGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const Text&)> make;  // makes "b" that exists and cannot be read
  };
  const Case cases[] = {
      {"FIFO", [](const Text& path) { ASSERT_EQ(::mkfifo(SystemPath(path).c_str(), 0666), 0); }},
      {"link to nothing",
       [](const Text& path) { std::filesystem::create_symlink("gone", SystemPath(path)); }},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    MakeTree(folder.path(), {{"a", Bytes("1")}, {"c", Bytes("3")}});
    c.make(folder / "b");
    ResourcePack pack;
    pack.InitFromTemplate();
    Text text = folder.path() + "\\";
    Text lastName;
    EXPECT_FALSE(pack.AddFolder(text, &lastName)) << c.what;
    EXPECT_EQ(ImportedNames(pack), (std::vector<Text>{"a", "c"})) << c.what;
    EXPECT_EQ(lastName, "c") << c.what;
  }
}

TEST(PackFolderImport, FollowsLinksToFilesButNotToFolders) {
  ScratchFolder folder;
  MakeTree(folder.path(), {{"real\\", {}}, {"real\\f", Bytes("f")}});
  std::filesystem::create_symlink("real/f", SystemPath(folder / "file-link"));
  std::filesystem::create_directory_symlink(".", SystemPath(folder / "self"));
  std::filesystem::create_directory_symlink("..", SystemPath(folder / "real\\up"));
  ResourcePack pack;
  pack.InitFromTemplate();
  Text text = folder.path() + "\\";
  EXPECT_TRUE(pack.AddFolder(text));
  EXPECT_EQ(ImportedNames(pack), (std::vector<Text>{"real\\f", "file-link"}));
  EXPECT_EQ(pack.GetDataByName("file-link"), Bytes("f"));
}

#endif  // _WIN32

}  // namespace
