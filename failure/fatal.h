// Raisers of the defects: programming faults that no handler takes. Each
// raises a new object from the one site ("sysFatal", "fatal", 53). The source
// file and line of the call default to the caller's; debug builds name them
// when the raise breaks a rule of the failure state.
#pragma once

#include <cstdint>

namespace failure {

// "over- or underflow": an overflow-tested signed 64-bit operation overflowed.
void raiseOverflow(const char* sourceFile = __builtin_FILE(), int sourceLine = __builtin_LINE());

// "index 5 not in 0 .. 3", or "index out of bounds, the container is empty"
// when `highest` (the highest valid index) is below 0.
void raiseIndexError2(std::int64_t index, std::int64_t highest,
                      const char* sourceFile = __builtin_FILE(), int sourceLine = __builtin_LINE());

// "index out of bounds: 2..9 notin 0..4": a slice outside a container.
void raiseIndexError4(std::int64_t first, std::int64_t last, std::int64_t length,
                      const char* sourceFile = __builtin_FILE(), int sourceLine = __builtin_LINE());

// "value out of range: -1 notin 0 .. 9223372036854775807".
void raiseRangeErrorI(std::int64_t value, std::int64_t low, std::int64_t high,
                      const char* sourceFile = __builtin_FILE(), int sourceLine = __builtin_LINE());

// "value out of range".
void raiseRangeErrorNoArgs(const char* sourceFile = __builtin_FILE(),
                           int sourceLine = __builtin_LINE());

}  // namespace failure
