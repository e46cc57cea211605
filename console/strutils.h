// Whole-text parsers: the text must be one number and nothing else.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Raises ValueError, "invalid integer: " and the text, unless the whole text
// is one whole number; or "Parsed integer outside of valid range".
std::int64_t parseInt(std::string_view text);

// Raises ValueError, "invalid float: " and the text, unless the whole text is
// one decimal number.
double parseFloat(std::string_view text);

}  // namespace console
