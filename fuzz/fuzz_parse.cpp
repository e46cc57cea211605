// The number parsers on arbitrary bytes, checked against oracles written
// apart from them: the grammars' tables of states (oracle/grammar.h), whose
// values come from exact whole numbers, with the parsers' failures and forms
// around them (oracle/rules.h), for every count, value, failure and the
// caller's number; a plain recogniser of the two grammars; exact unsigned
// arithmetic for whole numbers; and glibc's strtod, which computes the
// nearest double in integer arithmetic, for decimal values. (Not the standard
// library's from_chars: the product may use it itself.)
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/parseutils.h"
#include "console/strutils.h"
#include "failure/error.h"
#include "platform/platform.h"
#include "tests/support/compare.h"

namespace {

bool digit(char c) {
  return c >= '0' && c <= '9';
}
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Matches a digit, then any digits and underscores, at `i`; returns the end
// or npos.
std::size_t digitRun(std::string_view s, std::size_t i) {
  if (i >= s.size() || !digit(s[i])) return std::string_view::npos;
  while (i < s.size() && (digit(s[i]) || s[i] == '_'))
    ++i;
  return i;
}

// [+-]? [0-9][0-9_]*
bool isWholeNumber(std::string_view s) {
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  return digitRun(s, i) == s.size();
}

// [+-]? ( nan | inf  (any case)
//       | ( [0-9][0-9_]* ( '.' ([0-9][0-9_]*)? )? | '.' ([0-9][0-9_]*)? ) ([eE][+-]?[0-9][0-9_]*)?
//       )
bool isDecimalNumber(std::string_view s) {
  std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
  const std::string_view rest = s.substr(i);
  if (rest.size() == 3) {
    std::string word;
    for (char c : rest)
      word += lowerAscii(c);
    if (word == "nan" || word == "inf") return true;
  }
  if (std::size_t end = digitRun(s, i); end != std::string_view::npos) {
    i = end;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (std::size_t frac = digitRun(s, i); frac != std::string_view::npos) i = frac;
    }
  } else if (i < s.size() && s[i] == '.') {
    ++i;
    if (std::size_t frac = digitRun(s, i); frac != std::string_view::npos) i = frac;
  } else {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    i = digitRun(s, i);
  }
  return i == s.size();
}

// The text without underscores and without a leading '+'.
std::string plainDigits(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_' || (i == 0 && s[i] == '+')) continue;
    out += s[i];
  }
  return out;
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void fail(const char* what) {
  std::fprintf(stderr, "oracle mismatch: %s\n", what);
  std::abort();
}

// Takes the travelling failure, if any, and says whether it was a ValueError.
bool tookValueError() {
  if (!failure::propagating()) return false;
  const bool value = failure::currException()->kind == failure::Kind::ValueError;
  if (!value) fail("a parser raised something other than ValueError");
  failure::state = failure::FailureState{};
  return true;
}

void checkWhole(std::string_view text) {
  const std::int64_t value = console::parseInt(text);
  const bool rejected = tookValueError();
  if (!isWholeNumber(text)) {
    if (!rejected) fail("parseInt accepted a text outside the grammar");
    return;
  }
  // The magnitude in unsigned arithmetic that stops at 2^63 + 1, the sign,
  // and the range -2^63 to 2^63 - 1.
  const std::string plain = plainDigits(text);
  const bool negative = plain[0] == '-';
  constexpr std::uint64_t kPast = (std::uint64_t{1} << 63) + 1;
  std::uint64_t magnitude = 0;
  for (std::size_t i = negative ? 1 : 0; i < plain.size(); ++i) {
    const auto d = static_cast<std::uint64_t>(plain[i] - '0');
    magnitude = magnitude > (kPast - d) / 10 ? kPast : magnitude * 10 + d;
  }
  const std::uint64_t limit = negative ? kPast - 1 : kPast - 2;
  if (magnitude > limit) {
    if (!rejected) fail("parseInt accepted a number out of range");
    return;
  }
  const std::int64_t expected =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  if (rejected || value != expected) fail("parseInt gave a wrong value");

  // The prefix form consumes the whole text and gives the same value.
  std::int64_t prefixValue = 0;
  if (console::parseInt(text, prefixValue) != static_cast<std::int64_t>(text.size()) ||
      prefixValue != expected) {
    fail("prefix parseInt disagrees");
  }
}

// Whether the text has a non-zero mantissa digit.
bool nonZeroMantissa(const std::string& plain) {
  for (std::size_t i = 0; i < plain.size() && plain[i] != 'e' && plain[i] != 'E'; ++i) {
    if (digit(plain[i]) && plain[i] != '0') return true;
  }
  return false;
}

// The exponent minus the digits after the point: the power of ten by which
// the mantissa digits, read as one integer, are multiplied.
long double effectiveExponent(const std::string& plain) {
  long double fractionDigits = 0, exponent = 0;
  bool inFraction = false;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] == 'e' || plain[i] == 'E') {
      exponent = std::strtold(plain.c_str() + i + 1, nullptr);
      break;
    }
    if (plain[i] == '.')
      inFraction = true;
    else if (inFraction)
      ++fractionDigits;
  }
  return exponent - fractionDigits;
}

void checkDecimal(std::string_view text) {
  const double value = console::parseFloat(text);
  const bool rejected = tookValueError();
  if (!isDecimalNumber(text)) {
    if (!rejected) fail("parseFloat accepted a text outside the grammar");
    return;
  }
  if (rejected) fail("parseFloat rejected a text of the grammar");

  double prefixValue = 0;
  if (console::parseFloat(text, prefixValue) != static_cast<std::int64_t>(text.size()) ||
      !(sameBits(prefixValue, value) || (std::isnan(value) && std::isnan(prefixValue)))) {
    fail("prefix parseFloat disagrees");
  }

  const std::string plain = plainDigits(text);
  const bool negative = plain[0] == '-';
  const std::string_view body = std::string_view(plain).substr(negative ? 1 : 0);
  std::string word;
  for (char c : body)
    word += lowerAscii(c);
  if (word == "nan") {
    if (!std::isnan(value)) fail("nan");
    return;
  }
  if (word == "inf") {
    if (value != (negative ? -HUGE_VAL : HUGE_VAL)) fail("inf");
    return;
  }
  if (!nonZeroMantissa(plain)) {
    // A zero mantissa: +0.0 beyond an effective exponent of +-999. Within it
    // the zero has the text's sign: the fast path multiplies a signed zero,
    // and the slow path's conversion text holds every digit before the
    // exponent, the zeros that open a fraction included. Only a text with no
    // digit at all gives +0.0 on the slow path (effective exponents outside
    // -22 to 37, where the fast path does not apply to zero digits).
    const long double e = effectiveExponent(plain);
    bool anyDigit = false;
    for (const char c : body) {
      if (c == 'e' || c == 'E') break;
      anyDigit = anyDigit || digit(c);
    }
    const bool signedZero = std::fabs(e) <= 999 && (anyDigit || (e >= -22 && e <= 37));
    if (!sameBits(value, negative && signedZero ? -0.0 : 0.0)) fail("wrong zero");
    return;
  }
  // strtod reads every text of the grammar once its underscores and '+' are
  // gone, and gives an infinity or a zero, signed, beyond the double's range.
  const double expected = std::strtod(plain.c_str(), nullptr);
  if (!sameBits(value, expected)) {
    std::fprintf(stderr, "text %.*s: got %.17g, expected %.17g\n", static_cast<int>(text.size()),
                 text.data(), value, expected);
    fail("parseFloat gave a value other than the nearest double");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::useDoublePrecision();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  testing_support::compareParsers(text, testing_support::abortOnDifference);
  checkWhole(text);
  checkDecimal(text);
  // Every cut of a short input, as a scanner meets a text whose number ends
  // early: the same as the rules, and never a count beyond the run.
  if (size <= 64) {
    for (std::size_t n = 0; n <= size; ++n) {
      std::int64_t whole = 0;
      double decimal = 0;
      const std::string_view run = text.substr(0, n);
      if (size <= 24) testing_support::compareParsers(run, testing_support::abortOnDifference);
      const std::int64_t wholeCount = console::parseInt(run, whole);
      tookValueError();
      const std::int64_t decimalCount = console::parseFloat(run, decimal);
      if (wholeCount < 0 || static_cast<std::size_t>(wholeCount) > n || decimalCount < 0 ||
          static_cast<std::size_t>(decimalCount) > n) {
        fail("a count beyond the run");
      }
    }
  }
  return 0;
}
