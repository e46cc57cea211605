// operator delete for a test program whose operator new takes its memory
// from malloc (tests/unit/allocations.cpp, tests/faults/failing_new.cpp):
// every form hands the block back to free.
#include <cstdlib>
#include <new>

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
