// Prefix scanners: how many characters at the start of a text form a number,
// and its value.
//
// Whole numbers: an optional '+' or '-', a digit, then digits and '_'.
// Decimal numbers: an optional sign, then "nan" or "inf" in any case, or
// digits with an optional '.' and fraction, or a '.' with an optional
// fraction; then an optional exponent ('e' or 'E', an optional sign, digits).
// Any digit may be followed by underscores, which are skipped. A count of 0
// means that no number was found.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace console {

// 10^0 to 10^22, each exactly representable as a double.
inline constexpr std::array<double, 23> powtens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Scans a whole number of the signed 64-bit range. Raises ValueError when the
// number lies outside it; may then leave a partial value in `number`.
std::int64_t rawParseInt(std::string_view run, std::int64_t& number);

// Scans a decimal number; its value is the double nearest to it (ties to
// even), overflow giving an infinity and underflow a zero. Writes `number`
// only when the count is not 0. Raises nothing.
std::int64_t parseBiggestFloat(std::string_view run, double& number);

// The prefix forms: `number` is written only when the count is not 0 and
// nothing was raised.
std::int64_t parseInt(std::string_view text, std::int64_t& number);
std::int64_t parseFloat(std::string_view text, double& number);

// Raises ValueError with "Parsed integer outside of valid range".
void integerOutOfRangeError();

}  // namespace console
