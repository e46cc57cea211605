// The counts that the unit suites' fgets calls were given: the link wraps
// fgets (-Wl,--wrap=fgets, tests/CMakeLists.txt), so that a test sees the
// line reader's windows as the C library sees them. Not on Windows.
#pragma once

#include <vector>

namespace testing_support {

// Forgets the counts recorded so far.
void clearFgetsCounts() noexcept;

// The counts of the fgets calls since the last clearFgetsCounts, the first
// 64 of them.
[[nodiscard]] std::vector<int> fgetsCounts();

}  // namespace testing_support
