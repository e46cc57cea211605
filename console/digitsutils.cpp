#include "console/digitsutils.h"

#include <cstddef>

namespace console {

void addInt(std::string& text, std::int64_t value) {
  // The magnitude of -2^63 is 2^63, which only the unsigned type holds.
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    text.push_back('-');
    magnitude = 0 - magnitude;
  }
  // At most 19 digits, placed from the right end, two per division.
  char scratch[24];
  std::size_t first = sizeof scratch;
  while (magnitude >= 100) {
    const std::size_t pair = 2 * static_cast<std::size_t>(magnitude % 100);
    magnitude /= 100;
    first -= 2;
    scratch[first] = digits100[pair];
    scratch[first + 1] = digits100[pair + 1];
  }
  if (magnitude < 10) {
    scratch[--first] = static_cast<char>('0' + magnitude);
  } else {
    first -= 2;
    scratch[first] = digits100[2 * magnitude];
    scratch[first + 1] = digits100[2 * magnitude + 1];
  }
  text.append(scratch + first, sizeof scratch - first);
}

}  // namespace console
