#pragma once
// The two payloads the benchmarks measure, made in memory and on disk by the benchmark itself.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace bench {

using platform::ByteArray;
using platform::Text;

struct PayloadFile {
  std::string path;  // relative, UTF-8, '/' between folders
  std::size_t size;
};

struct Payload {
  std::string name;
  std::vector<PayloadFile> files;
  std::size_t DataSize() const;
};

// (a) ten files shaped like the installer's own pack: five fonts in a sub-folder, five at the top.
Payload InstallerLikePayload();
// (b) 10,000 files of 4 KiB in 100 folders.
Payload ManySmallFilesPayload();

// The bytes of file `index`: cheap, deterministic and not repetitive.
void FillContent(std::uint8_t* out, std::size_t size, std::size_t index);
// A pack image of the payload, written by the pack library; entry names are the payload's paths
// in code page 936 with backslashes, as an installer hands them over.
ByteArray MakeImage(const Payload& payload);
// Writes the payload's files below root (a UTF-8 folder that exists).
void WriteTree(const std::string& root, const Payload& payload);
// Removes a folder and everything below it; quiet when it is missing.
void RemoveTree(const std::string& systemPath);

}  // namespace bench
