// Packs a folder tree into a pack image file, with the pack library the installer reads it with.
// Usage: make_pack <folder> <image>. Paths are the host's (UTF-8); entry names come out in the
// ANSI code page, relative to the folder, with backslashes.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace {

platform::Text AnsiPath(const std::string& hostPath) {
  platform::Text path = platform::posix::Utf8ToAnsi(hostPath);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Utf8ToAnsi turns what the code page lacks into '?': such a name would not come back as written.
bool Converts(const std::string& hostPath) {
  return platform::posix::AnsiToUtf8(platform::posix::Utf8ToAnsi(hostPath)) == hostPath;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pack <folder> <image>\n");
    return 2;
  }
  const std::string folderArg = argv[1];
  const std::string imageArg = argv[2];
  if (!Converts(folderArg) || !Converts(imageArg)) {
    std::fprintf(stderr, "make_pack: a path has characters outside the ANSI code page\n");
    return 1;
  }

  // The base ends in a backslash, so entry names start below the folder, not with a backslash.
  platform::Text base = AnsiPath(folderArg);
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
  if (pack.Count() == 0) {
    std::fprintf(stderr, "make_pack: %s holds no files\n", folderArg.c_str());
    return 1;
  }
  const platform::Text image = AnsiPath(imageArg);
  if (!pack.SaveToFile(image)) {
    std::fprintf(stderr, "make_pack: cannot write %s\n", imageArg.c_str());
    return 1;
  }

  // A name that breaks the format's limit on names would be read back cut short, and every
  // record behind it misplaced: refuse such an image rather than ship it.
  pack::ResourcePack check;
  check.LoadFromFile(image);
  std::vector<pack::PackEntry> written, read;
  pack.GetEntries(written);
  check.GetEntries(read);
  const auto same = [](const pack::PackEntry& a, const pack::PackEntry& b) {
    return a.name == b.name && a.size == b.size && a.data == b.data;
  };
  if (!std::equal(written.begin(), written.end(), read.begin(), read.end(), same)) {
    std::fprintf(stderr,
                 "make_pack: a name under %s does not read back; names must end in an "
                 "ASCII character\n",
                 folderArg.c_str());
    return 1;
  }
  return 0;
}
