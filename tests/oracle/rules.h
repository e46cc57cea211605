// What the rules state about the parsers' outcomes and the text of numbers that no other model
// decides, for the tests and fuzz targets that compare the product with them:
//  - the failures that the parsers raise: kind, message and raise site;
//  - the prefix and whole-text forms around a scan: the range failure passes on, a text is
//    accepted only when the scan took all of it, the message quotes the text byte for byte, the
//    caller's number changes only with a count and no failure. Which texts are numbers, the
//    counts and the values are the grammars' tables' (grammar.h), and the scanners give what
//    the prefix forms give, on the run of the whole text;
//  - the text of a whole number, and of a double: printf's %g layout at 16 digits, ".0" after a
//    text with neither point nor exponent, the spellings of NaN and the infinities, around the
//    16 digits that exact.h rounds.
// Lines are the reader's rule's (lines.h). Nothing here follows a way to a value (a fast path,
// a conversion text) or the C library's read windows: where the rules let a reader see them (the
// signs of zeros), grammar.h states what is seen. Header only; standard C++ and the models.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/oracle/exact.h"
#include "tests/oracle/grammar.h"

namespace oracle {

// A failure as the parsers raise it.
struct Failure {
  std::string kindName;  // "ValueError"
  std::string message;
  std::string procedure;  // raise site
  std::string file;
  std::int64_t line = 0;
};

// ---------------------------------------------------------------------------------------------
// Raise sites
// ---------------------------------------------------------------------------------------------

inline Failure rangeFailure() {
  return Failure{"ValueError", "Parsed integer outside of valid range", "integerOutOfRangeError",
                 "parseutils", 421};
}

inline Failure parseIntFailure(std::string_view text) {
  std::string message = "invalid integer: ";
  message.append(text.data(), text.size());
  return Failure{"ValueError", message, "parseInt", "strutils", 1137};
}

inline Failure parseFloatFailure(std::string_view text) {
  std::string message = "invalid float: ";
  message.append(text.data(), text.size());
  return Failure{"ValueError", message, "parseFloat", "strutils", 1179};
}

// ---------------------------------------------------------------------------------------------
// Prefix forms, and the scanners under them
// ---------------------------------------------------------------------------------------------

// Prefix forms: the caller's number goes in and what it holds after the call comes out.
struct WholePrefix {
  std::int64_t count = 0;
  std::int64_t number = 0;
  std::optional<Failure> failure;
};
struct DecimalPrefix {
  std::int64_t count = 0;
  double number = 0.0;
};

// The range failure comes with the number at the text's start; otherwise the caller's number
// changes only when the count is not 0.
inline WholePrefix parseIntPrefix(std::string_view text, std::int64_t number) {
  WholePrefix result;
  result.number = number;
  const grammar::Whole scan = grammar::whole(text);
  if (scan.outOfRange) {
    result.failure = rangeFailure();
    return result;
  }
  result.count = static_cast<std::int64_t>(scan.count);
  if (scan.count != 0) result.number = scan.value;
  return result;
}

// Raises nothing; the caller's number changes only when the count is not 0.
inline DecimalPrefix parseFloatPrefix(std::string_view text, double number) {
  DecimalPrefix result;
  result.number = number;
  const grammar::Decimal scan = grammar::decimal(text);
  result.count = static_cast<std::int64_t>(scan.count);
  if (scan.count != 0) result.number = scan.value;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Whole-text forms
// ---------------------------------------------------------------------------------------------

// Whole-text forms: exactly one of value and failure is set.
struct WholeText {
  std::optional<std::int64_t> value;
  std::optional<Failure> failure;
};
struct DecimalText {
  std::optional<double> value;
  std::optional<Failure> failure;
};

inline WholeText parseIntText(std::string_view text) {
  WholeText result;
  const WholePrefix prefix = parseIntPrefix(text, 0);
  if (prefix.failure) {
    result.failure = prefix.failure;
  } else if (!text.empty() && prefix.count == static_cast<std::int64_t>(text.size())) {
    result.value = prefix.number;
  } else {
    result.failure = parseIntFailure(text);
  }
  return result;
}

inline DecimalText parseFloatText(std::string_view text) {
  DecimalText result;
  const DecimalPrefix prefix = parseFloatPrefix(text, 0.0);
  if (!text.empty() && prefix.count == static_cast<std::int64_t>(text.size())) {
    result.value = prefix.number;
  } else {
    result.failure = parseFloatFailure(text);
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Whole number to text (the `$` of a whole number)
// ---------------------------------------------------------------------------------------------

// "-" for a negative number, then the decimal digits of its magnitude without leading zeros; the
// magnitude of -2^63 is 2^63, taken as an unsigned number.
inline std::string wholeText(std::int64_t value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) magnitude = 0 - magnitude;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  return value < 0 ? "-" + digits : digits;
}

// ---------------------------------------------------------------------------------------------
// Decimal number to text (the `$` of a double)
// ---------------------------------------------------------------------------------------------

// A reference's "%.16g" text (glibc's printf, MPFR's) as the rules finish it: ".0" after a text
// with neither point nor letter, "nan" for NaN of either sign.
inline std::string finishedPrintfText(const std::string& text, double value) {
  if (exact::isNan(value)) return "nan";
  for (const char c : text) {
    if (c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return text;
  }
  return text + ".0";
}

// The text of a double as the rules state it, in the C locale: the value rounded to 16
// significant digits, ties to even; in the style of printf's %g at precision 16 (X the decimal
// exponent of the rounded value: fixed notation for -4 <= X < 16, otherwise one digit, the
// point and the further digits, "e", the exponent's sign and at least two exponent digits;
// either way without the fraction's trailing zeros, and without the point when no fraction
// digit is left); ".0" after a text with neither point nor exponent; "nan" for NaN of either
// sign, "inf" and "-inf". The rounding is exact (exact.h): no C library's printf, whose digits
// differ between systems, and none of this machine's floating point.
inline std::string decimalText(double value) {
  if (exact::isNan(value)) return "nan";
  const bool negative = exact::isNegative(value);
  if (exact::isInfinite(value)) return negative ? "-inf" : "inf";

  // The 16 digits and the exponent X; a zero is 16 zeros with X = 0, as %g writes it.
  const exact::Dyadic d = exact::dyadicOf(value);
  std::string digits(16, '0');
  int x = 0;
  if (d.m != 0) {
    const exact::SixteenDigits rounded = exact::sixteenDigits(d.m, d.e);
    std::uint64_t rest = rounded.digits;
    for (std::size_t i = 16; i-- > 0; rest /= 10)
      digits[i] = static_cast<char>('0' + rest % 10);
    x = rounded.exponent;
  }

  // The digits before the point, and the fraction before its trailing zeros go.
  std::string whole, fraction, exponent;
  if (x >= -4 && x < 16) {
    if (x >= 0) {
      whole = digits.substr(0, static_cast<std::size_t>(x) + 1);
      fraction = digits.substr(static_cast<std::size_t>(x) + 1);
    } else {
      whole = "0";
      fraction = std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
    }
  } else {
    whole = digits.substr(0, 1);
    fraction = digits.substr(1);
    const int magnitude = x < 0 ? -x : x;
    exponent =
        std::string("e") + (x < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + wholeText(magnitude);
  }
  while (!fraction.empty() && fraction.back() == '0')
    fraction.pop_back();

  std::string text = negative ? "-" : "";
  text += whole;
  if (!fraction.empty()) text += "." + fraction;
  text += exponent;
  if (fraction.empty() && exponent.empty()) text += ".0";
  return text;
}

}  // namespace oracle
