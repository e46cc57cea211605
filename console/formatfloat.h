// Doubles as decimal text: the C library's snprintf "%.16g" in the C locale,
// that is 16 significant digits, correctly rounded, in fixed or scientific
// notation by the decimal exponent, trailing zeros left out; ".0" added to a
// text that has neither point nor exponent; and the words nan (of either
// sign), inf and -inf, whatever the C library's spelling.
#pragma once

#include <string>

namespace console {

// Writes the text of `value` at the start of `buffer` and returns its length
// in bytes (at most 23).
int writeFloatToBufferSprintf(char (&buffer)[65], double value);

// Appends the text of `value`.
void addFloatSprintf(std::string& text, double value);

}  // namespace console
