// The energy cost of the four answers, computed in the dialogue's steps, each
// an IEEE double operation on every target.
#pragma once

#include <cstdint>

namespace calculator {

struct Cost {
  std::int64_t watthrsPerDay = 0;  // watts times hours
  double kwh = 0.0;                // watthrsPerDay / 1000
  double kwhUsage = 0.0;           // days times kwh
  double energyCost = 0.0;         // the rate as shown (16 digits) times kwhUsage
  double roundedEnergyCost = 0.0;  // energyCost rounded to cents
};

// The cost of `watts` for `hours` a day over `days` at `kwRate` per kWh.
// Raises OverflowDefect, and returns early, when watts times hours does not
// fit in 64 bits.
Cost computeCost(std::int64_t watts, std::int64_t hours, std::int64_t days, double kwRate);

// `value` rounded to the nearest whole number, halfway cases away from zero,
// exactly for every double and without the C library's round (which some
// libraries get wrong just below one half). NaN and the infinities stay.
double roundHalfAway(double value);

// `value` rounded to `places` decimal places: `value` times 10^places,
// rounded by roundHalfAway and divided by 10^places, each step one IEEE
// double operation.
double round(double value, std::int64_t places);

}  // namespace calculator
