// Whole numbers as decimal text.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// Appends `value` in decimal: a '-' for a negative value, then the digits of
// its magnitude without leading zeros (std::to_chars).
void addInt(std::string& text, std::int64_t value);

}  // namespace console
