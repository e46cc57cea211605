// Colour wrappers: the ANSI start sequence, the pieces, the reset sequence.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace calculator {

inline constexpr std::string_view kYellow = "\x1b[33m";
inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kReset = "\x1b[0m";

std::string yellow(std::initializer_list<std::string_view> pieces);
std::string red(std::initializer_list<std::string_view> pieces);

}  // namespace calculator
