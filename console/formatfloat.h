// Doubles as decimal text: printf's "%.16g" text in the C locale, that is 16
// significant digits, correctly rounded, in fixed or scientific notation by
// the decimal exponent, trailing zeros left out; ".0" added to a text that
// has neither point nor exponent; and the words nan, inf and -inf.
#pragma once

#include <string>

namespace console {

// Writes the text of `value` at the start of `buffer` and returns its length
// in bytes (at most 23).
int writeFloatToBufferSprintf(char (&buffer)[65], double value);

// Appends the text of `value`.
void addFloatSprintf(std::string& text, double value);

}  // namespace console
