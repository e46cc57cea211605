// IEEE double arithmetic on every target: each operation below gives its
// exact result rounded once to a double, in a double's exponent range.
//
// Where the compiler computes doubles in registers of another format (x87,
// the floating point of i386, FLT_EVAL_METHOD 2: 64 mantissa bits and a wider
// exponent), a plain `a * b` is rounded to 64 bits and then again to 53 when
// stored, and sometimes 1 ulp off; a whole number above 2^53 enters an
// operation exactly instead of rounded to a double first; and a product
// beyond the double range stays finite in a register. There each operation
// runs with the x87 precision control set to 53 bits, which rounds once and
// correctly, and its operands and result pass through memory as doubles,
// which brings them to the double's range. The only result that this leaves
// to a second rounding is a subnormal one (below 2^-1022), which none of the
// program's numbers shows: the parser's fast path never gives one, and a cost
// that small rounds to a zero of the same sign in any case.
//
// Everywhere else the operations are the plain ones.
#pragma once

#include <cstdint>

namespace console {

#if defined(__i386__) && __FLT_EVAL_METHOD__ != 0
inline constexpr bool kExtendedRegisters = true;

namespace detail {

// The x87 control word with its precision control (bits 8 and 9) at 53 bits.
inline std::uint16_t doublePrecision(std::uint16_t controlWord) {
  return static_cast<std::uint16_t>((controlWord & ~0x0300u) | 0x0200u);
}

// Runs `op` on two doubles loaded from memory under 53-bit precision, and
// stores its result as a double. The volatile operands and result keep the
// operation between the two changes of the control word.
template <typename Op>
double withDoublePrecision(double a, double b, Op op) {
  volatile double x = a;
  volatile double y = b;
  volatile double result;
  std::uint16_t saved;
  __asm__ volatile("fnstcw %0" : "=m"(saved));
  const std::uint16_t precise = doublePrecision(saved);
  __asm__ volatile("fldcw %0" : : "m"(precise) : "memory");
  result = op(x, y);
  __asm__ volatile("fldcw %0" : : "m"(saved) : "memory");
  return result;
}

}  // namespace detail

inline double product(double a, double b) {
  return detail::withDoublePrecision(a, b, [](double x, double y) { return x * y; });
}
inline double quotient(double a, double b) {
  return detail::withDoublePrecision(a, b, [](double x, double y) { return x / y; });
}
// The whole number rounded to the nearest double, as a double in memory.
inline double toDouble(std::int64_t value) {
  volatile double result = static_cast<double>(value);
  return result;
}
#else
inline constexpr bool kExtendedRegisters = false;

inline double product(double a, double b) {
  return a * b;
}
inline double quotient(double a, double b) {
  return a / b;
}
inline double toDouble(std::int64_t value) {
  return static_cast<double>(value);
}
#endif

}  // namespace console
