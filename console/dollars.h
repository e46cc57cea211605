// The text of a number, as every number that reaches the user is shown.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// "-9223372036854775808", "0", "1500": see addInt.
std::string toText(std::int64_t value);

// "12.0", "0.07000000000000001", "1e+16", "nan", "-inf": see addFloatSprintf.
std::string toText(double value);

}  // namespace console
