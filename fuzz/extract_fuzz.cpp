// Fuzz target for extraction and folder import. The entries are written below a target folder
// that holds links to places outside it; nothing may be created or changed outside the target,
// the result is false whenever an entry's file was not written, and importing the target back
// gives exactly the non-empty files that a walk of it finds.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"
#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace {

namespace fs = std::filesystem;
using platform::ByteArray;
using platform::Text;

Text ToText(const fs::path& path) {
  Text text = platform::posix::Utf8ToAnsi(path.string());
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

fs::path ToSystem(const Text& text) {
  std::string path = platform::posix::AnsiToUtf8(text);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// root/outside is outside the target; root/a/b/target is the target. Removed at exit.
struct Scene {
  Scene()
      : root(fs::temp_directory_path() / ("quenlo-extract-fuzz-" + std::to_string(::getpid()))),
        target(root / "a" / "b" / "target"),
        targetText(ToText(target)) {}
  ~Scene() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const fs::path root, target;
  const Text targetText;  // the target as an ANSI text with backslashes
};

ByteArray ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return ByteArray((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

// Everything below root, links not followed, the target's content left out; files with content.
std::map<std::string, std::string> OutsideOfTarget(const Scene& scene) {
  std::map<std::string, std::string> seen;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(scene.root, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    if (path.parent_path() == scene.target) {
      it.disable_recursion_pending();
      continue;
    }
    std::string what;
    if (it->is_symlink()) {
      what = "link to " + fs::read_symlink(path).string();
    } else if (it->is_directory()) {
      what = "folder";
    } else {
      const ByteArray content = ReadWhole(path);
      what = "file " + std::string(content.begin(), content.end());
    }
    seen[path.lexically_relative(scene.root).string()] = what;
  }
  return seen;
}

void MakeScene(const Scene& scene) {
  std::error_code ignored;
  fs::remove_all(scene.root, ignored);
  fs::create_directories(scene.root / "outside");
  fs::create_directories(scene.target / "real");
  std::ofstream(scene.root / "outside" / "kept.txt") << "kept";
  const fs::path outside = "../../../outside";
  fs::create_directory_symlink(outside, scene.target / "sub");
  fs::create_directory_symlink("../../..", scene.target / "real" / "up");
  fs::create_symlink(outside / "kept.txt", scene.target / "file-link");
  fs::create_symlink(outside / "made-through-a-link.txt", scene.target / "dangling");
  fs::create_directory_symlink(outside, scene.target / "\xE2\x82\xAC");  // €, byte 80 in ANSI
}

// The non-empty files below the target, as a walk finds them that follows links to files but
// not to folders, named as an import of the target names them; and whether one could not be read.
struct Walked {
  std::multimap<Text, ByteArray> files;
  bool unreadable = false;
};

Walked FilesBelowTarget(const Scene& scene) {
  Walked walked;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(scene.target, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory()) continue;  // a link to a folder is neither entered nor a file
    if (!it->is_regular_file()) {
      walked.unreadable = true;  // a link to nothing
      continue;
    }
    ByteArray content = ReadWhole(it->path());
    if (content.empty()) continue;
    walked.files.emplace("\\" + ToText(it->path().lexically_relative(scene.target)),
                         std::move(content));
  }
  return walked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scene& scene = TheScene();
  MakeScene(scene);
  const auto outsideBefore = OutsideOfTarget(scene);

  fuzz::Input input(data, size);
  pack::ResourcePack pack;
  pack.InitFromTemplate();
  while (!input.empty() && pack.Count() <= 12) {
    const Text name = input.Text(input.Byte() % 48);
    const ByteArray content = input.Bytes(input.Byte() % 8);
    // Data is added non-empty and then set, which may make it empty.
    if (pack.AddEntry(std::nullopt, name, ByteArray{1})) pack.SetDataByIndex(pack.Count(), content);
  }
  if (pack.Count() > 1) pack.RemoveByIndex(1);
  std::vector<pack::PackEntry> entries;
  pack.GetEntries(entries);

  std::int32_t index = 0;
  Text lastName, firstUnwritten = "unset";
  const bool written = pack.ExtractAll(scene.targetText, &index, &lastName, &firstUnwritten);

  fuzz::Check(OutsideOfTarget(scene) == outsideBefore, "something changed outside the target");
  fuzz::Check(written == firstUnwritten.empty(),
              "the result and the first unwritten path disagree");
  fuzz::Check(index == pack.Count() && lastName == pack::PackNameToText(entries.back().name),
              "the out-arguments do not name the last entry");
  if (written) {
    // Each entry's file holds the data of the last entry written to the same file.
    std::map<fs::path, const ByteArray*> last;
    for (const pack::PackEntry& entry : entries) {
      const fs::path path = ToSystem(scene.targetText + "\\" + pack::PackNameToText(entry.name));
      std::error_code error;
      fuzz::Check(fs::is_regular_file(path, error), "true, though an entry's file is missing");
      last[fs::canonical(path, error)] = &entry.data;
    }
    for (const auto& [path, content] : last) {
      fuzz::Check(ReadWhole(path) == *content, "true, though an entry's file was not written");
    }
  }

  // Importing the target back takes every non-empty file once, under its relative name.
  pack::ResourcePack imported;
  imported.InitFromTemplate();
  Text folder = scene.targetText;
  const bool everyFileRead = imported.AddFolder(folder);
  fuzz::Check(folder == scene.targetText + "\\", "AddFolder left the folder without its backslash");
  std::vector<pack::PackEntry> importedEntries;
  imported.GetEntries(importedEntries);
  std::multimap<Text, ByteArray> importedFiles;
  for (std::size_t i = 1; i < importedEntries.size(); ++i) {
    importedFiles.emplace(pack::PackNameToText(importedEntries[i].name), importedEntries[i].data);
  }
  const Walked walked = FilesBelowTarget(scene);
  fuzz::Check(importedFiles == walked.files, "the import differs from the files below the target");
  fuzz::Check(everyFileRead == !walked.unreadable, "AddFolder's result and the files disagree");
  return 0;
}
