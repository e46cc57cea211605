// The program as the allocation sweep runs it: its own entry, with every
// allocation through operator new counted and the one that
// WATTCOST_FAIL_ALLOCATION names (counted from 1) refused, as malloc refuses
// a request when memory is exhausted. Descriptor 3, when open, is told which
// allocation was refused, how many bytes standard output had received by
// then, and how many allocations there were.
#include <sys/ioctl.h>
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

// The bytes that standard output has received: the sweep gives it a pipe that
// it reads only after the program has ended, so the bytes waiting in the pipe
// are all that the program wrote. -1 when that cannot be told.
long outputSoFar() {
  int waiting = 0;
  return ioctl(1, FIONREAD, &waiting) == 0 ? waiting : -1;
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
    if (refuse) {
      note("refused", allocations);
      note("output before it", outputSoFar());
    }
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
