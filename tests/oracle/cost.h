// A model of the energy cost that does not share the arithmetic of the machine it runs on. Every
// double operation of the cost's steps (a whole number converted to double, a division, a
// multiplication, the rounding to a whole number) is computed in MPFR at 53 bits with the
// double's exponent range and subnormal rounding, which gives the IEEE double result on any
// hardware; the whole-number product is exact 64-bit integer arithmetic; texts are parsed and
// rendered by the model of the rules, which computes both conversions in exact whole numbers, and
// the rendered rate is read a second time by MPFR.
#pragma once

#define MPFR_USE_INTMAX_T 1

#include <stdint.h>

#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tests/oracle/rules.h"

namespace oracle {

namespace costdetail {

// The double's exponent range in MPFR's terms (a value is m * 2^e with 1/2 <= m < 1): the
// smallest subnormal 2^-1074 has e = -1073, and every finite double lies below 2^1024.
inline constexpr mpfr_exp_t kDoubleEmin = -1073;
inline constexpr mpfr_exp_t kDoubleEmax = 1024;
inline constexpr mpfr_prec_t kDoublePrecision = 53;

// One MPFR number of a double's precision.
struct Number {
  mpfr_t v;
  Number() { mpfr_init2(v, kDoublePrecision); }
  ~Number() { mpfr_clear(v); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
};

// MPFR's exponent range is global; the cost is computed in the double's, and the caller's range
// is given back afterwards.
struct DoubleRange {
  mpfr_exp_t savedEmin = mpfr_get_emin();
  mpfr_exp_t savedEmax = mpfr_get_emax();
  DoubleRange() {
    mpfr_set_emin(kDoubleEmin);
    mpfr_set_emax(kDoubleEmax);
  }
  ~DoubleRange() {
    mpfr_set_emin(savedEmin);
    mpfr_set_emax(savedEmax);
  }
  DoubleRange(const DoubleRange&) = delete;
  DoubleRange& operator=(const DoubleRange&) = delete;
};

// The result of an operation, rounded once to nearest-even at 53 bits in the double's exponent
// range, brought to a subnormal's precision when it lies below 2^-1022: `ternary` is the
// operation's own, which tells in which direction its rounding went, so that the second
// rounding to the subnormal's precision is the correct single one.
inline void toDouble(Number& x, int ternary) {
  mpfr_subnormalize(x.v, ternary, MPFR_RNDN);
}

[[noreturn]] inline void modelFault(const char* what, std::string_view text) {
  std::fprintf(stderr, "model of the cost: %s: \"%.*s\"\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// The double nearest to a decimal text written by the rendering ("0.12", "1.5e-07", "inf"), as
// MPFR reads it: a second reading of the rendered rate beside the model's parser.
inline double mpfrReading(const std::string& text) {
  Number x;
  char* end = nullptr;
  const int ternary = mpfr_strtofr(x.v, text.c_str(), &end, 10, MPFR_RNDN);
  if (end != text.c_str() + text.size()) modelFault("MPFR cannot read the rendered rate", text);
  toDouble(x, ternary);
  return mpfr_get_d(x.v, MPFR_RNDN);
}

inline bool sameDouble(double a, double b) {
  if (a != a || b != b) return a != a && b != b;  // NaN: no sign to compare
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace costdetail

// The text that the result line shows after " days = $" for these answers, `rateAnswer` being a
// text that parseFloat accepts; no value when watts times hours overflows 64 bits (the
// OverflowDefect case).
inline std::optional<std::string> resultAmount(std::int64_t watts, std::int64_t hours,
                                               std::int64_t days, std::string_view rateAnswer) {
  using costdetail::Number;
  using costdetail::toDouble;

  // watthrsPerDay: the exact 64-bit product, or the overflow.
  std::int64_t watthrsPerDay = 0;
  if (__builtin_mul_overflow(watts, hours, &watthrsPerDay)) return std::nullopt;

  // Every MPFR operation below works in the double's exponent range.
  const costdetail::DoubleRange range;

  // The rate: the answer's value, shown with 16 digits and read back.
  const DecimalText answer = parseFloatText(rateAnswer);
  if (!answer.value) costdetail::modelFault("the rate answer is not a decimal number", rateAnswer);
  const std::string shownRate = decimalText(*answer.value);
  const DecimalText reread = parseFloatText(shownRate);
  if (!reread.value) costdetail::modelFault("the rendered rate does not read back", shownRate);
  const double rateValue = *reread.value;
  if (!costdetail::sameDouble(rateValue, costdetail::mpfrReading(shownRate))) {
    costdetail::modelFault("the model and MPFR read the rendered rate differently", shownRate);
  }

  // kwh = double(watthrsPerDay) / 1000.0
  Number wattHours;
  toDouble(wattHours, mpfr_set_sj(wattHours.v, watthrsPerDay, MPFR_RNDN));
  Number kwh;
  toDouble(kwh, mpfr_div_ui(kwh.v, wattHours.v, 1000, MPFR_RNDN));

  // kwhUsage = double(days) * kwh
  Number dayCount;
  toDouble(dayCount, mpfr_set_sj(dayCount.v, days, MPFR_RNDN));
  Number kwhUsage;
  toDouble(kwhUsage, mpfr_mul(kwhUsage.v, dayCount.v, kwh.v, MPFR_RNDN));

  // energyCost = rate * kwhUsage (the rate is a double: it enters exactly)
  Number rate;
  mpfr_set_d(rate.v, rateValue, MPFR_RNDN);
  Number energyCost;
  toDouble(energyCost, mpfr_mul(energyCost.v, rate.v, kwhUsage.v, MPFR_RNDN));

  // roundedEnergyCost = round(energyCost * 100) / 100, halfway cases away from zero; 10.0 to the
  // power 2 is 100 exactly.
  Number cents;
  toDouble(cents, mpfr_mul_ui(cents.v, energyCost.v, 100, MPFR_RNDN));
  Number wholeCents;
  mpfr_round(wholeCents.v, cents.v);
  // The whole number nearest to a double is itself a double and never subnormal: nothing more to
  // round.
  Number rounded;
  toDouble(rounded, mpfr_div_ui(rounded.v, wholeCents.v, 100, MPFR_RNDN));

  // Exact: the value already is a double.
  return decimalText(mpfr_get_d(rounded.v, MPFR_RNDN));
}

}  // namespace oracle
