// The program as the allocation sweep runs it: its own entry, with every
// allocation through operator new counted and the one that
// WATTCOST_FAIL_ALLOCATION names (counted from 1) refused, as malloc refuses
// a request when memory is exhausted. Descriptor 3, when open, is told which
// allocation was refused and how many there were.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

long refused = -1;  // -1 until read from the environment
long allocations = 0;

long refusedAllocation() {
  if (refused < 0) {
    const char* n = std::getenv("WATTCOST_FAIL_ALLOCATION");
    refused = n != nullptr ? std::atol(n) : 0;
  }
  return refused;
}

void note(const char* what, long n) {
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s %ld\n", what, n);
  if (length > 0) (void)!write(3, line, static_cast<std::size_t>(length));
}

// The count at the end, whether the program returns or exits.
struct Tally {
  ~Tally() { note("allocations", allocations); }
} tally;

void* allocate(std::size_t size) {
  if (size == 0) size = 1;
  bool refuse = ++allocations == refusedAllocation();
  for (;;) {
    void* p = refuse ? nullptr : std::malloc(size);
    if (p != nullptr) return p;
    if (refuse) note("refused", allocations);
    refuse = false;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* allocateOrNull(std::size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
