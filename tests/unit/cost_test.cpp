// The cost of four answers as the result line shows it, against the model of the cost
// (tests/oracle/cost.h), which computes every double operation in MPFR and so does not share the
// arithmetic of the machine the test runs on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "calculator/cost.h"
#include "console/dollars.h"
#include "console/strutils.h"
#include "failure/error.h"
#include "tests/oracle/cost.h"
#include "tests/support/splitmix64.h"
#include "tests/support/sweeps.h"

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// What the product shows after " days = $", or no value when it raised OverflowDefect. Any other
// failure is a fault of the test's input, reported as such.
std::optional<std::string> productAmount(std::int64_t watts, std::int64_t hours, std::int64_t days,
                                         const std::string& rateAnswer) {
  const double kwRate = console::parseFloat(rateAnswer);
  if (failure::propagating()) {
    ADD_FAILURE() << "the product rejects the rate " << rateAnswer;
    failure::state = failure::FailureState{};
    return "(rate rejected)";
  }
  const calculator::Cost cost = calculator::computeCost(watts, hours, days, kwRate);
  if (failure::propagating()) {
    if (failure::take(failure::Kind::OverflowDefect)) {
      failure::finishHandler();
      return std::nullopt;
    }
    ADD_FAILURE() << "computeCost raised something other than OverflowDefect";
    failure::state = failure::FailureState{};
    return "(another failure)";
  }
  return console::toText(cost.roundedEnergyCost);
}

std::string shown(const std::optional<std::string>& amount) {
  return amount ? "$" + *amount : "OverflowDefect";
}

struct Dialogue {
  std::int64_t watts;
  std::int64_t hours;
  std::int64_t days;
  std::string rate;
};

std::string described(const Dialogue& d) {
  return std::to_string(d.watts) + ", " + std::to_string(d.hours) + ", " + std::to_string(d.days) +
         ", \"" + d.rate + "\"";
}

TEST(Cost, Table) {
  const struct {
    Dialogue answers;
    const char* amount;  // nullptr: OverflowDefect
  } cases[] = {
      {{100, 5, 30, "0.12"}, "1.8"},
      {{1500, 3, 31, "0.1345"}, "18.76"},
      {{60, 24, 365, "0.2"}, "105.12"},
      {{70, 1, 1, "1"}, "0.07000000000000001"},
      {{-200, 4, 10, "0.15"}, "-1.2"},
      {{0, 5, 5, "0.3"}, "0.0"},
      {{7, 1, 1, "0.01"}, "0.0"},
      {{-7, 1, 1, "0.01"}, "-0.0"},
      // Where a machine that rounds twice (x87) gives another cent or another last digit.
      {{25, 1, 30, "0.3"}, "0.22"},
      {{75, 7, 365, "0.12"}, "22.99"},
      {{3037000499, 3037000499, 1, "1"}, "9223372030926248.0"},
      {{7266429169913914604, 1, 1, "1"}, "7266429169913914.0"},
      // Halfway cents go away from zero: 2.675 * 100 is exactly 267.5, 0.125 * 100 is 12.5.
      {{1000, 1, 1, "2.675"}, "2.68"},
      {{1000, 1, 1, "0.125"}, "0.13"},
      {{-1000, 1, 1, "0.125"}, "-0.13"},
      {{1000, 1, 1, "0.005"}, "0.01"},
      // The rate enters with 16 significant digits.
      {{1000, 1, 1, "0.12345678901234567"}, "0.12"},
      {{1000, 1, 1, "0.12499999999999999"}, "0.13"},
      // Words, infinities and NaN flow through.
      {{100, 5, 30, "nan"}, "nan"},
      {{100, 5, 30, "-NaN"}, "nan"},
      {{100, 5, 30, "inf"}, "inf"},
      {{100, 5, -30, "inf"}, "-inf"},
      {{0, 5, 30, "inf"}, "nan"},
      {{1000, 1000, 1000, "1e308"}, "inf"},
      {{-1000, 1000, 1000, "1e308"}, "-inf"},
      // 1e305 times 100 is 1e307, and 1e307 / 100 the double below 1e305.
      {{1, 1, 1, "1e308"}, "9.999999999999999e+304"},
      // The largest double shows as "1.797693134862316e+308", which reads back as infinity.
      {{1000, 1, 1, "1.7976931348623157e308"}, "inf"},
      {{1, 1, 1, "1_000.5"}, "1.0"},
      // Zeros keep their signs.
      {{1, 1, 1, "-0.0"}, "-0.0"},
      {{-1, 1, 1, "1e-320"}, "-0.0"},
      {{1, 1, -1, "0"}, "-0.0"},
      // watts times hours beyond 64 bits.
      {{kMax, 2, 1, "1"}, nullptr},
      {{kMin, -1, 1, "1"}, nullptr},
      {{kMin, 1, 1, "1"}, "-9223372036854776.0"},
      {{kMax, 1, kMax, "1"}, "8.507059173023462e+34"},
  };
  for (const auto& c : cases) {
    const Dialogue& d = c.answers;
    const std::optional<std::string> want =
        c.amount ? std::optional<std::string>(c.amount) : std::nullopt;
    const std::optional<std::string> model = oracle::resultAmount(d.watts, d.hours, d.days, d.rate);
    EXPECT_EQ(shown(model), shown(want)) << "the model of the cost, for " << described(d);
    EXPECT_EQ(shown(productAmount(d.watts, d.hours, d.days, d.rate)), shown(want)) << described(d);
  }
}

// A fixed generator of our own (splitmix64), so that the dialogues are the same with every
// standard library.
struct Generator {
  testing_support::SplitMix64 generator;
  std::uint64_t next() { return generator.next(); }
  std::uint64_t below(std::uint64_t n) { return next() % n; }
};

// A whole number of a random bit length, of either sign, up to the 64-bit range.
std::int64_t wholeNumber(Generator& g) {
  const unsigned bits = static_cast<unsigned>(g.below(65));
  const std::uint64_t magnitude = bits == 0 ? 0 : g.next() >> (64 - bits);
  const bool negative = g.below(4) == 0;
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// A small whole number, as people answer.
std::int64_t everyday(Generator& g, std::uint64_t limit) {
  return static_cast<std::int64_t>(g.below(limit + 1));
}

std::string digits(Generator& g, unsigned count) {
  std::string out;
  for (unsigned i = 0; i < count; ++i)
    out.push_back(static_cast<char>('0' + g.below(10)));
  return out;
}

// A rate answer: a mantissa of 1 to 19 digits with an exponent that puts it between about
// 1e-30 and 1e308, an everyday decimal, a halfway cent (with the rate as typed or only as shown),
// a word, or a text with underscores.
std::string rateAnswer(Generator& g) {
  switch (g.below(11)) {
    case 0: {
      static const char* const words[] = {"nan", "NaN", "-nan", "inf", "-inf", "+INF", "Inf"};
      return words[g.below(sizeof words / sizeof words[0])];
    }
    case 1: {  // multiples of 1/8: a cost of x.5 cents with a kWh count of 1
      static const char* const eighths[] = {"125", "375", "625", "875", "5", "25", "75"};
      return std::to_string(g.below(100)) + "." + eighths[g.below(7)];
    }
    case 10: {  // 17 to 19 digits just below a multiple of 1/8, which the 16 digits of the rate
                // as shown round up to it: a halfway cent that only the shown rate reaches
      static const char* const eighths[] = {"12", "37", "62", "87"};
      const std::uint64_t whole = g.below(3) == 0 ? 0 : 1 + g.below(99);
      const std::string integer = std::to_string(whole);
      const std::size_t integerDigits = whole == 0 ? 0 : integer.size();
      const std::size_t nines = 17 - 4 - integerDigits + g.below(3);
      return integer + "." + eighths[g.below(4)] + "4" + std::string(nines, '9') +
             static_cast<char>('5' + g.below(5));
    }
    case 2:  // three decimals ending in 5: near-halfway cents
      return std::to_string(g.below(10)) + "." + digits(g, 2) + "5";
    case 3:
    case 4: {  // everyday decimals
      std::string text = "0." + digits(g, 1 + static_cast<unsigned>(g.below(6)));
      return g.below(8) == 0 ? "-" + text : text;
    }
    case 5: {  // underscores and the other forms of the grammar
      static const char* const forms[] = {"1_0.5", ".5",  "5.",  "1e3",  "0.1_2",  "1_2e-3_0",
                                          "-.0",   "0e0", "12.", "+.25", "9.99E1", "1e-0_2"};
      return forms[g.below(sizeof forms / sizeof forms[0])];
    }
    default: {  // d.ddd...e+-X, from 1e-30 to 1e308
      const unsigned count = 1 + static_cast<unsigned>(g.below(19));
      const std::string mantissa = digits(g, count);
      const int exponent = static_cast<int>(g.below(339)) - 30;
      std::string text = mantissa.substr(0, 1);
      if (count > 1) text += "." + mantissa.substr(1);
      text += "e" + std::to_string(exponent);
      return g.below(8) == 0 ? "-" + text : text;
    }
  }
}

// The four answers of one dialogue: whole numbers up to the 64-bit range or as people give them
// (a kWh count of 1 now and then, for the halfway cents), and a rate.
Dialogue dialogue(Generator& g) {
  Dialogue d;
  switch (g.below(4)) {
    case 0:  // anything in the 64-bit range, overflow of watts times hours included
      d.watts = wholeNumber(g);
      d.hours = wholeNumber(g);
      d.days = wholeNumber(g);
      break;
    case 1:  // a large product that still fits
      d.watts = wholeNumber(g);
      d.hours = everyday(g, 24);
      d.days = wholeNumber(g);
      break;
    case 2:  // exactly 1 kWh, a day or a negative day
      d.watts = g.below(2) == 0 ? 1000 : -1000;
      d.hours = 1;
      d.days = g.below(2) == 0 ? 1 : everyday(g, 400);
      break;
    default:
      d.watts = everyday(g, 5000) - 1000;
      d.hours = everyday(g, 24);
      d.days = everyday(g, 3650);
      break;
  }
  d.rate = rateAnswer(g);
  return d;
}

TEST(Cost, PseudoRandomDialogues) {
  constexpr int kFull = 100'000;
  constexpr int kDialogues = static_cast<int>(testing_support::sweepCount(kFull));
  testing_support::printSweep("dialogues", kDialogues, kFull);
  Generator g{20261222};
  int differences = 0;
  int overflows = 0;
  for (int i = 0; i < kDialogues; ++i) {
    const Dialogue d = dialogue(g);
    const std::optional<std::string> want = oracle::resultAmount(d.watts, d.hours, d.days, d.rate);
    const std::optional<std::string> got = productAmount(d.watts, d.hours, d.days, d.rate);
    if (!want) ++overflows;
    if (got != want && ++differences <= 20) {
      ADD_FAILURE() << described(d) << ": product " << shown(got) << ", rules " << shown(want);
    }
  }
  EXPECT_EQ(differences, 0) << "of " << kDialogues << " dialogues";
  // The sweep reaches both the overflow and the computed cost.
  EXPECT_GT(overflows, kDialogues / 20);
  EXPECT_LT(overflows, kDialogues / 4);
}

}  // namespace
