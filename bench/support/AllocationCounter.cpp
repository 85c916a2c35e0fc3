/*
 * Replaces the global operator new and delete with forms over malloc and free, counting each
 * request in a variable of the calling thread, so no lock is needed.
 */
#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t t_allocations = 0;

void* Allocate(std::size_t size) {
  // Counted once per request, before any retry, even if it fails.
  ++t_allocations;
  // malloc may answer null for zero bytes, which would look like exhausted memory.
  if (size == 0) size = 1;
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    // The handler may free memory, so the loop tries again; it ends by success or an exception.
    handler();
  }
}

}  // namespace

namespace allocationcounter {

std::size_t ThreadAllocations() { return t_allocations; }

}  // namespace allocationcounter

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
