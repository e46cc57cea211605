#include "calculator/cost.h"

#include <cmath>

#include "console/dollars.h"
#include "console/doubleops.h"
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

double round(double value, std::int64_t places) {
  if (places == 0) return std::round(value);
  const double p = std::pow(10.0, static_cast<double>(places));
  return console::stored(std::round(console::stored(value * p)) / p);
}

}  // namespace calculator
