#include "console/formatfloat.h"

#include <cstdio>
#include <cstring>

namespace console {

namespace {

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int writeFloatToBufferSprintf(char (&buffer)[65], double value) {
  // The C library's printf, which a static program links in any case: the
  // program never sets a locale, so the point is '.', and the digits are
  // correctly rounded in the default rounding mode.
  const int n = std::snprintf(buffer, sizeof buffer, "%.16g", value);
  bool hasPoint = false;
  for (int i = 0; i < n; ++i) {
    // A locale with a decimal comma would give ","; the text always shows ".".
    if (buffer[i] == ',') buffer[i] = '.';
    if (buffer[i] == '.' || isAsciiLetter(buffer[i])) hasPoint = true;
  }
  int length = n;
  // A whole number without exponent shows as one: "12.0".
  if (!hasPoint) {
    std::memcpy(buffer + n, ".0", 3);
    length = n + 2;
  }
  // The C libraries spell NaN "nan", "-nan", "NAN", "-nan(ind)", "1.#QNAN"
  // or "-1.#IND", and an infinity "inf" or "1.#INF": the last byte tells.
  switch (buffer[n - 1]) {
    case 'n':
    case 'N':
    case 'D':
    case 'd':
    case ')':
      std::memcpy(buffer, "nan", 3);  // NaN of either sign
      return 3;
    case 'F':
      if (buffer[0] == '-') {
        std::memcpy(buffer, "-inf", 4);
        return 4;
      }
      std::memcpy(buffer, "inf", 3);
      return 3;
    default:
      return length;
  }
}

void addFloatSprintf(std::string& text, double value) {
  char buffer[65];
  const int length = writeFloatToBufferSprintf(buffer, value);
  text.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace console
