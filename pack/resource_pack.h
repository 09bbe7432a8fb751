#pragma once
// The resource pack: an ordered list of named byte entries, its byte image, and its files.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace pack {

using platform::ByteArray;
using platform::ByteView;
using platform::Text;

struct PackEntry {
  ByteArray name;         // UTF-16LE units and a zero unit, as stored
  std::int32_t size = 0;  // the recorded size; need not equal data.size()
  ByteArray data;

  bool operator==(const PackEntry&) const = default;
};

// Indices are 1-based; -1 means "no entry". Names are matched by their exact bytes, first match
// wins. The reader, the writer, the name and data searches and the folder import let pending
// window events run once per entry; extraction and the other operations run none.
class ResourcePack {
 public:
  ResourcePack() = default;
  virtual ~ResourcePack() = default;
  ResourcePack(const ResourcePack&) = delete;
  ResourcePack& operator=(const ResourcePack&) = delete;

  virtual void Destroy();
  virtual std::unique_ptr<ResourcePack> Clone();
  virtual bool LoadFromFile(const Text& path);
  virtual bool InitFromTemplate();
  virtual bool LoadFromBytes(ByteView image);
  virtual void Clear();
  virtual bool AppendFromBytes(ByteView image);
  virtual void GetEntries(std::vector<PackEntry>& out);
  virtual std::int32_t Count();
  virtual ByteArray GetDataByName(const Text& name);
  virtual ByteArray GetDataByIndex(std::int32_t index);
  virtual std::int32_t IndexOfName(const Text& name);
  virtual std::int32_t IndexOfData(ByteView data);
  virtual Text GetNameByIndex(std::int32_t index);
  virtual Text GetNameByData(ByteView data);
  virtual bool AddEntry(std::optional<std::int32_t> position, const Text& name, ByteView data);
  virtual bool RemoveByName(const Text& name);
  virtual bool RemoveByIndex(std::int32_t index);
  virtual ByteArray SaveToBytes();
  virtual bool SaveToFile(const Text& path);
  virtual bool AddFolder(Text& folder, Text* lastName = nullptr);
  // firstUnwritten, when given, receives the path of the first entry that was passed over or
  // could not be written, or the empty text when every entry was written.
  virtual bool ExtractAll(const Text& folder, std::int32_t* currentIndex = nullptr,
                          Text* currentName = nullptr, Text* firstUnwritten = nullptr);
  virtual bool WriteFileMakingFolders(const Text& path, ByteView bytes);
  virtual bool SetDataByName(const Text& name, ByteView data = {});
  virtual bool SetDataByIndex(std::int32_t index, ByteView data = {});

 private:
  // Index of the first entry whose name matches; optionally lets events run after each miss.
  std::int32_t FindName(const Text& name, bool processEvents);
  std::int32_t FindData(ByteView data);
  // The image, or nothing when it would not fit the format's 32-bit offsets.
  std::optional<ByteArray> BuildImage();
  // Imports one folder (ending in a backslash); false when a file could not be read.
  bool WalkFolder(const Text& folder, const Text& base, Text* lastName);

  std::vector<PackEntry> entries_;
};

// A text in code page 936 to a stored name (UTF-16LE with its zero unit); empty on failure.
ByteArray TextToPackName(const Text& text);
// A stored name back to a text in the system's ANSI code page; never reads past the name.
Text PackNameToText(ByteView name);

}  // namespace pack
