/*
 * Builds the two payloads as lists of relative paths and sizes, then gives them the same bytes in
 * two forms: a pack image written through the library (MakeImage) and a folder tree on disk
 * (WriteTree). FillContent is keyed by a file's position in the list, so both forms hold identical
 * content for each file. RemoveTree clears such trees and ignores errors.
 */
#include "payload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace bench {

// For payload b this is 10,000 × 4096 = 40,960,000 bytes.
std::size_t Payload::DataSize() const {
  std::size_t total = 0;
  for (const PayloadFile& file : files) total += file.size;
  return total;
}

Payload InstallerLikePayload() {
  return {"a",
          {{"TTF/QuenloSans.ttf", 24040},
           {"TTF/QuenloMono.ttf", 49936},
           {"TTF/标题字体.ttf", 7878078},
           {"TTF/正文字体.ttf", 7768442},
           {"TTF/Display.ttf", 7686396},
           {"skin.dll", 81299},
           {"图片.dll", 1029538},
           {"helper.exe", 619520},
           {"说明图.dll", 651969},
           {"Quenlo.exe", 3317760}}};
}

Payload ManySmallFilesPayload() {
  Payload payload{"b", {}};
  char path[32];
  for (int folder = 0; folder < 100; ++folder) {
    for (int file = 0; file < 100; ++file) {
      // Gives names such as d07/f042.bin: 12 characters, well inside the 32-byte buffer.
      std::snprintf(path, sizeof path, "d%02d/f%03d.bin", folder, file);
      payload.files.push_back({path, 4096});
    }
  }
  return payload;
}

void FillContent(std::uint8_t* out, std::size_t size, std::size_t index) {
  // Adding 1 keeps index 0 from starting at zero, which the shift-and-xor steps below would leave
  // at zero for every byte.
  std::uint64_t state = 0x9E3779B97F4A7C15ull * (index + 1);
  for (std::size_t at = 0; at < size; at += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The last step writes only what is left: a size of 10 takes 8 bytes, then 2.
    std::memcpy(out + at, &state, std::min<std::size_t>(8, size - at));
  }
}

ByteArray MakeImage(const Payload& payload) {
  // The library's own writer: a benchmark that wrote the format itself could drift from it.
  pack::ResourcePack pack;
  // The pack refuses additions while it is empty, so the template's entry goes in first and is
  // removed after the payload's entries.
  pack.InitFromTemplate();
  ByteArray content;
  for (std::size_t i = 0; i < payload.files.size(); ++i) {
    content.resize(payload.files[i].size);
    FillContent(content.data(), content.size(), i);
    pack.AddEntry(std::nullopt, platform::posix::HostPathToAnsi(payload.files[i].path), content);
  }
  pack.RemoveByIndex(1);  // the template's own entry
  return pack.SaveToBytes();
}

void WriteTree(const std::string& root, const Payload& payload) {
  ByteArray content;
  for (std::size_t i = 0; i < payload.files.size(); ++i) {
    const std::filesystem::path path = std::filesystem::path(root) / payload.files[i].path;
    std::filesystem::create_directories(path.parent_path());
    content.resize(payload.files[i].size);
    FillContent(content.data(), content.size(), i);
    // O_TRUNC lets a rerun overwrite a tree left from before.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 ||
        ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
        ::close(fd) != 0) {
      throw std::runtime_error("cannot write " + path.string());
    }
  }
}

void RemoveTree(const std::string& systemPath) {
  std::error_code ignored;
  // The error_code overload keeps a missing folder or a failed removal from throwing.
  std::filesystem::remove_all(systemPath, ignored);
}

}  // namespace bench
