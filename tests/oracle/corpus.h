// Doubles and decimal texts where conversions go wrong, for the checks of the rendering and of
// the nearest double: the same corpus on every machine (splitmix64 and exact arithmetic only).
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/oracle/exact.h"
#include "tests/oracle/rules.h"
#include "tests/support/splitmix64.h"

namespace oracle {

// The double `steps` representations above `value` (below for a negative count), by its bits;
// for a positive finite value whose neighbours are positive and finite.
inline double stepped(double value, int steps) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) +
                               static_cast<std::uint64_t>(static_cast<std::int64_t>(steps)));
}

// The decimal digits of a natural number.
inline std::string digitsOf(exact::Natural n) {
  if (exact::isZero(n)) return "0";
  std::string digits;
  while (!exact::isZero(n)) {
    // n = n / 10, the remainder from the top limb down.
    std::uint64_t rest = 0;
    for (std::size_t i = n.limbs.size(); i-- > 0;) {
      const std::uint64_t part = (rest << 32) | n.limbs[i];
      n.limbs[i] = static_cast<std::uint32_t>(part / 10);
      rest = part % 10;
    }
    exact::trim(n);
    digits.insert(digits.begin(), static_cast<char>('0' + rest));
  }
  return digits;
}

// The exact decimal text of the point halfway between a positive finite double and the next one
// up: digits and a power of ten, "DIGITSeEXP". (2m + 1) * 2^(e - 1) is written as
// (2m + 1) * 5^(1 - e) * 10^(e - 1) when e < 1.
inline std::string midpointAbove(double value) {
  const exact::Dyadic d = exact::dyadicOf(value);
  exact::Natural n = exact::natural(2 * d.m + 1);
  std::int64_t exponent = 0;
  if (d.e - 1 >= 0) {
    exact::shiftLeft(n, static_cast<std::size_t>(d.e - 1));
  } else {
    for (int k = 0; k < 1 - d.e; ++k)
      exact::multiplyAdd(n, 5, 0);
    exponent = d.e - 1;
  }
  return digitsOf(n) + "e" + wholeText(exponent);
}

// Doubles for the rendering: the special values; each power of ten's nearest double and its
// neighbours (where the notation changes: 1e-5, 1e-4, 1e15, 1e16); the values whose 16-digit
// rounding carries into the next power of ten; exact ties of the 16th digit (a whole number plus
// an odd number of 2^-j, with 17 significant digits in all); subnormals; random bit patterns and
// the nearest doubles of random short decimals, as users type them.
inline std::vector<double> renderingCorpus(std::size_t randomCount) {
  std::vector<double> values = {
      0.0,
      exact::signedZero(true),
      exact::signedInfinity(false),
      exact::signedInfinity(true),
      std::bit_cast<double>(std::uint64_t{0x7ff8000000000000}),  // NaN
      std::bit_cast<double>(std::uint64_t{0xfff8000000000001}),  // NaN, negative
      std::bit_cast<double>(std::uint64_t{1}),                   // the smallest subnormal
      std::bit_cast<double>(std::uint64_t{0x000fffffffffffff}),  // the largest subnormal
      std::bit_cast<double>(std::uint64_t{0x0010000000000000}),  // the smallest normal
      std::bit_cast<double>(std::uint64_t{0x7fefffffffffffff}),  // the largest finite
  };
  const auto withNeighbours = [&values](double v) {
    for (int s = -2; s <= 2; ++s) {
      const double x = stepped(v, s);
      values.push_back(x);
      values.push_back(std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) | exact::kSignBit));
    }
  };
  for (int k = -323; k <= 308; ++k) {
    withNeighbours(exact::nearestDouble(false, "1", k));
    // 9.9999999999999995 * 10^k and around: the 16-digit rounding is 10^(k + 1) or just below.
    if (k > -308) withNeighbours(exact::nearestDouble(false, "99999999999999995", k - 16));
    // 0.5 units of the 16th digit above 1 * 10^k: a tie or nearly one.
    if (k > -308) withNeighbours(exact::nearestDouble(false, "10000000000000005", k - 16));
  }
  testing_support::SplitMix64 random{20261224};
  for (std::size_t i = 0; i < randomCount; ++i) {
    // A tie of the 16th digit: I + f / 2^j with 17 - j digits in I and f odd has exactly 17
    // significant digits, the last a 5, and is exact in a double when below 2^53 (all but some
    // with j = 1, which are then near ties).
    const int j = 1 + static_cast<int>(random.next() % 12);
    std::uint64_t low = 1;
    for (int k = 0; k < 16 - j; ++k)
      low *= 10;
    const std::uint64_t whole = low + random.next() % (9 * low);
    const std::uint64_t f = (random.next() % (std::uint64_t{1} << j)) | 1;
    exact::Natural tie = exact::natural((whole << j) + f);
    for (int k = 0; k < j; ++k)
      exact::multiplyAdd(tie, 5, 0);
    values.push_back(exact::nearestDouble(false, digitsOf(tie), -j));
    // Random bits, NaNs and infinities included.
    values.push_back(std::bit_cast<double>(random.next()));
    // A short decimal as users type it: up to 17 digits, a modest exponent.
    const std::uint64_t digits = random.next() % 100'000'000'000'000'000;
    const std::int64_t exponent = static_cast<std::int64_t>(random.next() % 60) - 40;
    values.push_back(exact::nearestDouble((random.next() & 1) != 0,
                                          wholeText(static_cast<std::int64_t>(digits)), exponent));
    // A subnormal.
    values.push_back(std::bit_cast<double>(random.next() & 0x000fffffffffffff));
  }
  return values;
}

// Decimal texts for the nearest double, as digits and "e" and an exponent: the exact midpoints
// between neighbouring doubles (ties to even) and texts one unit of a last, far digit on either
// side of them; the edges of the range (the largest double's rounding threshold, half the
// smallest subnormal); and random digits of every length up to 800 with exponents across the
// range.
inline std::vector<std::string> nearestDoubleCorpus(std::size_t randomCount) {
  std::vector<std::string> texts = {
      "1e23",
      "85e-325",
      "9007199254740993e0",
      "1e309",
      "1e-324",
      "0e0",
      "9007199254740993000000000000000000000000000000000000000000000000000001e-54",
  };
  const auto addAround = [&texts](const std::string& midpoint) {
    texts.push_back(midpoint);
    const std::size_t e = midpoint.find('e');
    const std::string digits = midpoint.substr(0, e);
    const std::int64_t exponent = std::stoll(midpoint.substr(e + 1));
    // One unit of a 30th digit further down, either side of the tie.
    texts.push_back(digits + std::string(29, '0') + "1e" + wholeText(exponent - 30));
    exact::Natural below;
    for (const char c : digits)
      exact::multiplyAdd(below, 10, static_cast<std::uint32_t>(c - '0'));
    exact::timesPowerOfTen(below, 30);
    exact::subtract(below, exact::natural(1));
    texts.push_back(digitsOf(below) + "e" + wholeText(exponent - 30));
  };
  // The largest double's rounding threshold 2^1024 - 2^970 (up to infinity); half the smallest
  // subnormal (down to zero, the even one); 3 * 2^-1075 (up to 2^-1073); the top of the
  // subnormals (up to 2^-1022).
  for (const std::uint64_t bits : {std::uint64_t{0x7fefffffffffffff}, std::uint64_t{0},
                                   std::uint64_t{1}, std::uint64_t{0x000fffffffffffff}}) {
    addAround(midpointAbove(std::bit_cast<double>(bits)));
  }
  testing_support::SplitMix64 random{20261225};
  for (std::size_t i = 0; i < randomCount; ++i) {
    // A random finite positive double, normal or subnormal, and the midpoint above it.
    double v = std::bit_cast<double>(random.next() & 0x7fefffffffffffff);
    if (i % 8 == 0) v = std::bit_cast<double>(random.next() & 0x000fffffffffffff);
    addAround(midpointAbove(v));
    // Random digits.
    const std::size_t length = 1 + random.next() % (i % 16 == 0 ? 800 : 25);
    std::string digits;
    for (std::size_t k = 0; k < length; ++k)
      digits.push_back(static_cast<char>('0' + random.next() % 10));
    const std::int64_t exponent = static_cast<std::int64_t>(random.next() % 700) - 350 -
                                  static_cast<std::int64_t>(length / 2);
    texts.push_back(digits + "e" + wholeText(exponent));
  }
  return texts;
}

}  // namespace oracle
