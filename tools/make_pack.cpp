// Packs a folder tree into a pack image file, with the pack library the installer reads it with.
// Usage: make_pack <folder> <image>. Paths are the host's (UTF-8); entry names come out in the
// ANSI code page, relative to the folder, with backslashes.
//
// An installer that silently drops a file, misplaces one or cannot write one is worse than no
// installer, so the folder is checked first: every file and folder that the pack or Windows
// cannot carry as it is gets named with the rule it breaks, and nothing is written.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack_format.h"
#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"
#include "tools/listing_match.h"
#include "tools/payload_limits.h"
#include "tools/payload_listing.h"
#include "tools/windows_case.h"

namespace {

namespace fs = std::filesystem;

// Utf8ToAnsi turns what the code page lacks into '?': such a name would not come back as written.
bool Converts(const std::string& hostPath) {
  return platform::posix::AnsiToUtf8(platform::posix::Utf8ToAnsi(hostPath)) == hostPath;
}

// One UTF-16 unit as the user sees it: '一' (U+4E00).
std::string Show(char16_t unit) {
  const std::string utf8 = tools::UnitToUtf8(unit);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
  return "'" + utf8 + "' (" + code + ")";
}

// Windows takes a part whose base (up to the first dot, trailing spaces dropped) is one of
// these as the device, whatever the extension: "nul .txt" is NUL, "conin$.log" the console.
bool IsDeviceName(std::string part) {
  part = part.substr(0, part.find('.'));
  part.erase(part.find_last_not_of(' ') + 1);
  std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  if (part == "CON" || part == "PRN" || part == "AUX" || part == "NUL" || part == "CONIN$" ||
      part == "CONOUT$") {
    return true;
  }
  return part.size() == 4 && (part.starts_with("COM") || part.starts_with("LPT")) &&
         part[3] >= '1' && part[3] <= '9';
}

// The components of a relative path, split at its slashes.
std::vector<std::string> PathComponents(const std::string& relative) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    parts.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Bytes of a UTF-8 name in code page 936: one for ASCII, two for anything else.
std::size_t AnsiBytes(std::string_view utf8) {
  std::size_t bytes = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) bytes += c < 0x80 ? 1 : 2;
  }
  return bytes;
}

// A name that is already a short (8.3) name, so that Windows gives it no alias of its own.
bool IsShortName(std::string_view part) {
  const std::size_t dot = part.find('.');
  const std::string_view base = part.substr(0, dot);
  const std::string_view extension = dot == part.npos ? "" : part.substr(dot + 1);
  return !base.empty() && AnsiBytes(base) <= 8 && AnsiBytes(extension) <= 3 &&
         extension.find('.') == extension.npos && part.find_first_of(" +,;=[]") == part.npos;
}

// A short name in the form Windows makes for a long one (LONGFI~1.TXT, LO1A2B~12): the part
// before the '~', or "" for any other name.
std::string_view ShortAliasStem(std::string_view part) {
  if (!IsShortName(part)) return {};
  const std::string_view base = part.substr(0, part.find('.'));
  const std::size_t tilde = base.rfind('~');
  if (tilde == base.npos || tilde == 0 || tilde + 1 == base.size() ||
      base.find_first_not_of("0123456789", tilde + 1) != base.npos) {
    return {};
  }
  return base.substr(0, tilde);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether Windows may give the long name an alias that begins with stem. Its aliases begin with
// its first two characters, spaces and dots left out, those a short name lacks made '_', in upper
// case. Other characters become themselves or '_', depending on the machine's code page.
bool MayAlias(std::string_view longName, std::string_view stem) {
  std::size_t matched = 0;
  for (const char c : longName) {
    if (matched == 2 || matched == stem.size()) break;
    if (c == ' ' || c == '.') continue;
    if (static_cast<unsigned char>(c) >= 0x80) {
      return stem[matched] == '_' || static_cast<unsigned char>(stem[matched]) >= 0x80;
    }
    const char made = std::string_view("+,;=[]").find(c) != std::string_view::npos ? '_' : c;
    if (AsciiUpper(stem[matched]) != AsciiUpper(made)) return false;
    ++matched;
  }
  return true;
}

using tools::Item;
using tools::kFile;
using tools::kFolder;
using tools::kFolderLink;
using tools::kOther;

std::string MiB(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// Facts about the whole listing that rules compare an item with.
struct Facts {
  std::map<std::u16string, std::string> byUpcasedPath;
  // A folder -> the items in it whose long names get an alias.
  std::map<std::string, std::vector<const Item*>> aliasedIn;
};

std::string LinkToFolder(const Item&, Facts&) {
  return "a link to a folder, which the packer does not follow; copy the folder in instead";
}

std::string EmptyFolder(const Item& item, Facts&) {
  return item.empty ? "an empty folder; the pack carries folders only through the files in them, "
                      "so it would not be made"
                    : "";
}

std::string NotARegularFile(const Item& item, Facts&) {
  return fs::is_symlink(item.path) ? "a link to nothing" : "not a regular file";
}

std::string TooLargeForTheFormat(const Item& item, Facts&) {
  if (item.identity.size <= static_cast<std::uint64_t>(tools::kMaxFormatBytes)) return {};
  return "it is " + std::to_string(item.identity.size) + " bytes; a pack holds files up to " +
         std::to_string(tools::kMaxFormatBytes) +
         " bytes (2 GiB less one), as its sizes are signed 32-bit numbers";
}

std::string TooLargeForTheInstaller(const Item& item, Facts&) {
  if (item.identity.size <= static_cast<std::uint64_t>(tools::kMaxFileBytes)) return {};
  return "it is " + std::to_string(item.identity.size) + " bytes (" + MiB(item.identity.size) +
         "); the installer holds each file in one block of memory, and a 32-bit process has "
         "room for one of at most " +
         std::to_string(tools::kMaxFileBytes) + " bytes (" + MiB(tools::kMaxFileBytes) +
         ") on every machine";
}

std::string EmptyFile(const Item& item, Facts&) {
  return item.identity.size == 0
             ? "an empty file; the pack does not take empty files, so it would not be installed"
             : "";
}

std::string LacksCodePage(const Item& item, Facts&) {
  return Converts(item.relative) ? ""
                                 : "it has characters that code page 936 lacks; the installer "
                                   "writes names through that code page";
}

std::string BadPart(const Item& item, Facts&) {
  for (const std::string& part : PathComponents(item.relative)) {
    for (unsigned char c : part) {
      if (c < 0x20) return "it has a control character, which Windows does not allow in names";
      if (std::string_view("<>:\"|?*\\").find(static_cast<char>(c)) != std::string_view::npos) {
        return "it has the character '" + std::string(1, static_cast<char>(c)) +
               "', which Windows does not allow in names";
      }
    }
    if (part.ends_with('.') || part.ends_with(' ')) {
      return "'" + part + "' ends in a dot or a space, which Windows drops from names";
    }
    if (IsDeviceName(part)) return "'" + part + "' names a device on Windows, not a file";
  }
  return {};
}

// The reader finds a name's end at the first zero byte pair: a unit with a zero high byte
// followed by one with a zero low byte ends the name early, and so does a last unit whose high
// byte is not zero, because then only the terminator itself forms the pair.
std::string ReadsBackCut(const Item& item, Facts&) {
  const std::u16string& units = item.units;
  if (units.empty()) return "it does not convert to a name";
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (units[i] <= 0xFF && (units[i + 1] & 0xFF) == 0) {
      const std::string before = units[i] == '\\' ? "the folder separator '\\'" : Show(units[i]);
      return "it has " + before + " directly before " + Show(units[i + 1]) +
             "; no character whose code is a multiple of 256 may follow one up to U+00FF (such "
             "as any ASCII character), or the name reads back cut short";
    }
  }
  if (units.back() > 0xFF) {
    return "it ends in " + Show(units.back()) +
           "; a name must end in a character up to U+00FF, such as any ASCII character (an "
           "extension like .txt will do), or it reads back cut short";
  }
  return {};
}

std::string PathTooLong(const Item& item, Facts&) {
  const bool file = item.kind == kFile;
  const int limit = file ? tools::kMaxFilePathUnits : tools::kMaxFolderPathUnits;
  const auto length = static_cast<int>(item.units.size()) + tools::kInstallFolderUnits;
  if (length <= limit) return {};
  const std::string limits = std::to_string(limit) + " (" +
                             std::to_string(limit - tools::kInstallFolderUnits) +
                             " below the payload folder)";
  return "its path below D:\\Quenlo\\ would be " + std::to_string(length) + " UTF-16 units; " +
         (file ? "Windows can write a file there, and replace it again over an earlier install, "
                 "only up to " +
                     limits
               : "Windows can create a folder there only up to " + limits);
}

std::string SameButCase(const Item& item, Facts& facts) {
  std::u16string upcased = item.units;
  std::transform(upcased.begin(), upcased.end(), upcased.begin(), tools::WindowsUpcase);
  const auto [other, added] = facts.byUpcasedPath.emplace(std::move(upcased), item.relative);
  if (added) return {};
  return "it differs from " + other->second +
         " only in letter case; Windows takes both for one name, so one would be lost";
}

std::string ShortAlias(const Item& item, Facts& facts) {
  const std::string_view stem = ShortAliasStem(item.name);
  if (stem.empty()) return {};
  for (const Item* other : facts.aliasedIn[item.parent]) {
    if (!MayAlias(other->name, stem)) continue;
    return "it has the form of a short (8.3) name that Windows may give to " + other->relative +
           " in the same folder; writing it would then overwrite that file";
  }
  return {};
}

std::string Unreadable(const Item& item, Facts&) {
  return std::ifstream(item.path, std::ios::binary) ? "" : "it cannot be read";
}

std::string Unlistable(const Item& item, Facts&) {
  return item.unlistable.empty() ? "" : "it cannot be listed: " + item.unlistable;
}

// Each rule refuses an item of the kinds it names with its message. Cheapest first: the first
// rule an item breaks is the one reported, and nothing is opened before the names pass.
struct Rule {
  unsigned kinds;
  std::string (*broken)(const Item&, Facts&);  // the message, or "" when kept
};
constexpr Rule kRules[] = {
    {kFolder, Unlistable},
    {kFolderLink, LinkToFolder},
    {kFolder, EmptyFolder},
    {kOther, NotARegularFile},
    {kFile, TooLargeForTheFormat},
    {kFile, TooLargeForTheInstaller},
    {kFile, EmptyFile},
    {kFile | kFolder, LacksCodePage},
    {kFile | kFolder, BadPart},
    {kFile, ReadsBackCut},
    {kFile | kFolder, PathTooLong},
    {kFile | kFolder, SameButCase},
    {kFile | kFolder, ShortAlias},
    {kFile, Unreadable},
};

struct Refusal {
  std::string path;  // relative to the folder; "" for the payload as a whole
  std::string rule;
};

// The pack image that the files make: header, a record per file, the data.
std::uintmax_t ImageBytes(const std::vector<Item>& items) {
  std::uintmax_t total = pack::format::kHeaderSize;
  for (const Item& item : items) {
    if (item.kind != kFile || item.identity.size == 0) continue;
    total += 2 * (item.units.size() + 1) + pack::format::kRecordFixedSize + item.identity.size;
  }
  return total;
}

// Everything in the listing that would not come out of the installer as it is.
std::vector<Refusal> Check(tools::Listing& listing) {
  std::vector<Refusal> refusals;
  if (!listing.rootUnlistable.empty()) {
    refusals.push_back({"", "it cannot be listed: " + listing.rootUnlistable});
  }
  for (Item& item : listing.items) item.units = tools::NameUnits(item.relative);

  Facts facts;
  for (const Item& item : listing.items) {
    if ((item.kind & (kFile | kFolder)) && !IsShortName(item.name)) {
      facts.aliasedIn[item.parent].push_back(&item);
    }
  }
  for (const Item& item : listing.items) {
    for (const Rule& rule : kRules) {
      if ((rule.kinds & item.kind) == 0) continue;
      if (std::string message = rule.broken(item, facts); !message.empty()) {
        refusals.push_back({item.relative, std::move(message)});
        break;
      }
    }
  }

  if (const std::uintmax_t total = ImageBytes(listing.items);
      total > static_cast<std::uintmax_t>(tools::kMaxImageBytes)) {
    refusals.push_back({"", "the files make a pack image of " + std::to_string(total) + " bytes (" +
                                MiB(total) + "); the installer holds at most " +
                                std::to_string(tools::kMaxImageBytes) + " bytes (" +
                                MiB(tools::kMaxImageBytes) +
                                ") in its 32-bit address space on every machine"});
  }
  std::stable_sort(refusals.begin(), refusals.end(),
                   [](const Refusal& a, const Refusal& b) { return a.path < b.path; });
  return refusals;
}

// A path as one line of a message: control characters shown as escapes.
std::string OneLine(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      shown += code;
    }
  }
  return shown;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces path with content in one step: a reader sees the old file or the new, never part.
bool WriteWhole(const fs::path& path, std::string_view content) {
  const fs::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

bool SameContent(const fs::path& path, const platform::ByteArray& bytes) {
  std::error_code error;
  if (fs::file_size(path, error) != bytes.size() || error) return false;
  const std::string old = ReadWhole(path);
  return old.size() == bytes.size() && std::memcmp(old.data(), bytes.data(), old.size()) == 0;
}

tools::Identity ToolIdentity() {
  tools::Identity tool;
  tools::IdentityOf("/proc/self/exe", tool);
  return tool;
}

int Refuse(const std::string& folderArg, const std::vector<Refusal>& refusals,
           bool noFiles = false) {
  std::string folderShown = folderArg;
  if (!folderShown.ends_with('/')) folderShown += '/';
  for (const Refusal& refusal : refusals) {
    std::fprintf(stderr, "make_pack: %s%s: %s\n", OneLine(folderShown).c_str(),
                 OneLine(refusal.path).c_str(), refusal.rule.c_str());
  }
  if (noFiles) {
    std::fprintf(stderr, "make_pack: %s holds no files; an installer needs at least one\n",
                 OneLine(folderArg).c_str());
  }
  if (!refusals.empty()) {
    std::fprintf(stderr, "make_pack: nothing written: %zu refusal(s) above for %s\n",
                 refusals.size(), OneLine(folderArg).c_str());
  }
  return 1;
}

}  // namespace

// Runs on every build. The folder's listing decides: when it is what the image was packed from,
// nothing is read or written; otherwise the folder is checked, packed, and the image replaced
// only if its bytes differ, so an unchanged payload relinks nothing.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pack <folder> <image>\n");
    return 2;
  }
  const std::string folderArg = argv[1];
  const std::string imageArg = argv[2];
  std::error_code error;
  if (!fs::is_directory(folderArg, error)) {
    std::fprintf(stderr, "make_pack: %s: %s\n", folderArg.c_str(),
                 fs::exists(folderArg, error) ? "not a folder" : "no such folder");
    return 1;
  }
  const fs::path folder = fs::absolute(folderArg);
  const fs::path image = fs::absolute(imageArg);
  const fs::path recordFile = image.string() + ".listing";
  const std::string imageName = image.filename().string();

  const std::int64_t listedAt = tools::NowNs();
  tools::Listing listing = tools::ListFolder(folder);
  const std::string record = tools::ListingRecord(ToolIdentity(), folder, listing);
  const auto files = std::count_if(listing.items.begin(), listing.items.end(),
                                   [](const Item& item) { return item.kind == kFile; });
  tools::Identity imageIdentity;
  if (tools::IdentityOf(image, imageIdentity) &&
      ReadWhole(recordFile) == record + tools::ImageLine(imageIdentity)) {
    std::printf("make_pack: %s is up to date with %s (%td files)\n", imageName.c_str(),
                folderArg.c_str(), files);
    return 0;
  }
  fs::remove(recordFile, error);

  if (const std::vector<Refusal> refusals = Check(listing); !refusals.empty() || files == 0) {
    return Refuse(folderArg, refusals, files == 0);
  }
  std::uint64_t bytes = 0;
  for (const Item& item : listing.items) bytes += item.identity.size;
  std::printf("make_pack: packing %td files (%s) from %s into %s\n", files, MiB(bytes).c_str(),
              folderArg.c_str(), imageName.c_str());
  std::fflush(stdout);

  // The walk starts in the folder itself, so the path above it never passes through the code
  // page: only the names below it must exist there. The base ends in a backslash, so entry
  // names start below the folder.
  if (::chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "make_pack: %s: cannot enter the folder\n", folderArg.c_str());
    return 1;
  }
  pack::ResourcePack pack;
  // The folder import appends to a pack that has entries; the template's placeholder is that
  // first entry, and it goes again once the folder is in.
  platform::Text base = ".\\";
  if (!pack.InitFromTemplate() || (pack.AddFolder(base), !pack.RemoveByIndex(1))) return 1;
  if (const std::vector<tools::Mismatch> mismatches = tools::CompareWithListing(pack, listing);
      !mismatches.empty()) {
    std::vector<Refusal> refusals;
    for (const tools::Mismatch& mismatch : mismatches) {
      refusals.push_back({mismatch.path, mismatch.message});
    }
    return Refuse(folderArg, refusals);
  }

  // The checks above should leave nothing to catch here; an image that does not read back as
  // written is refused all the same rather than shipped.
  const platform::ByteArray bytesOut = pack.SaveToBytes();
  {  // the copies go before the old image is read
    pack::ResourcePack check;
    check.LoadFromBytes(bytesOut);
    std::vector<pack::PackEntry> written, read;
    pack.GetEntries(written);
    check.GetEntries(read);
    const auto differs =
        std::mismatch(written.begin(), written.end(), read.begin(), read.end()).first;
    if (differs != written.end() || read.size() != written.size()) {
      const std::string name =
          differs != written.end()
              ? platform::posix::AnsiToUtf8(pack::PackNameToText(differs->name))
              : "an entry";
      std::fprintf(stderr, "make_pack: %s: %s does not read back as written; nothing written\n",
                   imageArg.c_str(), name.c_str());
      return 1;
    }
  }

  const bool same = SameContent(image, bytesOut);
  if (!same && !WriteWhole(image, std::string_view(reinterpret_cast<const char*>(bytesOut.data()),
                                                   bytesOut.size()))) {
    std::fprintf(stderr, "make_pack: %s: cannot write the image\n", imageArg.c_str());
    return 1;
  }
  // A file changed within a clock tick of its listing may change again unseen: without a record
  // the next build packs again, and replaces the image only if a byte differs.
  const bool settled =
      std::none_of(listing.items.begin(), listing.items.end(),
                   [&](const Item& item) { return tools::ChangedTooRecently(item, listedAt); });
  if (settled && tools::IdentityOf(image, imageIdentity)) {
    WriteWhole(recordFile, record + tools::ImageLine(imageIdentity));
  }
  std::printf("make_pack: %s %s\n", imageName.c_str(),
              same ? "holds these bytes already; left as it is" : "written");
  return 0;
}
