#include "platform/ticks.h"

#include <gtest/gtest.h>

namespace {

// Ticks start again from 0 after 49.7 days; a wait that spans the wrap lasts its time like any
// other.
TEST(TicksLeft, CountsTheWaitAcrossTheWrap) {
  constexpr std::uint32_t kTop = 0xFFFFFFFF;
  const struct {
    std::uint32_t start, now, duration, left;
  } cases[] = {
      {1000, 1000, 2000, 2001},
      {1000, 2999, 2000, 2},
      {1000, 3000, 2000, 1},  // the end is the first tick past the deadline
      {1000, 3001, 2000, 0},
      // The deadline is the top tick: the wait ends on the wrap to 0.
      {kTop - 2000, kTop - 1, 2000, 2},
      {kTop - 2000, kTop, 2000, 1},
      {kTop - 2000, 0, 2000, 0},
      {kTop - 2000, 5, 2000, 0},
      // The deadline lies past the wrap: a tick near the top is not past it.
      {kTop - 500, kTop - 100, 2000, 1601},
      {kTop - 500, kTop, 2000, 1501},
      {kTop - 500, 3, 2000, 1497},
      {kTop - 500, 1499, 2000, 1},
      {kTop - 500, 1500, 2000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::TicksLeft(c.start, c.now, c.duration), c.left)
        << "start " << c.start << ", now " << c.now << ", duration " << c.duration;
  }
}

}  // namespace
