// fgets, counted (fgets_counts.h). The record is a fixed array: a call
// allocates nothing, for the tests that count allocations.
#include "unit/fgets_counts.h"

#include <cstddef>
#include <cstdio>

namespace {

constexpr std::size_t kKept = 64;
int counts[kKept];
std::size_t calls = 0;

}  // namespace

extern "C" char* __real_fgets(char* destination, int count, std::FILE* stream);

extern "C" char* __wrap_fgets(char* destination, int count, std::FILE* stream) {
  if (calls < kKept) counts[calls] = count;
  ++calls;
  return __real_fgets(destination, count, stream);
}

namespace testing_support {

void clearFgetsCounts() noexcept {
  calls = 0;
}

std::vector<int> fgetsCounts() {
  return std::vector<int>(counts, counts + (calls < kKept ? calls : kKept));
}

}  // namespace testing_support
