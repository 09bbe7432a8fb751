// Packs a folder tree into a pack image file, with the pack library the installer reads it with.
// Usage: make_pack <folder> <image>. Paths are the host's (UTF-8); entry names come out in the
// ANSI code page, relative to the folder, with backslashes.
//
// An installer that silently drops a file, misplaces one or cannot write one is worse than no
// installer, so the folder is checked first: every file and folder that the pack or Windows
// cannot carry as it is gets named with the rule it breaks, and nothing is written.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace {

namespace fs = std::filesystem;

// Utf8ToAnsi turns what the code page lacks into '?': such a name would not come back as written.
bool Converts(const std::string& hostPath) {
  return platform::posix::AnsiToUtf8(platform::posix::Utf8ToAnsi(hostPath)) == hostPath;
}

// One UTF-16 unit as the user sees it: '一' (U+4E00).
std::string Show(char16_t unit) {
  std::string utf8;
  if (unit < 0x80) {
    utf8 += static_cast<char>(unit);
  } else if (unit < 0x800) {
    utf8 += static_cast<char>(0xC0 | (unit >> 6));
    utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    utf8 += static_cast<char>(0xE0 | (unit >> 12));
    utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (unit & 0x3F));
  }
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
  return "'" + utf8 + "' (" + code + ")";
}

bool IsDeviceName(std::string part) {
  part = part.substr(0, part.find('.'));
  std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  });
  if (part == "CON" || part == "PRN" || part == "AUX" || part == "NUL") return true;
  return part.size() == 4 && (part.starts_with("COM") || part.starts_with("LPT")) &&
         part[3] >= '1' && part[3] <= '9';
}

// The rule that a file's name (relative to the folder, UTF-8, slashes) breaks, or "".
std::string BrokenNameRule(const std::string& relative) {
  if (!Converts(relative)) {
    return "it has characters that code page 936 lacks; the installer writes names through that "
           "code page";
  }
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    const std::string part = relative.substr(start, end - start);
    for (unsigned char c : part) {
      if (c < 0x20 ||
          std::string_view("<>:\"|?*\\").find(static_cast<char>(c)) != std::string_view::npos) {
        return c < 0x20 ? "it has a control character, which Windows does not allow in names"
                        : "it has the character '" + std::string(1, static_cast<char>(c)) +
                              "', which Windows does not allow in names";
      }
    }
    if (part.ends_with('.') || part.ends_with(' ')) {
      return "'" + part + "' ends in a dot or a space, which Windows drops from names";
    }
    if (IsDeviceName(part)) return "'" + part + "' names a device on Windows, not a file";
    start = end + 1;
  }

  // The reader finds a name's end at the first zero byte pair: a unit with a zero high byte
  // followed by one with a zero low byte ends the name early, and so does a last unit whose high
  // byte is not zero, because then only the terminator itself forms the pair.
  const platform::ByteArray bytes = pack::TextToPackName(platform::posix::HostPathToAnsi(relative));
  if (bytes.size() < 4) return "it does not convert to a name";
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
  }
  units.pop_back();  // the terminator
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

struct Refusal {
  std::string path;  // relative to the folder
  std::string rule;
};

// Everything under root that would not come out of the installer as it is, and the number of
// files that would.
std::vector<Refusal> CheckFolder(const fs::path& root, int& files) {
  std::vector<Refusal> refusals;
  std::error_code error;
  // In name order, so the report reads the same on every run.
  std::vector<fs::directory_entry> items;
  for (auto it = fs::recursive_directory_iterator(root, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    items.push_back(*it);
  }
  if (error) refusals.push_back({"", "it cannot be listed: " + error.message()});
  std::sort(items.begin(), items.end());

  std::map<std::string, std::string> byFoldedName;  // Windows compares names without case
  for (const fs::directory_entry& item : items) {
    const fs::path& path = item.path();
    const std::string relative = path.lexically_relative(root).generic_string();
    const auto refuse = [&](std::string rule) { refusals.push_back({relative, std::move(rule)}); };

    if (item.is_symlink() && fs::is_directory(path, error)) {
      refuse("a link to a folder, which the packer does not follow; copy the folder in instead");
      continue;
    }
    if (item.is_directory()) {
      if (fs::is_empty(path, error)) {
        refuse(
            "an empty folder; the pack carries folders only through the files in them, so it "
            "would not be made");
      }
      continue;
    }
    if (!item.is_regular_file()) {
      refuse(item.is_symlink() ? "a link to nothing" : "not a regular file");
      continue;
    }
    ++files;
    if (std::string rule = BrokenNameRule(relative); !rule.empty()) {
      refuse(std::move(rule));
      continue;
    }
    if (!std::ifstream(path, std::ios::binary)) {
      refuse("it cannot be read");
      continue;
    }
    if (item.file_size(error) == 0) {
      refuse("an empty file; the pack does not take empty files, so it would not be installed");
      continue;
    }
    std::string folded = relative;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
      return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (const auto [other, added] = byFoldedName.emplace(folded, relative); !added) {
      refuse("it differs from " + other->second +
             " only in letter case; Windows would keep one file for both");
    }
  }
  std::stable_sort(refusals.begin(), refusals.end(),
                   [](const Refusal& a, const Refusal& b) { return a.path < b.path; });
  return refusals;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pack <folder> <image>\n");
    return 2;
  }
  const std::string folderArg = argv[1];
  const std::string imageArg = argv[2];
  for (const std::string& path : {folderArg, imageArg}) {
    if (!Converts(path)) {
      std::fprintf(stderr, "make_pack: %s: the path has characters that code page 936 lacks\n",
                   path.c_str());
      return 1;
    }
  }
  std::error_code error;
  if (!fs::is_directory(folderArg, error)) {
    std::fprintf(stderr, "make_pack: %s: %s\n", folderArg.c_str(),
                 fs::exists(folderArg, error) ? "not a folder" : "no such folder");
    return 1;
  }
  int files = 0;
  const std::vector<Refusal> refusals = CheckFolder(folderArg, files);
  std::string folderShown = folderArg;
  if (!folderShown.ends_with('/')) folderShown += '/';
  for (const Refusal& refusal : refusals) {
    std::fprintf(stderr, "make_pack: %s%s: %s\n", folderShown.c_str(), refusal.path.c_str(),
                 refusal.rule.c_str());
  }
  if (files == 0) {
    std::fprintf(stderr, "make_pack: %s holds no files; an installer needs at least one\n",
                 folderArg.c_str());
    return 1;
  }
  if (!refusals.empty()) {
    std::fprintf(stderr, "make_pack: nothing written: %zu name(s) under %s cannot be installed\n",
                 refusals.size(), folderArg.c_str());
    return 1;
  }

  // The base ends in a backslash, so entry names start below the folder, not with a backslash.
  platform::Text base = platform::posix::HostPathToAnsi(folderArg);
  if (base.empty() || base.back() != '\\') base += '\\';

  pack::ResourcePack pack;
  // The folder import appends to a pack that has entries; the template's placeholder is that
  // first entry, and it goes again once the folder is in.
  if (!pack.InitFromTemplate()) return 1;
  if (!pack.AddFolder(base)) {
    std::fprintf(stderr, "make_pack: cannot read every file below %s\n", folderArg.c_str());
    return 1;
  }
  if (!pack.RemoveByIndex(1)) return 1;
  const platform::Text image = platform::posix::HostPathToAnsi(imageArg);
  if (!pack.SaveToFile(image)) {
    std::fprintf(stderr, "make_pack: %s: cannot write the image\n", imageArg.c_str());
    return 1;
  }

  // The checks above should leave nothing to catch here; an image that does not read back as
  // written is refused all the same rather than shipped.
  pack::ResourcePack check;
  check.LoadFromFile(image);
  std::vector<pack::PackEntry> written, read;
  pack.GetEntries(written);
  check.GetEntries(read);
  const auto differs =
      std::mismatch(written.begin(), written.end(), read.begin(), read.end()).first;
  if (differs != written.end() || read.size() != written.size()) {
    const std::string name = differs != written.end()
                                 ? platform::posix::AnsiToUtf8(pack::PackNameToText(differs->name))
                                 : "an entry";
    std::fprintf(stderr, "make_pack: %s: %s does not read back as written; nothing shipped\n",
                 imageArg.c_str(), name.c_str());
    std::remove(imageArg.c_str());
    return 1;
  }
  return 0;
}
