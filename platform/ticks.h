#pragma once
// Waits measured on the system's 32-bit millisecond tick count.

#include <cstdint>

namespace platform {

// Ticks left of a wait of `duration` ticks that began at tick `start`, as seen at tick `now`;
// 0 once more than `duration` ticks have passed. Counted as elapsed ticks, because the tick
// count starts again from 0 after 49.7 days and a deadline near its top would never be passed.
constexpr std::uint32_t TicksLeft(std::uint32_t start, std::uint32_t now, std::uint32_t duration) {
  const std::uint32_t elapsed = now - start;
  return elapsed > duration ? 0 : duration - elapsed + 1;
}

}  // namespace platform
