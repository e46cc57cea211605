// How many cases a long sweep draws in this build. A native build draws them
// all; where the programs run several times slower (under the sanitizers, an
// emulator or wine) the presets set WATTCOST_SWEEP_DIVISOR, and each long
// sweep draws one case in that many: the first of its random cases, or every
// divisor-th point of an enumeration. A sweep says how many it drew.
#pragma once

#include <cstddef>
#include <cstdio>

#ifndef WATTCOST_SWEEP_DIVISOR
#define WATTCOST_SWEEP_DIVISOR 1
#endif

namespace testing_support {

inline constexpr std::size_t kSweepDivisor = WATTCOST_SWEEP_DIVISOR;
static_assert(kSweepDivisor >= 1, "WATTCOST_SWEEP_DIVISOR counts from 1 (every case)");

// The cases this build draws of a sweep of `full`, at least one.
constexpr std::size_t sweepCount(std::size_t full) {
  return full / kSweepDivisor > 0 ? full / kSweepDivisor : 1;
}

// The line that says how much of a sweep of `full` cases ran: `drawn` of them.
inline void printSweep(const char* what, std::size_t drawn, std::size_t full) {
  if (kSweepDivisor == 1) {
    std::printf("%s: %zu of %zu, the full sweep\n", what, drawn, full);
  } else {
    std::printf("%s: %zu of the full sweep's %zu (one in %zu, WATTCOST_SWEEP_DIVISOR)\n", what,
                drawn, full, kSweepDivisor);
  }
}

}  // namespace testing_support
