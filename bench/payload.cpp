#include "payload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace bench {
namespace {

void PutInt32(ByteArray& to, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) to.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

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
      std::snprintf(path, sizeof path, "d%02d/f%03d.bin", folder, file);
      payload.files.push_back({path, 4096});
    }
  }
  return payload;
}

void FillContent(std::uint8_t* out, std::size_t size, std::size_t index) {
  std::uint64_t state = 0x9E3779B97F4A7C15ull * (index + 1);
  for (std::size_t at = 0; at < size; at += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(out + at, &state, std::min<std::size_t>(8, size - at));
  }
}

Text AnsiPath(const std::string& utf8) {
  std::string backslashed = utf8;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  return platform::posix::Utf8ToAnsi(backslashed);
}

ByteArray MakeImage(const Payload& payload) {
  std::vector<ByteArray> names;
  std::size_t dirSize = 0;
  for (const PayloadFile& file : payload.files) {
    names.push_back(pack::TextToPackName(AnsiPath(file.path)));
    dirSize += names.back().size() + 16;
  }
  ByteArray image;
  image.reserve(36 + dirSize + payload.DataSize());
  for (char c : std::string_view("531E98204F8542F0")) image.push_back(static_cast<std::uint8_t>(c));
  for (std::uint32_t v : {static_cast<std::uint32_t>(names.size()), 36u, 0u,
                          static_cast<std::uint32_t>(dirSize), 0u}) {
    PutInt32(image, v);
  }
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    image.insert(image.end(), names[i].begin(), names[i].end());
    for (std::uint32_t v : {offset, 0u, static_cast<std::uint32_t>(payload.files[i].size), 0u}) {
      PutInt32(image, v);
    }
    offset += static_cast<std::uint32_t>(payload.files[i].size);
  }
  for (std::size_t i = 0; i < payload.files.size(); ++i) {
    const std::size_t at = image.size();
    image.resize(at + payload.files[i].size);
    FillContent(image.data() + at, payload.files[i].size, i);
  }
  return image;
}

void WriteTree(const std::string& root, const Payload& payload) {
  ByteArray content;
  for (std::size_t i = 0; i < payload.files.size(); ++i) {
    const std::filesystem::path path = std::filesystem::path(root) / payload.files[i].path;
    std::filesystem::create_directories(path.parent_path());
    content.resize(payload.files[i].size);
    FillContent(content.data(), content.size(), i);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
        ::close(fd) != 0) {
      throw std::runtime_error("cannot write " + path.string());
    }
  }
}

Text ToAnsiFolder(const std::string& systemPath) {
  Text ansi = platform::posix::Utf8ToAnsi(systemPath);
  std::replace(ansi.begin(), ansi.end(), '/', '\\');
  return ansi;
}

void RemoveTree(const std::string& systemPath) {
  std::error_code ignored;
  std::filesystem::remove_all(systemPath, ignored);
}

}  // namespace bench
