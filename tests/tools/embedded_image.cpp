// embedded_image <installer.exe> <image> <folder>: checks that the installer carries the image
// byte for byte and writes the image's entries below folder, so that a test can compare them
// with a payload without running the installer.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace {

std::string ReadWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: embedded_image <installer.exe> <image> <folder>\n");
    return 2;
  }
  const std::string installer = ReadWhole(argv[1]);
  const std::string image = ReadWhole(argv[2]);
  if (image.empty()) {
    std::fprintf(stderr, "embedded_image: %s: no image\n", argv[2]);
    return 1;
  }
  const auto found = std::search(installer.begin(), installer.end(),
                                 std::boyer_moore_horspool_searcher(image.begin(), image.end()));
  if (found == installer.end()) {
    std::fprintf(stderr, "embedded_image: %s does not carry %s\n", argv[1], argv[2]);
    return 1;
  }
  pack::ResourcePack pack;
  if (!pack.LoadFromBytes(
          platform::ByteView(reinterpret_cast<const std::uint8_t*>(image.data()), image.size()))) {
    std::fprintf(stderr, "embedded_image: %s does not load\n", argv[2]);
    return 1;
  }
  std::filesystem::create_directories(argv[3]);
  if (!pack.ExtractAll(platform::posix::HostPathToAnsi(argv[3]))) {
    std::fprintf(stderr, "embedded_image: cannot write every entry below %s\n", argv[3]);
    return 1;
  }
  return 0;
}
