#include "console/formatfloat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace console {

int writeFloatToBufferSprintf(char (&buffer)[65], double value) {
  // NaN of either sign reads "nan" (std::to_chars writes "-nan" for one).
  if (std::isnan(value)) {
    std::memcpy(buffer, "nan", 3);
    return 3;
  }
  // std::to_chars at precision 16 in the general format writes what printf
  // writes for "%.16g", with no locale: the point is always '.', and the
  // infinities are "inf" and "-inf".
  char* const end =
      std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::general, 16)
          .ptr;
  int length = static_cast<int>(end - buffer);
  // A whole number without exponent shows as one: "12.0".
  if (std::none_of(buffer, end, [](char c) { return c == '.' || c == 'e' || c == 'i'; })) {
    std::memcpy(end, ".0", 2);
    length += 2;
  }
  return length;
}

void addFloatSprintf(std::string& text, double value) {
  char buffer[65];
  const int length = writeFloatToBufferSprintf(buffer, value);
  text.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace console
