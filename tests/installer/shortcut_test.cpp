/*
 * Tests the installer's desktop-shortcut maker, its path-piece helpers and its special-folder
 * lookup. The shortcut tests call MakeDesktopShortcut, which rewrites its name argument in place
 * into the full .lnk path. They then read the written file back through a small shell-link parser,
 * where ByteReader feeds ReadShellLink. The recorded target, working folder, icon and strings are
 * compared with what was passed in. The DesktopShortcut fixture starts COM for each test, finds
 * the desktop folder and registers every expected path so TearDown deletes it. Tests that use
 * two-byte characters ending in 0x5C first assert that the ANSI code page is 936.
 */
#include "installer/shortcut.h"

#include <gtest/gtest.h>

// windows.h first: the headers after it need it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
// clang-format on

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file.h"
#include "test_support.h"

namespace {

using installer::FolderKind;
using platform::ByteArray;
using platform::ByteView;
using platform::Text;

// --- A reader of the shell-link file format, enough to see what a shortcut records. ---

constexpr std::uint32_t kLinkHeaderSize = 0x4C;
// The 16 bytes that must follow the header size, compared one at a time in ReadShellLink; any
// mismatch returns the link with valid still false.
constexpr std::array<std::uint8_t, 16> kLinkClsid = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Fixed offsets inside the 0x4C-byte header where ReadShellLink seeks before reading each 32-bit
// little-endian field.
constexpr std::size_t kFlagsOffset = 0x14;
constexpr std::size_t kIconIndexOffset = 0x38;
constexpr std::size_t kShowCommandOffset = 0x3C;

// Bits of the header's flags word. Each set bit means that section is present, and the five string
// bits are read in the fixed order of the loop in ReadShellLink.
constexpr std::uint32_t kHasLinkTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
// Selects 16-bit characters for the counted strings; without it each character is one byte.
constexpr std::uint32_t kIsUnicode = 0x80;

// Bit in the LinkInfo's own flags word; only when it is set is the local base path offset
// followed.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
// Offset of the local base path offset, counted from the start of the LinkInfo block rather than
// from the file start.
constexpr std::size_t kLocalBasePathOffsetField = 0x10;  // inside LinkInfo

// Little-endian reads; a read past the end gives zeros and marks the reader as failed.
class ByteReader {
 public:
  // The reader keeps a view of the bytes; position starts at 0 and ok_ only ever goes from true to
  // false, so one check at the end covers every read.
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t position() const { return position_; }
  // Seeking exactly to the end is allowed and leaves ok_ alone; anything beyond clamps to the end
  // and fails.
  void seek(std::size_t position) {
    if (position > bytes_.size()) ok_ = false;
    position_ = position > bytes_.size() ? bytes_.size() : position;
  }
  // Compares against the bytes remaining instead of adding to position_, so even a huge 64-bit
  // count cannot wrap around.
  void skip(std::uint64_t count) {
    if (count > bytes_.size() - position_) {
      ok_ = false;
      position_ = bytes_.size();
    } else {
      position_ += static_cast<std::size_t>(count);
    }
  }
  // Assembles the value from the highest byte down. For bytes 4C 00 00 00 and width 4, the loop
  // visits indexes 3, 2, 1, 0 and yields 0x4C. Widths above 4 would shift bytes out of the 32-bit
  // result.
  std::uint32_t unsignedLe(int width) {
    if (static_cast<std::size_t>(width) > bytes_.size() - position_) {
      ok_ = false;
      position_ = bytes_.size();
      return 0;
    }
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes_[position_ + i];
    position_ += static_cast<std::size_t>(width);
    return value;
  }
  std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedLe(2)); }
  std::uint32_t u32() { return unsignedLe(4); }
  // Zero-terminated bytes from the current position, not past `end`.
  Text cString(std::size_t end) {
    // Stops on the zero byte without consuming it; callers here reposition afterwards, so the
    // terminator's position does not matter.
    Text out;
    // Clamps the bound so a LinkInfo size pointing past the file cannot make the loop index out of
    // range.
    end = end > bytes_.size() ? bytes_.size() : end;
    while (position_ < end && bytes_[position_] != 0) out += static_cast<char>(bytes_[position_++]);
    // Reaching the bound means no terminator was found inside it, so the string counts as a failed
    // read.
    if (position_ >= end) ok_ = false;
    return out;
  }
  // `count` characters of the string data, wide ones turned into ANSI texts. Some writers
  // count a terminating zero as well; it is not part of the string.
  Text countedString(std::uint16_t count, bool unicode) {
    // ANSI strings take one byte per character through unsignedLe(1), which also marks failure on
    // a short file.
    if (!unicode) {
      Text out;
      for (std::uint16_t i = 0; i < count; ++i) out += static_cast<char>(unsignedLe(1));
      while (!out.empty() && out.back() == '\0') out.pop_back();
      return out;
    }
    std::wstring wide;
    // Each 16-bit unit becomes one wchar_t; trailing zero units are trimmed on the next line.
    for (std::uint16_t i = 0; i < count; ++i) wide += static_cast<wchar_t>(u16());
    while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    // Returns early so the conversion below is never asked to convert zero characters.
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // The first call, with no output buffer, only measures the byte count. The second call fills a
    // string of exactly that size. CP_ACP makes the result depend on the running code page, which
    // is why expected texts are written as code page 936 bytes.
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    Text out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
  }

 private:
  ByteView bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

// Holds the parsed fields. An optional stays empty when its flag is absent, so tests can tell an
// absent string from an empty one by value_or("").
struct ShellLink {
  // Set only at the end, from the reader's state, after every section has been read without
  // overrunning the data.
  bool valid = false;
  std::uint32_t flags = 0;
  std::int32_t iconIndex = 0;
  std::uint32_t showCommand = 0;
  std::optional<Text> localBasePath;
  std::optional<Text> description, relativePath, workingDir, arguments, iconLocation;
};

// Checks the header size and the 16 fixed bytes, then reads flags, icon index and show command
// from their offsets. It skips the ID list and reads the LinkInfo local path, then reads the
// counted strings that the flags announce. The sections are walked in file order, so a skipped
// size that is wrong shifts every later read.
ShellLink ReadShellLink(ByteView bytes) {
  ShellLink link;
  ByteReader reader(bytes);
  // A file that is too short reads as 0 here and also returns with valid false.
  if (reader.u32() != kLinkHeaderSize) return link;
  for (std::uint8_t expected : kLinkClsid) {
    if (reader.unsignedLe(1) != expected) return link;
  }
  reader.seek(kFlagsOffset);
  link.flags = reader.u32();
  reader.seek(kIconIndexOffset);
  // The icon index is stored unsigned and reinterpreted as signed, so 0xFFFFFFFF becomes -1.
  link.iconIndex = static_cast<std::int32_t>(reader.u32());
  reader.seek(kShowCommandOffset);
  link.showCommand = reader.u32();
  // The optional sections begin immediately after the fixed header.
  reader.seek(kLinkHeaderSize);

  // The ID list starts with its own 16-bit size, which is skipped as a whole without parsing.
  if (link.flags & kHasLinkTargetIdList) reader.skip(reader.u16());
  if (link.flags & kHasLinkInfo) {
    // LinkInfo offsets are relative to this start, and the block's first u32 is its total size
    // including itself.
    const std::size_t start = reader.position();
    const std::uint32_t size = reader.u32();
    reader.skip(4);  // header size
    const std::uint32_t infoFlags = reader.u32();
    if (infoFlags & kVolumeIdAndLocalBasePath) {
      reader.seek(start + kLocalBasePathOffsetField);
      const std::uint32_t offset = reader.u32();
      // For example, with start 0x4C and a stored offset 0x1C, the path is read from 0x68 up to
      // the first zero before start + size.
      reader.seek(start + offset);
      link.localBasePath = reader.cString(start + size);
    }
    // Returns to the block start and skips its full size, so the strings that follow are found
    // however much of LinkInfo was actually read.
    reader.seek(start);
    reader.skip(size);
  }
  const bool unicode = (link.flags & kIsUnicode) != 0;
  // Each string is a 16-bit character count followed by the characters. The pairs map flag bits to
  // members through pointers to members in the order they appear in the file.
  for (auto [flag, field] : {std::pair{kHasName, &ShellLink::description},
                             std::pair{kHasRelativePath, &ShellLink::relativePath},
                             std::pair{kHasWorkingDir, &ShellLink::workingDir},
                             std::pair{kHasArguments, &ShellLink::arguments},
                             std::pair{kHasIconLocation, &ShellLink::iconLocation}}) {
    if (link.flags & flag) link.*field = reader.countedString(reader.u16(), unicode);
  }
  // One failed read anywhere, including a string cut short by the file's end, makes the whole link
  // invalid.
  link.valid = reader.ok();
  return link;
}

// Reads the file's bytes and parses them; a file that does not begin with a link header yields
// valid false.
ShellLink ReadShellLinkFile(const Text& path) {
  const ByteArray bytes = platform::ReadFileBytes(path);
  return ReadShellLink(bytes);
}

// --- Fixture: COM on the test thread, and shortcuts removed afterwards. ---

class DesktopShortcut : public ::testing::Test {
 protected:
  // COM must be running on this thread before the shortcut maker creates its shell objects.
  // Desktop lookup failure stops the test before any shortcut is made.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // SpecialFolderPath ends in one backslash, as the special-folder test checks, so onDesktop can
    // append a bare file name.
    desktop_ = installer::SpecialFolderPath(FolderKind::Desktop);
    ASSERT_FALSE(desktop_.empty());
    ASSERT_TRUE(platform::PathIsDirectory(desktop_));
  }
  void TearDown() override {
    // Removes every registered path, including ones never written or already removed; COM is shut
    // down only after the files are gone.
    for (const Text& path : made_) platform::RemoveFile(path);
    CoUninitialize();
  }
  // The path the call is expected to leave; removed at the end of the test.
  Text onDesktop(const Text& file) {
    // Registers the path before the call under test, so cleanup happens even when a later
    // assertion ends the test.
    made_.push_back(desktop_ + file);
    return made_.back();
  }
  // Leaves a stale file where the shortcut goes.
  void putStaleFile(const Text& path) {
    // A failed ASSERT here returns only from this helper, and the test body then continues.
    ASSERT_TRUE(platform::WriteFileBytes(path, testing_support::Bytes("stale")));
  }

  Text desktop_;
  std::vector<Text> made_;
};

TEST_F(DesktopShortcut, InstallCallRecordsTargetWorkingFolderAndIcon) {
  // A stale non-link file is put at the destination first to show the call replaces it rather than
  // failing or writing beside it.
  const Text expectedPath = onDesktop("Quenlo.lnk");
  putStaleFile(expectedPath);
  Text name = "Quenlo";

  // name is both input and output: it goes in as "Quenlo" and must come back as the desktop path
  // with .lnk added.
  EXPECT_TRUE(installer::MakeDesktopShortcut(name, "D:\\Quenlo\\Quenlo.exe"));

  EXPECT_EQ(name, expectedPath);
  const ShellLink link = ReadShellLinkFile(expectedPath);
  ASSERT_TRUE(link.valid);
  ASSERT_TRUE(link.flags & kHasLinkInfo);
  EXPECT_EQ(link.localBasePath, "D:\\Quenlo\\Quenlo.exe");
  // The working folder is the target's folder with its trailing backslash: "D:\Quenlo\Quenlo.exe"
  // gives "D:\Quenlo\".
  EXPECT_EQ(link.workingDir, "D:\\Quenlo\\");
  // With no icon argument the icon location defaults to the target itself, at index 0.
  EXPECT_EQ(link.iconLocation, "D:\\Quenlo\\Quenlo.exe");
  EXPECT_EQ(link.iconIndex, 0);
  // value_or("") accepts both an absent string and an empty one, since either means nothing was
  // set.
  EXPECT_EQ(link.description.value_or(""), "");
  EXPECT_EQ(link.arguments.value_or(""), "");
}

TEST_F(DesktopShortcut, OptionalValuesReachTheShortcut) {
  Text name = "Quenlo options";
  // The hot key write may fail (it does under Wine); the shortcut is saved all the same.
  EXPECT_TRUE(installer::MakeDesktopShortcut(name, "D:\\Quenlo\\Quenlo.exe", "/quiet -x",
                                             Text("C:\\icons\\q.ico,2"), SW_SHOWMAXIMIZED,
                                             "Starts Quenlo", "CTRL+ALT+Q"));

  // onDesktop is called after the call here, which still registers the file for removal in
  // TearDown.
  EXPECT_EQ(name, onDesktop("Quenlo options.lnk"));
  const ShellLink link = ReadShellLinkFile(name);
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.localBasePath, "D:\\Quenlo\\Quenlo.exe");
  EXPECT_EQ(link.arguments, "/quiet -x");
  EXPECT_EQ(link.description, "Starts Quenlo");
  // The icon argument "C:\icons\q.ico,2" is split at the comma into the location "C:\icons\q.ico"
  // and the index 2.
  EXPECT_EQ(link.iconLocation, "C:\\icons\\q.ico");
  EXPECT_EQ(link.iconIndex, 2);
  EXPECT_EQ(link.showCommand, static_cast<std::uint32_t>(SW_SHOWMAXIMIZED));
}

TEST_F(DesktopShortcut, NameBecomesAFileInTheDesktopFolder) {
  // The 0x81 0x5C cases below are one two-byte character only in code page 936.
  ASSERT_EQ(GetACP(), 936u) << "run under the project's Wine wrapper (code page 936)";
  struct Case {
    Text name;
    Text file;  // in the desktop folder
    bool fileWritten;
  };
  // Each case maps a name to the desktop file it should produce. A folder part is dropped, and a
  // last extension other than ".lnk" is replaced, so "Report.tar.gz" gives "Report.tar.lnk".
  // ".LNK" is kept as is. An empty name or one ending in a backslash gives ".lnk".
  const Case cases[] = {
      {"Plain", "Plain.lnk", true},
      {"C:\\Other\\Tool One.lnk", "Tool One.lnk", true},
      {"C:\\Other\\Report.tar.gz", "Report.tar.lnk", true},
      {"Caps.LNK", "Caps.LNK", true},
      // What the shell object makes of a path not ending in ".lnk" is its own business.
      {"Mid.lnk.old", "Mid.lnk.old", false},
      {"", ".lnk", true},
      {"C:\\Other\\", ".lnk", true},
      // A 5C second byte is no backslash to the search for a folder part...
      {"Tool\x81\x5C", "Tool\x81\x5C.lnk", true},
      // ...but the name's last byte alone decides whether it ends in one.
      {"C:\\Other\\Tool\x81\x5C", ".lnk", true},
  };
  // Cases share the desktop folder, and two of them produce ".lnk", so each case clears its file
  // before and after itself.
  for (const Case& c : cases) {
    SCOPED_TRACE("name: " + c.name);
    const Text expectedPath = onDesktop(c.file);
    platform::RemoveFile(expectedPath);
    Text name = c.name;
    EXPECT_TRUE(installer::MakeDesktopShortcut(name, "D:\\Quenlo\\Quenlo.exe"));
    EXPECT_EQ(name, expectedPath);
    // For "Mid.lnk.old" only the returned path is checked, not whether a readable link was written
    // there.
    if (c.fileWritten) {
      const ShellLink link = ReadShellLinkFile(expectedPath);
      EXPECT_TRUE(link.valid);
      EXPECT_EQ(link.localBasePath, "D:\\Quenlo\\Quenlo.exe");
    }
    platform::RemoveFile(expectedPath);
  }
}

TEST_F(DesktopShortcut, TargetWithFewerThanTwoPartsFailsAfterRemovingTheOldFile) {
  // Covers an empty target, a target with no folder part and a bare drive with nothing after it.
  for (const Text target : {"", "Quenlo.exe", "D:\\"}) {
    SCOPED_TRACE("target: " + target);
    const Text expectedPath = onDesktop("No target.lnk");
    // The stale file must be gone after the refused call: the old file is removed before the
    // target is checked.
    putStaleFile(expectedPath);
    Text name = "No target";
    EXPECT_FALSE(installer::MakeDesktopShortcut(name, target));
    // Even on failure the name comes back rewritten to the full desktop path.
    EXPECT_EQ(name, expectedPath);
    EXPECT_FALSE(platform::FileExists(expectedPath));
  }
}

TEST_F(DesktopShortcut, SaveThatFailsStillCountsAsMade) {
  // No file can bear this name, so the save writes nothing.
  Text name = "Bad|name";
  // The call still reports success although the save writes nothing, and the returned name is the
  // path that would have been used.
  EXPECT_TRUE(installer::MakeDesktopShortcut(name, "D:\\Quenlo\\Quenlo.exe"));
  EXPECT_EQ(name, onDesktop("Bad|name.lnk"));
  EXPECT_FALSE(platform::FileExists(name));
}

TEST_F(DesktopShortcut, WorkingFolderAndDefaultIconFollowTheTarget) {
  ASSERT_EQ(GetACP(), 936u) << "run under the project's Wine wrapper (code page 936)";
  struct Case {
    Text target;
    std::optional<Text> icon;
    Text workingDir;
    std::optional<Text> iconPath;  // nothing: no icon recorded, or an empty one
    std::int32_t iconIndex;
  };
  // Working folder and default icon per target. A target ending in a backslash drops its last
  // part, so "D:\Quenlo\Bin\" gives "D:\Quenlo\". A doubled backslash is kept. A 0x5C inside a
  // two-byte character is no separator. The targets here with no ".exe" last part get SHELL32.dll
  // at index 4. An explicit empty icon records no icon at all.
  const Case cases[] = {
      {"D:\\Quenlo\\Bin\\", std::nullopt, "D:\\Quenlo\\", "SHELL32.dll", 4},
      {"D:\\Quenlo\\\\Sub\\tool.exe", std::nullopt, "D:\\Quenlo\\\\Sub\\",
       "D:\\Quenlo\\\\Sub\\tool.exe", 0},
      {"D:\\My.Folder\\tool", std::nullopt, "D:\\My.Folder\\", "SHELL32.dll", 4},
      {"D:\\Quenlo\\\x81\x5C.exe", std::nullopt, "D:\\Quenlo\\", "D:\\Quenlo\\\x81\x5C.exe", 0},
      {"D:\\Quenlo\\Quenlo.exe", Text(), "D:\\Quenlo\\", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("target: " + c.target);
    Text name = "Target case";
    const Text expectedPath = onDesktop("Target case.lnk");
    // Arguments are left at {} and the icon comes from the case, where std::nullopt means the
    // default icon is used.
    EXPECT_TRUE(installer::MakeDesktopShortcut(name, c.target, {}, c.icon));
    const ShellLink link = ReadShellLinkFile(expectedPath);
    ASSERT_TRUE(link.valid);
    EXPECT_EQ(link.workingDir, c.workingDir);
    // Absent iconPath means the empty-icon case, where only an absent or empty location is
    // accepted.
    if (c.iconPath) {
      EXPECT_EQ(link.iconLocation, c.iconPath);
      EXPECT_EQ(link.iconIndex, c.iconIndex);
    } else {
      EXPECT_EQ(link.iconLocation.value_or(""), "");
    }
    platform::RemoveFile(expectedPath);
  }
}

TEST_F(DesktopShortcut, UncTargetKeepsItsLeadingBackslashes) {
  Text name = "Share";
  const Text expectedPath = onDesktop("Share.lnk");
  // The two leading backslashes of a UNC path must survive the working-folder cut: only the last
  // part is removed.
  EXPECT_TRUE(installer::MakeDesktopShortcut(name, "\\\\server\\share\\app.exe"));
  const ShellLink link = ReadShellLinkFile(expectedPath);
  ASSERT_TRUE(link.valid);
  EXPECT_EQ(link.workingDir, "\\\\server\\share\\");
}

// --- Path pieces and folders ---

TEST(PathPieces, FileNameAndExtension) {
  // The last two cases depend on 0x81 0x5C being one two-byte character, which only holds under
  // code page 936.
  ASSERT_EQ(GetACP(), 936u) << "run under the project's Wine wrapper (code page 936)";
  struct Case {
    Text path;
    Text name, nameWithExtension, extension;
  };
  // FileNameOfPath drops the folder part and, unless asked to keep it, the last extension. A dot
  // in a folder name ("my.dir") is no extension, and a path ending in a backslash yields empty
  // results.
  const Case cases[] = {
      {"C:\\dir\\name.tar.gz", "name.tar", "name.tar.gz", ".gz"},
      {"C:\\dir\\", "", "", ""},
      {"readme.txt", "readme", "readme.txt", ".txt"},
      {"", "", "", ""},
      {"C:\\my.dir\\file", "file", "file", ""},
      {"C:\\dir\\a\x81\x5C.txt", "a\x81\x5C", "a\x81\x5C.txt", ".txt"},
      // The last byte alone decides: a 5C second byte ends the name like a backslash.
      {"C:\\dir\\a\x81\x5C", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("path: " + c.path);
    EXPECT_EQ(installer::FileNameOfPath(c.path), c.name);
    EXPECT_EQ(installer::FileNameOfPath(c.path, true), c.nameWithExtension);
    EXPECT_EQ(installer::ExtensionOfPath(c.path), c.extension);
  }
}

// What the system call for a folder gives, with one backslash at the end.
Text SystemAnswer(std::int32_t kind) {
  // One spare byte past MAX_PATH keeps the buffer zero-terminated even if a call fills MAX_PATH
  // characters.
  char buffer[MAX_PATH + 1] = {};
  bool ok;
  // Kinds 9, 10 and 11 have their own system calls. Every other kind indexes the CSIDL table,
  // whose zero slots at 0 and 9 to 11 only keep the indexes lined up with kind numbers.
  switch (kind) {
    case 9:
      ok = GetWindowsDirectoryA(buffer, MAX_PATH) > 0;
      break;
    case 10:
      ok = GetSystemDirectoryA(buffer, MAX_PATH) > 0;
      break;
    case 11:
      // The temp path usually ends in a backslash already; the check below adds one only when
      // missing.
      ok = GetTempPathA(MAX_PATH, buffer) > 0;
      break;
    default: {
      static constexpr int kConstants[] = {0,
                                           CSIDL_PERSONAL,
                                           CSIDL_FAVORITES,
                                           CSIDL_DESKTOPDIRECTORY,
                                           CSIDL_FONTS,
                                           CSIDL_STARTMENU,
                                           CSIDL_PROGRAMS,
                                           CSIDL_STARTUP,
                                           CSIDL_APPDATA,
                                           0,
                                           0,
                                           0,
                                           CSIDL_INTERNET_CACHE};
      ok = SHGetSpecialFolderPathA(nullptr, buffer, kConstants[kind], FALSE) != FALSE;
    }
  }
  // A failed lookup answers empty, which is what SpecialFolderPath must return for a folder the
  // system lacks.
  if (!ok) return {};
  Text path = buffer;
  if (path.back() != '\\') path += '\\';
  return path;
}

TEST(SpecialFolders, EveryKindGivesItsFolderWithOneTrailingBackslash) {
  // Kinds 1 to 12 are each compared with the system's own answer for the same folder.
  for (std::int32_t kind = 1; kind <= 12; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    const Text path = installer::SpecialFolderPath(kind);
    EXPECT_EQ(path, SystemAnswer(kind));
    // A path ending in exactly one backslash: last character '\' and the one before it not '\'.
    if (!path.empty()) {
      EXPECT_EQ(path.back(), '\\');
      EXPECT_NE(path[path.size() - 2], '\\');
    }
  }
  // Folders that every system has.
  for (FolderKind kind : {FolderKind::Desktop, FolderKind::MyDocuments, FolderKind::AppData,
                          FolderKind::WindowsDir, FolderKind::SystemDir, FolderKind::TempDir}) {
    // These kinds must resolve to something on every system, so an empty answer fails outright.
    EXPECT_FALSE(installer::SpecialFolderPath(kind).empty()) << static_cast<int>(kind);
  }
}

TEST(SpecialFolders, ZeroAndOmittedMeanDesktopAndOthersNameNothing) {
  const Text desktop = installer::SpecialFolderPath(FolderKind::Desktop);
  // Kind 0 and the default argument both mean the desktop.
  EXPECT_EQ(installer::SpecialFolderPath(0), desktop);
  EXPECT_EQ(installer::SpecialFolderPath(), desktop);
  // Values outside 0 to 12, negative or very large, give an empty path rather than any folder.
  for (std::int32_t kind : {13, -1, 16, 0x7FFFFFFF}) {
    EXPECT_EQ(installer::SpecialFolderPath(kind), "") << kind;
  }
}

}  // namespace
