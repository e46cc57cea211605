// Exact arithmetic for the model of the rules: natural numbers of any size, and with them the two
// conversions between decimal and binary that the rules define by their value (the double
// nearest to a decimal text; a double's value rounded to 16 significant digits). Nothing here
// uses floating-point arithmetic, the C library's conversions or the standard library's: a double
// is taken apart and put together from its bits, and every value is decided by comparing whole
// numbers. So the model gives the same bits on every machine (x87 registers, big-endian ones,
// Windows' C runtime) and shares no code with the product. Slow, and meant to be: it is written
// to be checked by reading, not to be fast.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oracle::exact {

// A natural number: 32-bit limbs, least significant first, no zero limb at the top (zero has
// none).
struct Natural {
  std::vector<std::uint32_t> limbs;
};

inline void trim(Natural& a) {
  while (!a.limbs.empty() && a.limbs.back() == 0)
    a.limbs.pop_back();
}

inline Natural natural(std::uint64_t value) {
  Natural a;
  a.limbs = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  trim(a);
  return a;
}

inline bool isZero(const Natural& a) {
  return a.limbs.empty();
}

// a = a * factor + addend
inline void multiplyAdd(Natural& a, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : a.limbs) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) a.limbs.push_back(static_cast<std::uint32_t>(carry));
  trim(a);
}

// a = a * 10^k
inline void timesPowerOfTen(Natural& a, std::uint64_t k) {
  for (; k >= 9; k -= 9)
    multiplyAdd(a, 1'000'000'000, 0);
  std::uint32_t rest = 1;
  for (; k > 0; --k)
    rest *= 10;
  multiplyAdd(a, rest, 0);
}

// a = a * 2^k
inline void shiftLeft(Natural& a, std::size_t k) {
  if (isZero(a)) return;
  const std::size_t whole = k / 32;
  const unsigned part = static_cast<unsigned>(k % 32);
  if (part != 0) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : a.limbs) {
      const std::uint32_t next = limb >> (32 - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) a.limbs.push_back(carry);
  }
  a.limbs.insert(a.limbs.begin(), whole, 0);
}

// a = floor(a / 2)
inline void halve(Natural& a) {
  std::uint32_t carry = 0;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    const std::uint32_t next = a.limbs[i] & 1;
    a.limbs[i] = (a.limbs[i] >> 1) | (carry << 31);
    carry = next;
  }
  trim(a);
}

// -1, 0 or 1 as a is below, equal to or above b.
inline int compare(const Natural& a, const Natural& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// a = a - b, for a >= b.
inline void subtract(Natural& a, const Natural& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.limbs.size(); ++i) {
    std::int64_t d = std::int64_t{a.limbs[i]} - borrow - (i < b.limbs.size() ? b.limbs[i] : 0);
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += std::int64_t{1} << 32;
    a.limbs[i] = static_cast<std::uint32_t>(d);
  }
  trim(a);
}

inline std::size_t bitLength(const Natural& a) {
  if (isZero(a)) return 0;
  return 32 * (a.limbs.size() - 1) +
         (32 - static_cast<std::size_t>(std::countl_zero(a.limbs.back())));
}

// The quotient of n / d rounded to the nearest whole number, ties to the even one, when the
// quotient is known to lie below 2^bits (bits at most 63). Long division one bit at a time.
inline std::uint64_t roundedQuotient(Natural n, const Natural& d, unsigned bits) {
  Natural shifted = d;
  shiftLeft(shifted, bits - 1);
  std::uint64_t q = 0;
  for (unsigned i = bits; i-- > 0;) {
    if (compare(n, shifted) >= 0) {
      subtract(n, shifted);
      q |= std::uint64_t{1} << i;
    }
    halve(shifted);
  }
  // n is now the remainder: compare twice of it with d.
  shiftLeft(n, 1);
  const int c = compare(n, d);
  if (c > 0 || (c == 0 && (q & 1) != 0)) ++q;
  return q;
}

// ---------------------------------------------------------------------------------------------
// A double, taken apart and put together from its bits
// ---------------------------------------------------------------------------------------------

inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;
inline constexpr std::uint64_t kExponentField = std::uint64_t{0x7ff} << 52;

// A finite double's magnitude as m * 2^e, m below 2^53.
struct Dyadic {
  bool negative = false;
  std::uint64_t m = 0;
  int e = 0;
};

inline Dyadic dyadicOf(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits & kExponentField) >> 52);
  const std::uint64_t fraction = bits & (kHiddenBit - 1);
  Dyadic d;
  d.negative = (bits & kSignBit) != 0;
  d.m = biased == 0 ? fraction : fraction | kHiddenBit;
  d.e = (biased == 0 ? 1 : biased) - 1075;
  return d;
}

inline bool isNan(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  return (bits & kExponentField) == kExponentField && (bits & (kHiddenBit - 1)) != 0;
}

inline bool isInfinite(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  return (bits & ~kSignBit) == kExponentField;
}

inline bool isNegative(double value) {
  return (std::bit_cast<std::uint64_t>(value) & kSignBit) != 0;
}

inline double signedZero(bool negative) {
  return std::bit_cast<double>(negative ? kSignBit : 0);
}

inline double signedInfinity(bool negative) {
  return std::bit_cast<double>(kExponentField | (negative ? kSignBit : 0));
}

// ---------------------------------------------------------------------------------------------
// Decimal to double
// ---------------------------------------------------------------------------------------------

// The double nearest to the value of `digits` (ASCII digits, any number of them, leading zeros
// allowed) times 10^exponent, ties to the even neighbour, with the given sign: plus or minus
// infinity when that value is at least the largest double plus half an ulp of it, plus or minus
// zero when it is at most half the smallest subnormal (or when every digit is zero).
inline double nearestDouble(bool negative, std::string_view digits, std::int64_t exponent) {
  // The significant digits: no leading zeros; trailing zeros go into the exponent.
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0')
    ++first;
  std::size_t last = digits.size();
  while (last > first && digits[last - 1] == '0')
    --last;
  if (first == last) return signedZero(negative);
  const std::int64_t n = static_cast<std::int64_t>(last - first);
  const std::int64_t trailing = static_cast<std::int64_t>(digits.size() - last);
  // The exponent is below 10^19 in magnitude and the digits fewer than 10^18: no wrap.
  const std::int64_t e = exponent + trailing;

  // 10^(e + n - 1) <= value < 10^(e + n). At 10^309 and above: beyond the largest double
  // (below 1.8 * 10^308); at 10^-324 and below: below half the smallest subnormal (above
  // 2.4 * 10^-324).
  if (e + n - 1 >= 309) return signedInfinity(negative);
  if (e + n <= -324) return signedZero(negative);

  // value = num / den exactly.
  Natural num;
  for (std::size_t i = first; i < last; ++i)
    multiplyAdd(num, 10, static_cast<std::uint32_t>(digits[i] - '0'));
  Natural den = natural(1);
  if (e >= 0) {
    timesPowerOfTen(num, static_cast<std::uint64_t>(e));
  } else {
    timesPowerOfTen(den, static_cast<std::uint64_t>(-e));
  }

  // The binary exponent b with 2^b <= value < 2^(b + 1).
  std::int64_t b =
      static_cast<std::int64_t>(bitLength(num)) - static_cast<std::int64_t>(bitLength(den));
  {
    // value >= 2^b ?  (num >= den * 2^b, or num * 2^-b >= den)
    Natural left = num, right = den;
    if (b >= 0) {
      shiftLeft(right, static_cast<std::size_t>(b));
    } else {
      shiftLeft(left, static_cast<std::size_t>(-b));
    }
    if (compare(left, right) < 0) --b;
  }

  // The unit of the last place: 2^(b - 52) for a normal double, 2^-1074 below 2^-1022.
  const std::int64_t unit = b - 52 < -1074 ? -1074 : b - 52;
  // q = value / 2^unit, rounded; below 2^54.
  Natural scaledNum = num, scaledDen = den;
  if (unit < 0) {
    shiftLeft(scaledNum, static_cast<std::size_t>(-unit));
  } else {
    shiftLeft(scaledDen, static_cast<std::size_t>(unit));
  }
  std::uint64_t q = roundedQuotient(scaledNum, scaledDen, 54);
  std::int64_t u = unit;
  if (q == std::uint64_t{1} << 53) {  // rounded up to the next power of two
    q >>= 1;
    ++u;
  }
  if (q == 0) return signedZero(negative);
  const std::uint64_t sign = negative ? kSignBit : 0;
  if (q < kHiddenBit) return std::bit_cast<double>(sign | q);  // subnormal: u is -1074
  const std::int64_t biased = u + 1075;
  if (biased >= 0x7ff) return signedInfinity(negative);
  return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) |
                               (q & (kHiddenBit - 1)));
}

// ---------------------------------------------------------------------------------------------
// Double to 16 significant digits
// ---------------------------------------------------------------------------------------------

// A non-zero finite magnitude rounded to 16 significant digits, ties to even: digits times
// 10^(exponent - 15), with 10^15 <= digits < 10^16, so that `exponent` is the decimal exponent
// of the rounded value.
struct SixteenDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};

inline SixteenDigits sixteenDigits(std::uint64_t m, int e) {
  // value = num / den exactly.
  Natural num = natural(m);
  Natural den = natural(1);
  if (e >= 0) {
    shiftLeft(num, static_cast<std::size_t>(e));
  } else {
    shiftLeft(den, static_cast<std::size_t>(-e));
  }
  // value >= 10^k ?
  const auto atLeastPowerOfTen = [&](int k) {
    Natural left = num, right = den;
    if (k >= 0) {
      timesPowerOfTen(right, static_cast<std::uint64_t>(k));
    } else {
      timesPowerOfTen(left, static_cast<std::uint64_t>(-k));
    }
    return compare(left, right) >= 0;
  };
  // The decimal exponent x with 10^x <= value < 10^(x + 1): first from the bit lengths (a
  // power of two 2^b lies between 10^(b * 0.30102999) and 10^(b * 0.30103)), then exactly.
  const int b = static_cast<int>(bitLength(num)) - static_cast<int>(bitLength(den));
  int x = (b * 30103 - 100000 * 2) / 100000;
  while (!atLeastPowerOfTen(x))
    --x;
  while (atLeastPowerOfTen(x + 1))
    ++x;
  // value * 10^(15 - x), rounded: from 10^15 to 10^16, below 2^54.
  if (15 - x >= 0) {
    timesPowerOfTen(num, static_cast<std::uint64_t>(15 - x));
  } else {
    timesPowerOfTen(den, static_cast<std::uint64_t>(x - 15));
  }
  SixteenDigits r{roundedQuotient(num, den, 54), x};
  if (r.digits == 10'000'000'000'000'000) {  // 9999999999999999.5 and above went up
    r.digits = 1'000'000'000'000'000;
    ++r.exponent;
  }
  return r;
}

}  // namespace oracle::exact
