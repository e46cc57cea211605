// The double nearest to a decimal number, decided in whole-number arithmetic.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The double nearest to digits * 10^exponent, ties to the even neighbour;
// infinity above the largest double's rounding threshold. `digits` holds
// from 1 to 769 ASCII digits (parseutils.cpp: 768 and a sticky one), the first not '0', and the
// value lies from 10^-325 to 10^309. `guess` is a finite or infinite double near the value (a C
// library's strtod of its first digits): the result is found by stepping from it, one neighbour at
// a time, until the value lies between the midpoints on either side, compared exactly. So the
// result is exact whatever the guess, and as fast as the guess is good.
double nearestDouble(std::string_view digits, std::int64_t exponent, double guess);

}  // namespace console
