// Two numbers that C libraries get wrong on some systems: the rounding to
// cents, which the program computes itself, and decimal texts too long for
// some libraries' strtod, of which the parser keeps the significant digits
// that decide the double for std::from_chars. The references are exact
// whole-number computations on the bits of each double, and decimal
// expansions built digit by digit, so that the tables hold the same on every
// machine and C library.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "calculator/cost.h"
#include "console/strutils.h"
#include "tests/oracle/exact.h"
#include "tests/support/sweeps.h"
#include "unit/failure_capture.h"

namespace {

using oracle::exact::Dyadic;
using oracle::exact::dyadicOf;
using testing_support::takeRaised;

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// The neighbour of a finite double `steps` representations away (towards +inf
// for a positive count), stepping across zero.
double neighbour(double value, int steps) {
  std::uint64_t bits = bitsOf(value);
  for (; steps > 0; --steps)
    bits = bits == kSignBit ? 1 : (bits & kSignBit) ? bits - 1 : bits + 1;
  for (; steps < 0; ++steps)
    bits = bits == 0 ? kSignBit | 1 : (bits & kSignBit) ? bits + 1 : bits - 1;
  return std::bit_cast<double>(bits);
}

// The double of sign and whole number `n` (below 2^53: exact).
double wholeDouble(bool negative, std::uint64_t n) {
  return std::bit_cast<double>(bitsOf(static_cast<double>(n)) | (negative ? kSignBit : 0));
}

// `value` rounded to a whole number, halfway cases away from zero, in
// whole-number arithmetic on its bits.
double exactRoundHalfAway(double value) {
  const Dyadic d = dyadicOf(value);
  if (d.e >= 0) return value;  // whole already (or not finite)
  const int shift = -d.e;
  if (shift > 53) return wholeDouble(d.negative, 0);  // below 2^53 * 2^-54 = 0.5
  std::uint64_t whole = d.m >> shift;
  const std::uint64_t rest = d.m & ((std::uint64_t{1} << shift) - 1);
  if (rest >= std::uint64_t{1} << (shift - 1)) ++whole;
  return wholeDouble(d.negative, whole);
}

// The double nearest to value * 100 (ties to even), in whole-number
// arithmetic; for normal doubles whose product stays normal.
double exactTimes100(double value) {
  const Dyadic d = dyadicOf(value);
  if (d.m == 0) return value;
  std::uint64_t product = d.m * 100;  // below 2^60
  int e = d.e;
  // Keep 53 significant bits, rounding the rest to nearest, ties to even.
  int width = 0;
  for (std::uint64_t p = product; p != 0; p >>= 1)
    ++width;
  if (width > 53) {
    const int drop = width - 53;
    const std::uint64_t rest = product & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    product >>= drop;
    e += drop;
    if (rest > half || (rest == half && (product & 1) != 0)) ++product;
  }
  // product * 2^e, product at most 2^53: each step by 2 is exact.
  double result = wholeDouble(false, product);
  for (; e > 0; --e)
    result *= 2.0;
  for (; e < 0; ++e)
    result /= 2.0;
  return d.negative ? -result : result;
}

// What round(value, 2) must give: the double nearest to n / 100, where n is
// value * 100 as a double, rounded to a whole number half away from zero.
// The quotient is the double nearest to n * 10^-2, computed in exact whole
// numbers (tests/oracle/exact.h).
double exactCents(double value) {
  const double n = exactRoundHalfAway(exactTimes100(value));
  const Dyadic d = dyadicOf(n);
  const std::uint64_t whole = d.m == 0 ? 0 : d.e >= 0 ? d.m << d.e : d.m >> -d.e;
  return oracle::exact::nearestDouble(d.negative, std::to_string(whole), -2);
}

bool same(double a, double b) {
  return bitsOf(a) == bitsOf(b);
}

TEST(Rounding, JustBelowAndAboveEachHalf) {
  // Whole numbers k; each k + 0.5 and its neighbours, of both signs.
  std::vector<double> wholes;
  for (std::uint64_t k = 0; k < 2000; ++k)
    wholes.push_back(static_cast<double>(k));
  for (std::uint64_t k = 2001; k < (std::uint64_t{1} << 52); k = k * 3 + 1)
    wholes.push_back(static_cast<double>(k));
  for (const std::uint64_t k :
       {(std::uint64_t{1} << 51) - 1, std::uint64_t{1} << 51, (std::uint64_t{1} << 52) - 1})
    wholes.push_back(static_cast<double>(k));
  int checked = 0;
  for (const double k : wholes) {
    for (const double sign : {1.0, -1.0}) {
      const double half = sign * (k + 0.5);
      for (int step = -2; step <= 2; ++step) {
        const double value = neighbour(half, step);
        ASSERT_TRUE(same(calculator::roundHalfAway(value), exactRoundHalfAway(value)))
            << std::hexfloat << value << " gave " << calculator::roundHalfAway(value);
        ++checked;
      }
    }
  }
  // The values where floor(x + 0.5) or ceil-and-compare go wrong, and those
  // that are whole already.
  const struct {
    double value;
    double rounded;
  } cases[] = {
      {0x1.fffffffffffffp-2, 0.0},  // 0.49999999999999994
      {-0x1.fffffffffffffp-2, -0.0},
      {0x1p-1074, 0.0},
      {-0x1p-1074, -0.0},
      {0.5, 1.0},
      {-0.5, -1.0},
      {-0.25, -0.0},
      {0x1.0000000000001p52, 0x1.0000000000001p52},  // 2^52 + 1
      {0x1.fffffffffffffp51, 0x1p52},                // 2^52 - 0.5
      {0x1.ffffffffffffep51, 0x1.ffffffffffffep51},  // 2^52 - 1
      {0x1p63, 0x1p63},
      {-0x1p1023, -0x1p1023},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(same(calculator::roundHalfAway(c.value), c.rounded)) << std::hexfloat << c.value;
    EXPECT_TRUE(same(exactRoundHalfAway(c.value), c.rounded)) << std::hexfloat << c.value;
    ++checked;
  }
  EXPECT_GT(checked, 20000);
}

TEST(Rounding, CentsJustBelowAndAboveEachHalfCent) {
  // n + 0.5 cents for every n up to 10^5 and a spread of larger costs, the
  // doubles nearest to each, and their neighbours, of both signs. A build
  // that draws one case in d takes one n of each d in a row, at every
  // offset in turn, so that every last digit comes.
  constexpr std::uint64_t kSmall = 100'000;
  constexpr std::uint64_t d = testing_support::kSweepDivisor;
  std::vector<std::uint64_t> cents;
  for (std::uint64_t k = 0; k * d <= kSmall; ++k) {
    if (k * d + k % d <= kSmall) cents.push_back(k * d + k % d);
  }
  const std::size_t small = cents.size();
  for (std::uint64_t n = kSmall + 1; n < 40'000'000'000'000'000; n = n * 7 + 3)
    cents.push_back(n);
  testing_support::printSweep("costs of n + 0.5 cents", cents.size(),
                              kSmall + 1 + cents.size() - small);
  std::size_t checked = 0;
  for (const std::uint64_t n : cents) {
    // The double nearest to (n + 0.5) / 100.
    const double half = oracle::exact::nearestDouble(false, std::to_string(n) + "5", -3);
    for (const double sign : {1.0, -1.0}) {
      for (int step = -2; step <= 2; ++step) {
        const double value = neighbour(sign * half, step);
        ASSERT_TRUE(same(calculator::round(value, 2), exactCents(value)))
            << std::hexfloat << value << " gave " << calculator::round(value, 2) << " for "
            << exactCents(value);
        ++checked;
      }
    }
  }
  // A cost that is not quite half a cent, and one that is exactly half of
  // 2.675's cent (267.5 is exact): the first stays 0, the second goes up.
  EXPECT_TRUE(same(calculator::round(0.004999999999999999, 2), 0.0));
  EXPECT_TRUE(same(calculator::round(-0.004999999999999999, 2), -0.0));
  EXPECT_TRUE(same(calculator::round(2.675, 2), 2.68));
  EXPECT_TRUE(same(calculator::round(18.76275, 2), 18.76));
  EXPECT_GT(checked, testing_support::sweepCount(1'000'000));
}

// A decimal expansion built exactly: the digits of m * 5^fives * 2^twos.
std::string digitsOf(std::uint64_t m, int fives, int twos) {
  std::vector<int> digits;  // least significant first
  for (; m != 0; m /= 10)
    digits.push_back(static_cast<int>(m % 10));
  const auto times = [&](int factor) {
    int carry = 0;
    for (int& d : digits) {
      const int v = d * factor + carry;
      d = v % 10;
      carry = v / 10;
    }
    for (; carry != 0; carry /= 10)
      digits.push_back(carry % 10);
  };
  for (; fives >= 6; fives -= 6)
    times(15625);
  for (; fives > 0; --fives)
    times(5);
  for (; twos >= 10; twos -= 10)
    times(1024);
  for (; twos > 0; --twos)
    times(2);
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it)
    text += static_cast<char>('0' + *it);
  return text;
}

std::string zeros(std::size_t count) {
  return std::string(count, '0');
}

TEST(SlowPath, TextsLongerThanAnyCLibraryTakes) {
  // Exactly the midpoints and thresholds where rounding turns, so that a
  // digit left out, or one too many, shows.
  // 1 + 2^-53, the midpoint between 1 and the next double: its digits times
  // 10^-53.
  const std::string justAboveOne = digitsOf((std::uint64_t{1} << 53) + 1, 53, 0);
  // 2^-1075, half the smallest subnormal: 752 significant digits times 10^-1075.
  const std::string halfSubnormal = digitsOf(1, 1075, 0);
  // (2^54 - 1) * 2^-1075, the midpoint just below 2^-1021: 768 digits, the
  // most any midpoint has.
  const std::string longestMidpoint = digitsOf((std::uint64_t{1} << 54) - 1, 1075, 0);
  // 2^1024 - 2^970, the threshold of infinity.
  const std::string infinityThreshold = digitsOf((std::uint64_t{1} << 54) - 1, 0, 970);
  ASSERT_EQ(justAboveOne.size(), 54u);
  ASSERT_EQ(halfSubnormal.size(), 752u);
  ASSERT_EQ(longestMidpoint.size(), 768u);
  ASSERT_EQ(infinityThreshold.size(), 309u);
  std::string belowThreshold = infinityThreshold;
  belowThreshold.back() = static_cast<char>(belowThreshold.back() - 1);
  std::string belowMidpoint = longestMidpoint;
  belowMidpoint.back() = static_cast<char>(belowMidpoint.back() - 1);
  const auto e = [](long exponent) { return "E" + std::to_string(exponent); };

  const struct {
    std::string text;
    double value;
  } cases[] = {
      // Long texts whose exponent some C libraries cap (at +-19999).
      {"1" + zeros(25'000) + "E-25000", 1.0},
      {"15" + zeros(25'000) + "E-25000", 15.0},
      {"0." + zeros(25'000) + "15E25002", 15.0},
      {"-" + zeros(30'000) + "2.5", -2.5},
      // A tie goes to the even neighbour; anything beyond it, however far
      // down, goes up: as the 768th significant digit, the first left out
      // and the 30 056th.
      {justAboveOne + e(-53), 1.0},
      {justAboveOne + zeros(713) + "1" + e(-767), 0x1.0000000000001p0},
      {justAboveOne + zeros(714) + "1" + e(-768), 0x1.0000000000001p0},
      {justAboveOne + zeros(30'001) + "1" + e(-30'055), 0x1.0000000000001p0},
      {justAboveOne.substr(0, 53) + "4" + std::string(30'000, '9') + e(-30'053), 1.0},
      // Half the smallest subnormal ties to zero; a 1 anywhere after it
      // makes the smallest subnormal.
      {halfSubnormal + e(-1075), 0.0},
      {"-" + halfSubnormal + e(-1075), -0.0},
      {halfSubnormal + zeros(16) + "1" + e(-1092), 0x1p-1074},
      {halfSubnormal + zeros(30'000) + "1" + e(-31'076), 0x1p-1074},
      // The midpoint with the most digits: every one of its 768 counts.
      {longestMidpoint + e(-1075), 0x1p-1021},
      {belowMidpoint + e(-1075), 0x1.fffffffffffffp-1022},
      {belowMidpoint + std::string(30'000, '9') + e(-31'075), 0x1.fffffffffffffp-1022},
      {longestMidpoint + zeros(30'000) + "1" + e(-31'076), 0x1p-1021},
      // The threshold of infinity, and just below it.
      {infinityThreshold, std::numeric_limits<double>::infinity()},
      {belowThreshold + "." + std::string(30'000, '9'), 0x1.fffffffffffffp1023},
      {"-" + belowThreshold + std::string(30'000, '9') + e(-30'000), -0x1.fffffffffffffp1023},
  };
  int checked = 0;
  for (const auto& c : cases) {
    const double value = console::parseFloat(c.text);
    ASSERT_FALSE(takeRaised()) << c.text.substr(0, 40);
    EXPECT_TRUE(same(value, c.value)) << c.text.substr(0, 40) << "... (" << c.text.size()
                                      << " bytes) gave " << std::hexfloat << value;
    ++checked;
  }
  EXPECT_EQ(checked, 20);
}

TEST(SlowPath, MidpointsOfRandomDoubles) {
  // For doubles of every binade, the exact decimal expansion of the midpoint
  // to the next double (up to 768 significant digits): it goes to the even
  // one of the two, a little below it to the lower, a little above to the
  // upper.
  std::uint64_t state = 20261224;
  int checked = 0;
  for (int i = 0; i < 600; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::uint64_t bits = state >> 1;  // a positive double, or an infinity or NaN
    if ((bits >> 52) >= 0x7fe) bits &= ~(std::uint64_t{1} << 62);
    const double lower = std::bit_cast<double>(bits);
    const double upper = neighbour(lower, 1);
    const Dyadic d = dyadicOf(lower);
    // (2m + 1) * 2^(e - 1) = digits * 10^exponent.
    const int twos = d.e - 1;
    const std::string digits =
        twos >= 0 ? digitsOf(2 * d.m + 1, 0, twos) : digitsOf(2 * d.m + 1, -twos, 0);
    const long exponent = twos >= 0 ? 0 : twos;
    std::string below = digits;  // one less, in its last digit
    std::size_t at = below.size();
    while (below[--at] == '0')
      below[at] = '9';
    below[at] = static_cast<char>(below[at] - 1);
    const struct {
      std::string text;
      double value;
    } cases[] = {
        {digits + "E" + std::to_string(exponent), (d.m & 1) == 0 ? lower : upper},
        {below + "E" + std::to_string(exponent), lower},
        {digits + "00001E" + std::to_string(exponent - 5), upper},
        {digits + zeros(800) + "1E" + std::to_string(exponent - 801), upper},
    };
    for (const auto& c : cases) {
      const double value = console::parseFloat(c.text);
      ASSERT_FALSE(takeRaised()) << c.text.substr(0, 40);
      ASSERT_TRUE(same(value, c.value))
          << c.text.substr(0, 40) << "... (" << c.text.size() << " bytes) gave " << std::hexfloat
          << value << " for " << c.value;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2400);
}

}  // namespace
