// Numbers as the user sees them: the rules' examples, and a corpus of hard and random numbers
// against the model of the rules (tests/oracle/rules.h), whose digits come from exact whole
// numbers and not from any C library, so that every build, Windows' included, is held to the
// rules themselves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "console/digitsutils.h"
#include "console/dollars.h"
#include "console/formatfloat.h"
#include "tests/oracle/corpus.h"
#include "tests/oracle/rules.h"
#include "tests/support/splitmix64.h"
#include "tests/support/sweeps.h"

namespace {

// The values sit where a renderer can slip: 9 to 10 and 99 to 100, where the digit count grows,
// and the lowest int64, whose magnitude has no positive int64, so negating it before taking digits
// would overflow. The lowest plus one is the first that can be negated.
TEST(WholeNumberText, Table) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {101, "101"},
      {1000000, "1000000"},
      {-1, "-1"},
      {-100, "-100"},
      {1234567890123, "1234567890123"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::min() + 1, "-9223372036854775807"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(console::toText(c.value), c.text) << c.text;
}

// Appending must leave the text already in the string in place, with the sign directly before the
// digits.
TEST(WholeNumberText, AppendsToWhatIsThere) {
  std::string text = "index ";
  console::addInt(text, -42);
  EXPECT_EQ(text, "index -42");
}

// The rows pin sixteen significant digits, with trailing zeros dropped and ".0" added to whole
// values: 0.1 + 0.2 is 0.30000000000000004, which rounds to 0.3000000000000000 and shows as "0.3".
// Exponents begin at 1e16 upwards and below 0.0001. Zero keeps its sign, NaN loses it.
TEST(DecimalText, Table) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {12.5, "12.5"},
      {12.0, "12.0"},
      {-12.5, "-12.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {0.07, "0.07000000000000001"},
      {8.03, "8.029999999999999"},
      {1.0 / 3.0, "0.3333333333333333"},
      {100.0, "100.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1e20, "1e+20"},
      {123456789012345678.0, "1.234567890123457e+17"},
      {1234567890123456.5, "1234567890123456.0"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {7.5e-05, "7.499999999999999e-05"},
      {1.5e-07, "1.5e-07"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"},
      {std::numeric_limits<double>::max(), "1.797693134862316e+308"},
      {-std::numeric_limits<double>::max(), "-1.797693134862316e+308"},
      {9223372036854775808.0, "9.223372036854776e+18"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
      {inf, "inf"},
      {-inf, "-inf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(console::toText(c.value), c.text) << c.text;
}

TEST(DecimalText, BufferFormAndAppend) {
  char buffer[65];
  // The return value is the length of the text, and the next check reads just that many
  // characters, so it does not depend on a terminator.
  EXPECT_EQ(console::writeFloatToBufferSprintf(buffer, 12.0), 4);
  EXPECT_EQ(std::string(buffer, 4), "12.0");
  // Negating sets NaN's sign bit, which glibc's printf would show as "-nan"; three characters
  // means the sign is gone.
  EXPECT_EQ(console::writeFloatToBufferSprintf(buffer, -std::nan("")), 3);
  EXPECT_EQ(std::string(buffer, 3), "nan");
  std::string text = "$";
  console::addFloatSprintf(text, 1.8);
  EXPECT_EQ(text, "$1.8");
}

TEST(WholeNumberText, AgreesWithTheRulesOnRandomNumbers) {
  // The fixed seed gives the same numbers on every run, so a difference can be reproduced.
  testing_support::SplitMix64 random{24};
  std::vector<std::int64_t> values = {std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()};
  // Every power of ten and its neighbours, of both signs; random numbers of every length.
  for (std::int64_t p = 1; p <= 1'000'000'000'000'000'000; p *= 10) {
    for (const std::int64_t v : {p - 1, p, p + 1})
      values.insert(values.end(), {v, -v});
    // Leaves before the loop's p *= 10, since 10^19 is beyond int64 and signed overflow is
    // undefined.
    if (p == 1'000'000'000'000'000'000) break;
  }
  // The shift of 0 to 63 bits spreads the values over every length, where unshifted draws would
  // nearly all be long.
  for (int i = 0; i < 20000; ++i)
    values.push_back(static_cast<std::int64_t>(random.next() >> (random.next() % 64)) *
                     ((i & 1) != 0 ? -1 : 1));
  int differences = 0;
  for (const std::int64_t v : values) {
    // Every difference is counted, but only the first 20 are printed.
    if (console::toText(v) != oracle::wholeText(v) && ++differences <= 20)
      ADD_FAILURE() << oracle::wholeText(v) << " shown as " << console::toText(v);
  }
  EXPECT_EQ(differences, 0) << "of " << values.size();
  // Guards against a shrunken list: 2 limits, 19 powers with 6 values each and 20000 draws make
  // 20116.
  EXPECT_GT(values.size(), 20000U);
}

TEST(DecimalText, AgreesWithTheRulesOnHardAndRandomDoubles) {
  // This count sizes the corpus and also sets the floor checked at the end.
  const std::size_t random = testing_support::sweepCount(20000);
  testing_support::printSweep("random draws of the corpus", random, 20000);
  int checked = 0, differences = 0;
  for (const double v : oracle::renderingCorpus(random)) {
    const std::string want = oracle::decimalText(v);
    const std::string got = console::toText(v);
    ++checked;
    if (got != want && ++differences <= 20) {
      // The bits identify the double exactly, which its disputed decimal text cannot.
      ADD_FAILURE() << std::hex << std::bit_cast<std::uint64_t>(v) << ": shown as " << got
                    << ", the rules give " << want;
    }
  }
  std::printf("%d doubles, %d shown otherwise than the rules\n", checked, differences);
  EXPECT_EQ(differences, 0);
  // An empty corpus would show no differences, so the size is checked too: 20000 draws require
  // more than 90000 doubles.
  EXPECT_GT(checked, static_cast<int>(10000 + 4 * random));
}

}  // namespace
