#pragma once
// The value types every layer shares: ANSI texts and counted byte strings.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Bytes in an ANSI code page; a missing text and an empty text are the same.
using Text = std::string;
using ByteArray = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(const Text& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace platform
