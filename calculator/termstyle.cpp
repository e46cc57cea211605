/*
 * Encloses text between a colour's ANSI start sequence and the shared reset, so the colour ends
 * with the returned string.
 */
#include "calculator/termstyle.h"

#include <cstddef>

namespace calculator {

namespace {

std::string wrap(std::string_view start, std::initializer_list<std::string_view> pieces) {
  // Sizes are summed first so one reservation holds every append: red({"ab"}) needs 5 + 2 + 4 = 11
  // bytes.
  std::size_t length = start.size() + kReset.size();
  for (const std::string_view piece : pieces)
    length += piece.size();
  std::string text;
  text.reserve(length);
  text.append(start);
  for (const std::string_view piece : pieces)
    text.append(piece);
  text.append(kReset);
  return text;
}

}  // namespace

std::string yellow(std::initializer_list<std::string_view> pieces) {
  return wrap(kYellow, pieces);
}
std::string red(std::initializer_list<std::string_view> pieces) {
  return wrap(kRed, pieces);
}

}  // namespace calculator
