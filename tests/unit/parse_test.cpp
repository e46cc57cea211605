// Which texts are numbers, and what each is worth: the rules' examples, the
// rows of the prefix scanners that tell a mutant from the rules (each held by
// the product and by the model of the rules alike), and hard texts against
// the model, whose nearest double comes from exact whole numbers and not from
// a C library's strtod.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "console/dollars.h"
#include "console/parseutils.h"
#include "console/strutils.h"
#include "tests/oracle/corpus.h"
#include "tests/oracle/rules.h"
#include "tests/support/sweeps.h"
#include "unit/failure_capture.h"

namespace {

using testing_support::takeRaised;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
const char* const kRange = "Parsed integer outside of valid range";

// What a whole-text parse gave: the value, or the message of its ValueError.
struct Outcome {
  bool ok;
  double value;         // for parseFloat
  std::int64_t whole;   // for parseInt
  std::string message;  // when rejected
};

Outcome intOutcome(std::string_view text) {
  const std::int64_t v = console::parseInt(text);
  if (auto raised = takeRaised()) {
    EXPECT_EQ(raised->kind, failure::Kind::ValueError);
    EXPECT_EQ(raised->kindName, "ValueError");
    return {false, 0, 0, raised->message};
  }
  return {true, 0, v, {}};
}

Outcome floatOutcome(std::string_view text) {
  const double v = console::parseFloat(text);
  if (auto raised = takeRaised()) {
    EXPECT_EQ(raised->kind, failure::Kind::ValueError);
    EXPECT_EQ(raised->procedure, "parseFloat");
    EXPECT_EQ(raised->file, "strutils");
    EXPECT_EQ(raised->line, 1179);
    return {false, 0, 0, raised->message};
  }
  return {true, v, 0, {}};
}

bool sameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;  // tells -0.0 from +0.0
}

TEST(ParseInt, Accepted) {
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"1_000", 1000},
      {"1__000", 1000},
      {"1000_", 1000},
      {"+5", 5},
      {"-0", 0},
      {"000000000000000000000007", 7},
      {"8999999999999999", 8999999999999999},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"-000000000000000000009223372036854775808", kMin},
  };
  for (const auto& c : cases) {
    const Outcome o = intOutcome(c.text);
    EXPECT_TRUE(o.ok) << c.text << ": " << o.message;
    EXPECT_EQ(o.whole, c.value) << c.text;
  }
}

TEST(ParseInt, Rejected) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"_1", "invalid integer: _1"},
      {" 5", "invalid integer:  5"},
      {"5 ", "invalid integer: 5 "},
      {"5\t", "invalid integer: 5\t"},
      {"+-5", "invalid integer: +-5"},
      {"--5", "invalid integer: --5"},
      {"0x10", "invalid integer: 0x10"},
      {"1,000", "invalid integer: 1,000"},
      {"1e3", "invalid integer: 1e3"},
      {".5", "invalid integer: .5"},
      {"5.", "invalid integer: 5."},
      {"1.5", "invalid integer: 1.5"},
      {"", "invalid integer: "},
      {"+", "invalid integer: +"},
      {"-", "invalid integer: -"},
      {"nan", "invalid integer: nan"},
      {"12 apples", "invalid integer: 12 apples"},
      {std::string("1\0", 2), std::string("invalid integer: 1\0", 19)},
      {"\xd9\xa3", "invalid integer: \xd9\xa3"},  // Arabic-Indic three: no ASCII digit
      {"99999999999999999x9", "invalid integer: 99999999999999999x9"},
      {"9223372036854775808", kRange},
      {"-9223372036854775809", kRange},
      {"12345678901234567890", kRange},
      {"9999999999999999999x", kRange},
  };
  for (const auto& c : cases) {
    const Outcome o = intOutcome(c.text);
    EXPECT_FALSE(o.ok) << c.text;
    EXPECT_EQ(o.message, c.message) << c.text;
  }
}

TEST(ParseInt, RaiseSites) {
  console::parseInt("x");
  auto raised = takeRaised();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->procedure, "parseInt");
  EXPECT_EQ(raised->file, "strutils");
  EXPECT_EQ(raised->line, 1137);
  console::parseInt("99999999999999999999");
  raised = takeRaised();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->procedure, "integerOutOfRangeError");
  EXPECT_EQ(raised->file, "parseutils");
  EXPECT_EQ(raised->line, 421);
}

TEST(ParseFloat, Accepted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1_000", 1000.0},
      {"1__000", 1000.0},
      {"1000_", 1000.0},
      {"+5", 5.0},
      {"-0", -0.0},
      {"000000000000000000000007", 7.0},
      {"1e3", 1000.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"-.", -0.0},
      {".e5", 0.0},
      {"nan", nan},
      {"NaN", nan},
      {"-nan", nan},
      {"inf", kInf},
      {"INF", kInf},
      {"+inf", kInf},
      {"-inf", -kInf},
      {"1e5_", 100000.0},
      {"1_e5", 100000.0},
      {"5e1_0", 50000000000.0},
      {"1_.5", 1.5},
      {".0_5", 0.05},
      {"0.1345", 0.1345},
      {"0.12", 0.12},
      {"123e20", 1.23e22},
      {"1e22", 1e22},
      {"1e-22", 1e-22},
      {"1e23", 1e23},
      {"12345e25", 12345e25},  // fast path, second case
      {"1.5e300", 1.5e300},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"1e1000", kInf},
      {"-1e-1000", -0.0},
      {"-0e1000", 0.0},
      {"-0e-400", -0.0},
      // At the edges of 999 a zero mantissa keeps its sign.
      {"-0e999", -0.0},
      {"-0e-999", -0.0},
      {"-0.0e-998", -0.0},
      {"-0e-1000", 0.0},
      {"-.e400", 0.0},
      // Only the zeros that open a fraction: they are digits of the
      // conversion text, so the slow path keeps the sign; with no digit at
      // all, or all zeros beyond 999, the zero is positive.
      {"-.0e40", -0.0},
      {"-.0e-30", -0.0},
      {"-.00e-30", -0.0},
      {"-.0_0e-30", -0.0},
      {"-.0e-23", -0.0},
      {"-.e-30", 0.0},
      {"-.0e-2000", 0.0},
      {"-.0e-5", -0.0},   // fast path
      {"-.0e-22", -0.0},  // effective exponent -23: slow path
      {"-.e-22", -0.0},   // no digit: the fast path's edge
      {"-.e-23", 0.0},    // no digit, slow path
      {"-.0e999", -0.0},
      {"-.0e-999", 0.0},  // effective exponent -1000: beyond 999
      {"-.e37", -0.0},    // no digit: fast path up to 22 + 15
      {"-.e38", 0.0},     // no digit, slow path
      {"8999999999999999", 8999999999999999.0},
      {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: ties to even
      {"9223372036854775807", 9223372036854775808.0},
      {"-9223372036854775808", -9223372036854775808.0},
      {"9223372036854775808", 9223372036854775808.0},
      {"-9223372036854775809", -9223372036854775808.0},
      {"12345678901234567890", 12345678901234567168.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1.7976931348623159e308", kInf},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
      {"2.4703282292062327e-324", 0.0},
      {"1e-99999999999999999999999999", 0.0},
      {"1e99999999999999999999999999", kInf},
      {"-1e-99999999999999999999999999", -0.0},
  };
  for (const auto& c : cases) {
    const Outcome o = floatOutcome(c.text);
    EXPECT_TRUE(o.ok) << c.text << ": " << o.message;
    EXPECT_TRUE(sameDouble(o.value, c.value)) << c.text << " gave " << o.value;
  }
}

TEST(ParseFloat, Rejected) {
  for (const char* text : {"_1",
                           " 5",
                           "5 ",
                           "5\t",
                           "+-5",
                           "--5",
                           "0x10",
                           "1,000",
                           "",
                           "+",
                           "-",
                           "Infinity",
                           "nan5",
                           "inf_",
                           "inf.",
                           "in",
                           "-na",
                           "1e",
                           "1e+",
                           "1e-",
                           "1ex",
                           "1e_5",
                           "1e+_5",
                           "1._5",
                           "._5",
                           "1.5.5",
                           "1e5e5",
                           "99999999999999999x9",
                           "9999999999999999999x",
                           "e5",
                           "-e5",
                           "0.1f"}) {
    const Outcome o = floatOutcome(text);
    EXPECT_FALSE(o.ok) << text;
    EXPECT_EQ(o.message, std::string("invalid float: ") + text);
  }
}

TEST(PrefixForms, CountsAndValues) {
  std::int64_t whole = -1;
  EXPECT_EQ(console::parseInt("12abc", whole), 2);
  EXPECT_EQ(whole, 12);
  EXPECT_EQ(console::parseInt("1ex", whole), 1);
  EXPECT_EQ(whole, 1);
  whole = -1;
  EXPECT_EQ(console::parseInt("x1", whole), 0);
  EXPECT_EQ(whole, -1);
  EXPECT_EQ(console::parseInt("99999999999999999999", whole), 0);
  EXPECT_TRUE(takeRaised());
  EXPECT_EQ(whole, -1);  // the range failure leaves the number alone

  double d = -1.0;
  EXPECT_EQ(console::parseFloat("12abc", d), 2);
  EXPECT_EQ(d, 12.0);
  EXPECT_EQ(console::parseFloat("1e", d), 1);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(console::parseFloat("nan.", d), 3);
  EXPECT_TRUE(std::isnan(d));
  for (const char* text : {"1ex", "nan5", "1e+", "", "-", "_"}) {
    d = -1.0;
    EXPECT_EQ(console::parseFloat(text, d), 0) << text;
    EXPECT_EQ(d, -1.0) << text;
  }
  EXPECT_FALSE(takeRaised());
}

// Rows that only a prefix form tells apart (the whole-text forms reject all
// of them alike): a sign with no digit after it consumes nothing; a word
// followed by a letter, digit or '_' is no word, while one followed by any
// other character is (the ASCII neighbours of each class); an exponent marker
// at the end, or followed by a sign alone, is left unconsumed or fails the
// scan. Each row holds for the product's prefix forms and scanners and for
// the model's alike.
TEST(PrefixForms, RowsThatTellAMutantFromTheRules) {
  constexpr std::int64_t kUnchanged = 4242;
  constexpr double kUnchangedDecimal = 0.25;
  const struct {
    const char* text;
    std::int64_t wholeCount;
    std::int64_t whole;  // kUnchanged when the count is 0
    std::int64_t decimalCount;
    double decimal;  // kUnchangedDecimal when the count is 0
  } rows[] = {
      // A sign and no digit.
      {"+:", 0, kUnchanged, 0, kUnchangedDecimal},
      {"-:", 0, kUnchanged, 0, kUnchangedDecimal},
      {"+", 0, kUnchanged, 0, kUnchangedDecimal},
      {"-x", 0, kUnchanged, 0, kUnchangedDecimal},
      {"+_1", 0, kUnchanged, 0, kUnchangedDecimal},
      {"+e5", 0, kUnchanged, 0, kUnchangedDecimal},
      {"+.:", 0, kUnchanged, 2, 0.0},  // a point after the sign: a zero
      {"-.:", 0, kUnchanged, 2, -0.0},
      {"+7_:", 3, 7, 3, 7.0},
      // A word, and what follows it.
      {"infZ", 0, kUnchanged, 0, kUnchangedDecimal},
      {"nanZ", 0, kUnchanged, 0, kUnchangedDecimal},
      {"-nanz", 0, kUnchanged, 0, kUnchangedDecimal},
      {"InFa", 0, kUnchanged, 0, kUnchangedDecimal},
      {"NaNA", 0, kUnchanged, 0, kUnchangedDecimal},
      {"inf0", 0, kUnchanged, 0, kUnchangedDecimal},
      {"nan9", 0, kUnchanged, 0, kUnchangedDecimal},
      {"nan_", 0, kUnchanged, 0, kUnchangedDecimal},
      {"Infinity", 0, kUnchanged, 0, kUnchangedDecimal},
      {"inf:", 0, kUnchanged, 3, kInf},
      {"inf/", 0, kUnchanged, 3, kInf},
      {"-inf@", 0, kUnchanged, 4, -kInf},
      {"+INF[", 0, kUnchanged, 4, kInf},
      {"nan`", 0, kUnchanged, 3, kNan},
      {"NAN{", 0, kUnchanged, 3, kNan},
      {"nan-", 0, kUnchanged, 3, kNan},
      {"inf ", 0, kUnchanged, 3, kInf},
      {"ina", 0, kUnchanged, 0, kUnchangedDecimal},
      {"naN", 0, kUnchanged, 3, kNan},
      // The exponent marker at the end, or with a sign alone after it.
      {"1e", 1, 1, 1, 1.0},
      {"1E", 1, 1, 1, 1.0},
      {"-2e", 2, -2, 2, -2.0},
      {"1.5e", 1, 1, 3, 1.5},
      {".5E", 0, kUnchanged, 2, 0.5},
      {".e", 0, kUnchanged, 1, 0.0},
      {"1e-", 1, 1, 0, kUnchangedDecimal},
      {"1E+", 1, 1, 0, kUnchangedDecimal},
      {"5e_", 1, 5, 0, kUnchangedDecimal},
      {"1e5e", 1, 1, 3, 100000.0},
      {"1E+5:", 1, 1, 4, 100000.0},
  };
  for (const auto& row : rows) {
    const std::string_view text = row.text;
    // The product's prefix forms.
    std::int64_t whole = kUnchanged;
    EXPECT_EQ(console::parseInt(text, whole), row.wholeCount) << text;
    EXPECT_EQ(whole, row.whole) << text;
    double decimal = kUnchangedDecimal;
    EXPECT_EQ(console::parseFloat(text, decimal), row.decimalCount) << text;
    EXPECT_TRUE(sameDouble(decimal, row.decimal)) << text << " gave " << decimal;
    // The product's scanners on the run of the whole text.
    std::int64_t scannedWhole = kUnchanged;
    EXPECT_EQ(console::rawParseInt(text, scannedWhole), row.wholeCount) << text;
    double scannedDecimal = kUnchangedDecimal;
    EXPECT_EQ(console::parseBiggestFloat(text, scannedDecimal), row.decimalCount) << text;
    EXPECT_TRUE(sameDouble(scannedDecimal, row.decimal)) << text;
    EXPECT_FALSE(takeRaised()) << text;
    // The model's.
    const oracle::WholePrefix modelWhole = oracle::parseIntPrefix(text, kUnchanged);
    EXPECT_EQ(modelWhole.count, row.wholeCount) << "model: " << text;
    EXPECT_EQ(modelWhole.number, row.whole) << "model: " << text;
    const oracle::DecimalPrefix modelDecimal = oracle::parseFloatPrefix(text, kUnchangedDecimal);
    EXPECT_EQ(modelDecimal.count, row.decimalCount) << "model: " << text;
    EXPECT_TRUE(sameDouble(modelDecimal.number, row.decimal)) << "model: " << text;
    EXPECT_EQ(oracle::grammar::count(oracle::grammar::kWhole, text), row.wholeCount)
        << "table: " << text;
    EXPECT_EQ(oracle::grammar::count(oracle::grammar::kDecimal, text), row.decimalCount)
        << "table: " << text;
  }
}

// The run ends before characters that would continue the number: a letter
// past its end does not unmake a word, a sign or a marker at its end is not
// followed by what lies beyond it, and the zeros of a fraction past its end
// are not read.
TEST(ParseFloat, ScannersStayInsideTheirRun) {
  constexpr double kUnchanged = 0.25;
  const struct {
    const char* text;
    std::size_t run;
    std::int64_t count;
    double value;  // kUnchanged when the count is 0
  } decimals[] = {
      {"1e5", 2, 1, 1.0},   {"-", 1, 0, kUnchanged},  {"nanx", 3, 3, kNan},
      {"infZ", 3, 3, kInf}, {"+1", 1, 0, kUnchanged}, {"1e+5", 3, 0, kUnchanged},
      {"2e+5", 2, 1, 2.0},  {".05", 1, 1, 0.0},       {"-.05", 2, 2, -0.0},
      {".0_05", 3, 3, 0.0}, {"0.05", 2, 2, 0.0},
  };
  for (const auto& row : decimals) {
    double d = kUnchanged;
    const std::string_view run(row.text, row.run);
    EXPECT_EQ(console::parseBiggestFloat(run, d), row.count) << row.text << " " << row.run;
    EXPECT_TRUE(sameDouble(d, row.value)) << row.text << " " << row.run << " gave " << d;
  }
  const struct {
    const char* text;
    std::size_t run;
    std::int64_t count;
    std::int64_t value;  // 4242 when the count is 0
  } wholes[] = {{"123", 2, 2, 12}, {"-1", 1, 0, 4242}, {"+1", 1, 0, 4242}, {"1_2", 2, 2, 1}};
  for (const auto& row : wholes) {
    std::int64_t i = 4242;
    const std::string_view run(row.text, row.run);
    EXPECT_EQ(console::rawParseInt(run, i), row.count) << row.text << " " << row.run;
    EXPECT_EQ(i, row.value) << row.text << " " << row.run;
  }
  EXPECT_FALSE(takeRaised());
}

// "1" and many zeros, or "0." and many threes: converted whole, whatever the
// length, with the double nearest to the decimal value.
TEST(ParseFloat, LongMantissas) {
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"1" + std::string(600, '0') + "e-600", 1.0},
      {"0." + std::string(600, '3'), 1.0 / 3.0},
      {std::string(493, '0') + "5", 5.0},  // leading zeros are no significant digits
      {std::string(494, '0') + "5", 5.0},
      {std::string(5000, '0') + "1e-5000", 0.0},
      // Beyond an effective exponent of 999 the place of the first
      // non-zero digit decides, not the effective exponent alone.
      {"1" + std::string(1000, '0') + "e-1000", 1.0},
      {"1" + std::string(1200, '0') + "e-1190", 1e10},
      {"-1" + std::string(1200, '0') + "e-1190", -1e10},
      {"0." + std::string(1100, '0') + "1e1100", 0.1},
      {std::string(1100, '0') + "1e-1000", 0.0},  // leading zeros do not count
      {"1" + std::string(1000, '0') + "e-1309", 1e-309},
      {"1" + std::string(1000, '0'), kInf},
      {"." + std::string(1000, '0'), 0.0},
      {"-" + std::string(1000, '0') + ".0e-1000", 0.0},  // all zeros beyond 999: +0.0
  };
  for (const auto& c : cases) {
    const Outcome o = floatOutcome(c.text);
    EXPECT_TRUE(o.ok) << c.text.substr(0, 40);
    EXPECT_TRUE(sameDouble(o.value, c.value)) << c.text.substr(0, 40) << " gave " << o.value;
  }
}

TEST(ParseFloat, FastPathBoundaries) {
  // 15 digits, and 16 with a first digit up to 8, convert on the fast path
  // up to 10^22, and above it as far as the digits short of 15 allow; the
  // rest take the slow path. Both must give the correctly rounded double,
  // which the model of the rules computes in exact whole numbers.
  const char* const texts[] = {
      // 15 digits
      "999999999999999",
      "123456789012345",
      "0.123456789012345",
      "123456789012345e-22",
      "999999999999999e22",
      "999999999999999e23",
      "1.000000000000001",
      // 16 digits, first digit 8: fast; first digit 9: beyond 2^53, slow
      "8999999999999999",
      "0.8999999999999999",
      ".8999999999999999",
      "8.999999999999999e22",
      "9999999999999999",
      "9007199254740993",
      "9.007199254740993",
      ".9007199254740993",
      "0.9007199254740993",
      "9007199254740993e-22",
      ".9999999999999999e-6",
      // 17 digits
      "12345678901234567",
      "0.12345678901234567",
      "1.2345678901234567e-22",
      "90071992547409935e-30",
      // effective exponents -22, 22, 23, 37, 38 and on either side
      "1e-22",
      "3e-22",
      "1e-23",
      "3e-23",
      "1e22",
      "7e22",
      "4e22",
      "1e23",
      "3e23",
      "123e20",
      "123456789012345e8",
      "1234567890123456e7",
      "1e36",
      "9e36",
      "1e37",
      "9e37",
      "12e36",
      "1e38",
      "0.000000000000000000000000000001",
      "123456.789e-30",
      // double-rounded by x87 registers, with 64 mantissa bits
      "0.002877",
      "491e-8",
      "8835686773689294e-13",
      "0.3",
      "0.12",
  };
  for (const char* text : texts) {
    const Outcome o = floatOutcome(text);
    EXPECT_TRUE(o.ok) << text;
    const oracle::DecimalText want = oracle::parseFloatText(text);
    ASSERT_TRUE(want.value) << text;
    EXPECT_TRUE(sameDouble(o.value, *want.value)) << text;
  }
}

// Midpoints between neighbouring doubles (ties to even) and texts one unit of
// a far digit either side of them, the edges of the double's range, and
// random digits of every length up to 800, against the model of the rules.
TEST(ParseFloat, HardTextsGiveTheNearestDouble) {
  const std::size_t random = testing_support::sweepCount(1500);
  testing_support::printSweep("random draws of the corpus", random, 1500);
  int checked = 0, differences = 0;
  for (const std::string& text : oracle::nearestDoubleCorpus(random)) {
    for (const std::string& signedText : {text, "-" + text}) {
      const oracle::DecimalText want = oracle::parseFloatText(signedText);
      ASSERT_TRUE(want.value) << signedText.substr(0, 60);
      const Outcome o = floatOutcome(signedText);
      ++checked;
      if ((!o.ok || !sameDouble(o.value, *want.value)) && ++differences <= 20) {
        ADD_FAILURE() << signedText.substr(0, 60) << " gave " << o.value << ", the rules "
                      << *want.value;
      }
    }
  }
  std::printf("%d texts, %d other than the nearest double\n", checked, differences);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(checked, static_cast<int>(6 * random));
}

// The bits of texts that a double rounding gets 1 ulp wrong, as the
// correctly rounded value has them.
TEST(ParseFloat, RoundedOnceEverywhere) {
  const struct {
    const char* text;
    std::uint64_t bits;
  } cases[] = {
      {"0.002877", 0x3f6791819d2391d5},
      {"491e-8", 0x3ed4981285e98e79},
      {"8835686773689294e-13", 0x408b9c8ca6b86c37},
      {"83e25", 0x4585747ab143e353},  // above 10^22: the second product rounds once
  };
  for (const auto& c : cases) {
    const Outcome o = floatOutcome(c.text);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &o.value, sizeof bits);
    EXPECT_EQ(bits, c.bits) << c.text;
  }
}

TEST(ParseFloat, ReadsBackEveryRenderedNumber) {
  const double values[] = {
      0.07, -0.0, 1e20, 1.5e-07, 8.03, 1.0 / 3.0, 1e-300, 1e300, -9223372036854775808.0,
      kInf, -kInf};
  for (const double v : values) {
    const std::string text = console::toText(v);
    const Outcome o = floatOutcome(text);
    EXPECT_TRUE(o.ok) << text;
    EXPECT_EQ(console::toText(o.value), text);
  }
  EXPECT_TRUE(std::isnan(floatOutcome("nan").value));
  const Outcome whole = floatOutcome(console::toText(kMin));
  EXPECT_EQ(whole.value, -9223372036854775808.0);
}

}  // namespace
