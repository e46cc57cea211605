#include "calculator/cost.h"

#include <cmath>

#include "console/dollars.h"
#include "console/doubleops.h"
#include "console/parseutils.h"
#include "console/strutils.h"
#include "failure/error.h"
#include "failure/fatal.h"

namespace calculator {

Cost computeCost(std::int64_t watts, std::int64_t hours, std::int64_t days, double kwRate) {
  Cost c;
  if (__builtin_mul_overflow(watts, hours, &c.watthrsPerDay)) {
    failure::raiseOverflow();
    return c;
  }
  // Each step a double in memory, also where registers are wider
  // (console/doubleops.h).
  c.kwh = console::stored(console::toDouble(c.watthrsPerDay) / 1000.0);
  c.kwhUsage = console::stored(console::toDouble(days) * c.kwh);
  // The rate enters the product as it is shown: rendered to 16 digits and read back.
  const double rate = console::parseFloat(console::toText(kwRate));
  if (failure::propagating()) return c;
  c.energyCost = console::stored(rate * c.kwhUsage);
  c.roundedEnergyCost = round(c.energyCost, 2);
  return c;
}

double roundHalfAway(double value) {
  // From 2^52 on every double is a whole number; NaN fails both tests.
  constexpr double kAllWhole = 4503599627370496.0;
  if (!(value > -kAllWhole && value < kAllWhole)) return value;
  // Below 2^52 the conversion cuts the fraction off exactly, and the
  // difference is exact: the fraction's bits are the value's own.
  const double whole = static_cast<double>(static_cast<std::int64_t>(value));
  const double fraction = value - whole;
  double result = whole;
  if (fraction >= 0.5) {
    result = whole + 1.0;
  } else if (fraction <= -0.5) {
    result = whole - 1.0;
  }
  // A value between -0.5 and 0 rounds to -0.0.
  return std::signbit(value) ? -std::fabs(result) : result;
}

double round(double value, std::int64_t places) {
  if (places == 0) return roundHalfAway(value);
  // 10^places exactly from the table where it has it (C libraries differ in
  // how exact their pow is), else from pow.
  const double p = places > 0 && places < static_cast<std::int64_t>(console::powtens.size())
                       ? console::powtens[static_cast<std::size_t>(places)]
                       : std::pow(10.0, static_cast<double>(places));
  return console::stored(roundHalfAway(console::stored(value * p)) / p);
}

}  // namespace calculator
