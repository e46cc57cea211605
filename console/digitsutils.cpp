/*
 * Appends an integer in decimal to the caller's string through a stack buffer.
 */
#include "console/digitsutils.h"

#include <charconv>
#include <iterator>

namespace console {

void addInt(std::string& text, std::int64_t value) {
  char digits[20];  // the longest, "-9223372036854775808"
  // to_chars writes no terminator, so ptr marks the end.
  text.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

}  // namespace console
