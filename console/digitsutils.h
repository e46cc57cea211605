// Whole numbers as decimal text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

// The two-digit texts of 0 to 99 one after another: entry r is the pair of
// characters at 2r and 2r + 1.
inline constexpr std::array<char, 200> digits100 = [] {
  std::array<char, 200> table{};
  for (int r = 0; r < 100; ++r) {
    table[2 * r] = static_cast<char>('0' + r / 10);
    table[2 * r + 1] = static_cast<char>('0' + r % 10);
  }
  return table;
}();

// Appends `value` in decimal: a '-' for a negative value, then the digits of
// its magnitude without leading zeros.
void addInt(std::string& text, std::int64_t value);

}  // namespace console
