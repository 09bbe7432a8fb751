/*
 * Replaces the global operator new and delete in the test binary so tests can measure heap use and
 * force allocations to fail. Each block is over-allocated by kHeader bytes that hold the requested
 * size. new adds that size to liveBytes and raises peakBytes, and delete reads it back and
 * subtracts it. AllocationLimit sets limitBytes for its lifetime and restores the maximum when
 * destroyed.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
// The maximum means no limit until an AllocationLimit is alive.
std::size_t limitBytes = std::numeric_limits<std::size_t>::max();

// Each block carries its size in front, so delete knows what to take off the count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace

void* operator new(std::size_t size) {
  // Compared against the headroom left instead of computing liveBytes + size, so a huge size
  // cannot overflow. With limit 100 and 90 live, a request of 11 throws and one of 10 succeeds.
  if (size > limitBytes - liveBytes) throw std::bad_alloc();
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  liveBytes += size;
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  // The size sits in the header, and the caller gets the address just past it; kHeader equals
  // alignof(max_align_t), so that address stays aligned.
  return block + kHeader;
}

void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  // Subtracts the size recorded by new, so the count stays right whatever size the caller passes.
  liveBytes -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

// The sized form ignores its size argument and forwards to the one that reads the header.
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace testing_support {

std::size_t LiveBytes() { return liveBytes; }
std::size_t PeakBytes() { return peakBytes; }
// Lowers the peak to the current live bytes, so later PeakBytes values measure growth from this
// point.
void ResetPeak() { peakBytes = liveBytes; }
AllocationLimit::AllocationLimit(std::size_t limit) { limitBytes = limit; }
AllocationLimit::~AllocationLimit() { limitBytes = std::numeric_limits<std::size_t>::max(); }

}  // namespace testing_support
