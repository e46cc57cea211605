// How many times the unit suites' operator new has been called
// (allocations.cpp replaces it for the whole test program).
#pragma once

#include <cstddef>

namespace testing_support {

[[nodiscard]] std::size_t allocationsSoFar() noexcept;

}  // namespace testing_support
