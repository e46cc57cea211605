// The unit suites' operator new: malloc's, counted, so that a test can tell
// that a step of the program allocates nothing. The sized, aligned and
// array forms of the standard library all come here or to malloc alike;
// tests/support/delete_by_free.cpp gives the blocks back.
#include "unit/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};

void* counted(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

namespace testing_support {

std::size_t allocationsSoFar() noexcept {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace testing_support

void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
