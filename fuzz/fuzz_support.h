#pragma once
// What the fuzz targets share: a failed check that stops the run, and a reader that takes
// small values from the input, giving zeros once it is used up.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/types.h"

namespace fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return empty() ? 0 : data_[at_++]; }
  // Up to n bytes, fewer where the input ends.
  platform::ByteArray Bytes(std::size_t n) {
    platform::ByteArray out;
    while (out.size() < n && !empty()) out.push_back(data_[at_++]);
    return out;
  }
  // A text of at most n bytes that stops before a zero byte.
  platform::Text Text(std::size_t n) {
    platform::Text out;
    for (const std::uint8_t b : Bytes(n)) {
      if (b == 0) break;
      out.push_back(static_cast<char>(b));
    }
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace fuzz
