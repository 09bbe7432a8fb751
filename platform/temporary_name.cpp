#include "platform/temporary_name.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// A bijection, so distinct process ids start at distinct, well-separated values.
std::uint32_t Spread(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

}  // namespace

std::uint32_t NextTemporaryAttempt() {
  static std::atomic<std::uint32_t> next{0};
  return next++;
}

Text TemporaryNameBeside(const Text& path, std::uint32_t attempt) {
  static const std::uint32_t start = Spread(CurrentProcessId());
  char suffix[kTemporaryNameExtra + 1];
  std::snprintf(suffix, sizeof suffix, ".~%08x", static_cast<unsigned>(start + attempt));
  return path + suffix;
}

}  // namespace platform
