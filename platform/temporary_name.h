#pragma once
// The temporary file a replacement writes beside its target. Its path is the target's followed by
// ".~" and 8 lowercase hex digits: 10 units more, and no more, because a target at the packer's
// longest path must still leave room for it within what Windows' "A" functions take.

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace platform {

inline constexpr std::size_t kTemporaryNameExtra = 10;
// Names tried before a replacement gives up: each one taken means another process or a crashed
// run left a file of that name.
inline constexpr int kTemporaryNameTries = 8;

// A number no earlier call in this process returned.
std::uint32_t NextTemporaryAttempt();
// The temporary name for that attempt; other processes start their attempts elsewhere.
Text TemporaryNameBeside(const Text& path, std::uint32_t attempt);

// Implemented by each backend.
std::uint32_t CurrentProcessId();

}  // namespace platform
