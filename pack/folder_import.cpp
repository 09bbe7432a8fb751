#include "pack/resource_pack.h"
#include "platform/events.h"
#include "platform/file.h"
#include "platform/text.h"

namespace pack {

bool ResourcePack::AddFolder(Text& folder, Text* lastName) {
  if (folder.empty() || entries_.empty()) return false;
  const Text base = folder;
  // A last byte of 0x5C may be the second byte of a two-byte character; only a backslash the
  // character walk finds at the very end already ends the folder.
  if (platform::FindTextReverse(folder, "\\") != platform::TextLength(folder)) folder += "\\";
  return WalkFolder(folder, base, lastName);
}

bool ResourcePack::WalkFolder(const Text& folder, const Text& base, Text* lastName) {
  using platform::FindFilter;
  bool everyFileRead = true;
  const Text pattern = folder + "*.*";

  platform::FindState folders;
  for (Text name = platform::FindFile(folders, &pattern, FindFilter::Folders); !name.empty();) {
    if (name != "." && name != ".." && !entries_.empty()) {
      everyFileRead = WalkFolder(folder + name + "\\", base, lastName) && everyFileRead;
    }
    name = platform::FindFile(folders, nullptr, FindFilter::Folders);
    platform::ProcessEvents();
  }

  // Every folder walked starts with the base; cutting the base anywhere else would cut a name
  // whose folders happen to repeat the base's text.
  const Text namePrefix = folder.substr(base.size());
  platform::FindState files;
  for (Text file = platform::FindFile(files, &pattern, FindFilter::Files); !file.empty();) {
    const Text entryName = namePrefix + file;
    if (lastName != nullptr) *lastName = entryName;
    bool read = false;
    const ByteArray content = platform::ReadFileBytes(folder + file, &read);
    everyFileRead = everyFileRead && read;
    AddEntry(std::nullopt, entryName, content);
    file = platform::FindFile(files, nullptr, FindFilter::Files);
    platform::ProcessEvents();
  }
  return everyFileRead;
}

}  // namespace pack
