// IEEE double arithmetic on every target: every operation on doubles gives
// its exact result rounded once to a double, in a double's exponent range.
//
// Where the compiler computes doubles in registers of another format
// (FLT_EVAL_METHOD not 0: x87, the floating point of i386, with 64 mantissa
// bits and a wider exponent), a plain `a * b` is rounded to 64 bits and then
// again to 53 when stored, and sometimes 1 ulp off ("491e-8" parsed so); a
// whole number above 2^53 enters an operation exactly instead of rounded to
// a double first; and a product beyond the double range stays finite in a
// register.
//
// There every program that parses or computes sets the precision control to
// 53 bits at the top of its main (platform::useDoublePrecision): each
// operation then rounds once to a double's precision, which is all the
// parser's fast path and std::from_chars need, since their results lie well
// inside the double range or come out of integer arithmetic. Where a result
// may lie outside it, `stored` brings it into it through memory (an infinity
// above it, a subnormal or a zero below it), and `toDouble` rounds a whole
// number to the nearest double; the cost stores each of its steps so.
// The only result that this leaves to a second rounding is a subnormal one
// (below 2^-1022), which none of the program's numbers shows: the fast path
// never gives one, and a cost that small rounds to a zero of the same sign in
// any case. A double's text is snprintf's "%.16g", which glibc works out
// from the double's bits in whole numbers, and the C library's pow of whole
// powers is exact, at any precision.
//
// Everywhere else the operations are the plain ones, and all of this is
// nothing.
#pragma once

#include <cfloat>
#include <cstdint>

namespace console {

#if FLT_EVAL_METHOD != 0
inline double stored(double value) {
  volatile double result = value;
  return result;
}
#else
inline double stored(double value) {
  return value;
}
#endif

// The whole number rounded to the nearest double.
inline double toDouble(std::int64_t value) {
  return stored(static_cast<double>(value));
}

}  // namespace console
