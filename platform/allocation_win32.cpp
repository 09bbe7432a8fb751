// A failed allocation anywhere in the program ends in the fatal error, with the number of bytes
// asked for. The C++ allocation functions are replaced here; malloc, calloc and realloc, which
// libpng, giflib and the run time's own code call, come here through the linker's --wrap, which
// the platform_allocation target hands to every program that links it.

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "platform/fatal_error.h"

extern "C" {

void* __real_malloc(std::size_t bytes);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t bytes);

void* __wrap_malloc(std::size_t bytes) {
  void* block = __real_malloc(bytes);
  if (block == nullptr && bytes != 0) platform::FatalOutOfMemory(bytes);
  return block;
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
  void* block = __real_calloc(count, size);
  if (block == nullptr && count != 0 && size != 0) {
    platform::FatalOutOfMemory(std::uint64_t{count} * size);
  }
  return block;
}

// A size of 0 frees the block, and null is then no failure.
void* __wrap_realloc(void* block, std::size_t bytes) {
  void* moved = __real_realloc(block, bytes);
  if (moved == nullptr && bytes != 0) platform::FatalOutOfMemory(bytes);
  return moved;
}

}  // extern "C"

namespace {

void* Allocate(std::size_t bytes) {
  void* block = std::malloc(bytes != 0 ? bytes : 1);
  if (block == nullptr) platform::FatalOutOfMemory(bytes);
  return block;
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  void* block = _aligned_malloc(bytes != 0 ? bytes : 1, static_cast<std::size_t>(alignment));
  if (block == nullptr) platform::FatalOutOfMemory(bytes);
  return block;
}

}  // namespace

// The nothrow forms end the same way: the fatal error leaves no caller a null pointer to handle.
void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateAligned(bytes, alignment);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment,
                     const std::nothrow_t&) noexcept {
  return AllocateAligned(bytes, alignment);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  _aligned_free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  _aligned_free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  _aligned_free(block);
}
