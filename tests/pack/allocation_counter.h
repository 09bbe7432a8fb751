#pragma once
// Counts what operator new hands out in the test binary that links allocation_counter.cpp.

#include <cstddef>

namespace testing_support {

// Bytes handed out and not yet deleted.
std::size_t LiveBytes();
// The most LiveBytes has been since the last ResetPeak.
std::size_t PeakBytes();
void ResetPeak();
// While alive, an allocation that would take LiveBytes past the limit throws std::bad_alloc.
class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t limit);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace testing_support
