#include "console/parseutils.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "failure/error.h"

namespace console {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isWordChar(char c) {
  return isDigit(c) || c == '_' || (lower(c) >= 'a' && lower(c) <= 'z');
}

// The character at `pos`, or NUL past the end of the run; NUL is no digit,
// sign, point or marker, so the scans stop there.
char at(std::string_view run, std::size_t pos) {
  return pos < run.size() ? run[pos] : '\0';
}

std::size_t skipUnderscores(std::string_view run, std::size_t pos) {
  while (pos < run.size() && run[pos] == '_')
    ++pos;
  return pos;
}

// Exponent digits stop adding once the exponent is this large: the value is
// then far beyond the double range whatever the rest of the text holds, and
// the effective exponent cannot wrap around.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// The decimal scan record.
struct DecimalScan {
  double sign = 1.0;
  bool hasSign = false;
  std::uint64_t mantissa = 0;      // meaningful for at most 16 digits
  std::int64_t integerDigits = 0;  // leading zeros included
  std::int64_t fractionDigits = 0;
  std::int64_t fractionPositions = 0;
  int firstDigit = -1;
  std::int64_t exponent = 0;
  std::int64_t effectiveExponent = 0;
  std::int64_t leadingZeros = 0;  // mantissa digits before the first non-zero one
  std::size_t mantissaEnd = 0;    // where the digits and the point end
  std::int64_t digitCount() const { return integerDigits + fractionDigits; }
  bool allZero() const { return leadingZeros == digitCount(); }
};

void addMantissaDigit(DecimalScan& scan, char c) {
  const unsigned d = static_cast<unsigned>(c - '0');
  scan.mantissa = scan.mantissa * 10 + d;
  if (d == 0 && scan.leadingZeros == scan.digitCount()) ++scan.leadingZeros;
}

// The value from strtod on the digits of the text and its effective exponent:
// sign, every digit before the exponent in text order, "E", the exponent's
// sign and its magnitude in at least three digits. The text has no point, so
// the locale does not matter.
double convertSlowly(std::string_view run, const DecimalScan& scan) {
  if (scan.digitCount() == 0) return 0.0;
  char exponentText[24];
  const std::uint64_t magnitude = scan.effectiveExponent < 0
                                      ? 0 - static_cast<std::uint64_t>(scan.effectiveExponent)
                                      : static_cast<std::uint64_t>(scan.effectiveExponent);
  const int exponentLength = std::snprintf(exponentText, sizeof exponentText, "E%c%03llu",
                                           scan.effectiveExponent < 0 ? '-' : '+',
                                           static_cast<unsigned long long>(magnitude));
  // Sign, digits, exponent and NUL; the digits are all the characters before
  // mantissaEnd that are no point and no underscore.
  const std::size_t needed = scan.mantissaEnd + static_cast<std::size_t>(exponentLength) + 1;
  char local[500];
  std::unique_ptr<char[]> large;
  char* text = local;
  if (needed > sizeof local) {
    large = std::make_unique<char[]>(needed);
    text = large.get();
  }
  std::size_t length = 0;
  for (std::size_t i = 0; i < scan.mantissaEnd; ++i) {
    const char c = run[i];
    if (isDigit(c) || (i == 0 && (c == '+' || c == '-'))) text[length++] = c;
  }
  std::memcpy(text + length, exponentText, static_cast<std::size_t>(exponentLength) + 1);
  return std::strtod(text, nullptr);
}

double convert(std::string_view run, DecimalScan& scan) {
  const std::int64_t e = scan.effectiveExponent;
  if (e > 999 || e < -999) {
    if (scan.allZero()) return 0.0;
    // The decimal exponent of the first non-zero digit: the value lies in
    // [10^leading, 10^(leading + 1)).
    const std::int64_t leading = e + (scan.digitCount() - scan.leadingZeros) - 1;
    if (leading >= 309) return scan.sign * std::numeric_limits<double>::infinity();
    if (leading <= -325) return scan.sign * 0.0;
    return convertSlowly(run, scan);
  }
  const std::int64_t digits = scan.digitCount();
  if (digits <= 15 || (digits == 16 && scan.firstDigit <= 8)) {
    // The mantissa is below 2^53 and converts exactly: one rounding at most.
    const double m = static_cast<double>(scan.mantissa) * scan.sign;
    if (e >= 0 && e <= 22) return m * powtens[static_cast<std::size_t>(e)];
    if (e < 0 && e >= -22) return m / powtens[static_cast<std::size_t>(-e)];
    const std::int64_t s = 15 - digits;
    if (e > 22 && e <= 22 + s) {
      return m * powtens[static_cast<std::size_t>(s)] * powtens[static_cast<std::size_t>(e - s)];
    }
  }
  return convertSlowly(run, scan);
}

}  // namespace

std::int64_t rawParseInt(std::string_view run, std::int64_t& number) {
  const std::size_t n = run.size();
  if (n == 0) return 0;
  std::size_t pos = 0;
  bool negative = false;
  if (run[0] == '+' || run[0] == '-') {
    negative = run[0] == '-';
    pos = 1;
  }
  if (!isDigit(at(run, pos))) return 0;
  // The magnitude is gathered as a negative number, so that it can reach 2^63.
  std::int64_t accumulator = 0;
  while (pos < n && isDigit(run[pos])) {
    const int d = run[pos] - '0';
    // accumulator * 10 - d would fall below the lowest value.
    if (accumulator <= kLowest / 10 && (accumulator < kLowest / 10 || d > -(kLowest % 10))) {
      integerOutOfRangeError();
      return 0;
    }
    accumulator = accumulator * 10 - d;
    pos = skipUnderscores(run, pos + 1);
  }
  if (!negative) {
    if (accumulator == kLowest) {
      integerOutOfRangeError();
      return 0;
    }
    accumulator = -accumulator;
  }
  number = accumulator;
  return static_cast<std::int64_t>(pos);
}

std::int64_t parseBiggestFloat(std::string_view run, double& number) {
  const std::size_t n = run.size();
  if (n == 0) return 0;
  DecimalScan scan;
  std::size_t pos = 0;
  if (run[0] == '+' || run[0] == '-') {
    scan.hasSign = true;
    if (run[0] == '-') scan.sign = -1.0;
    pos = 1;
  }

  if (n - pos >= 3) {
    const char c = lower(run[pos]);
    if (c == 'n' || c == 'i') {
      const char* word = c == 'n' ? "nan" : "inf";
      const bool matches = lower(run[pos + 1]) == word[1] && lower(run[pos + 2]) == word[2] &&
                           (pos + 3 == n || !isWordChar(run[pos + 3]));
      if (!matches) return 0;
      number = c == 'n' ? std::numeric_limits<double>::quiet_NaN()
                        : scan.sign * std::numeric_limits<double>::infinity();
      return static_cast<std::int64_t>(pos + 3);
    }
  }

  if (isDigit(at(run, pos))) scan.firstDigit = run[pos] - '0';
  while (isDigit(at(run, pos))) {
    addMantissaDigit(scan, run[pos]);
    ++scan.integerDigits;
    pos = skipUnderscores(run, pos + 1);
  }
  if (at(run, pos) == '.') {
    ++pos;
    if (scan.integerDigits == 0) {
      // Zeros that open the fraction only move the point.
      while (at(run, pos) == '0') {
        ++scan.fractionPositions;
        pos = skipUnderscores(run, pos + 1);
      }
      if (scan.firstDigit == -1 && isDigit(at(run, pos))) scan.firstDigit = run[pos] - '0';
    }
    while (isDigit(at(run, pos))) {
      addMantissaDigit(scan, run[pos]);
      ++scan.fractionDigits;
      ++scan.fractionPositions;
      pos = skipUnderscores(run, pos + 1);
    }
  }
  if (scan.digitCount() == 0 && (pos == 0 || (pos == 1 && scan.hasSign))) return 0;
  scan.mantissaEnd = pos;

  if (n - pos >= 2 && (run[pos] == 'e' || run[pos] == 'E')) {
    ++pos;
    bool negativeExponent = false;
    if (run[pos] == '+' || run[pos] == '-') {
      negativeExponent = run[pos] == '-';
      ++pos;
    }
    if (!isDigit(at(run, pos))) return 0;
    while (isDigit(at(run, pos))) {
      if (scan.exponent < kExponentCap) scan.exponent = scan.exponent * 10 + (run[pos] - '0');
      pos = skipUnderscores(run, pos + 1);
    }
    if (negativeExponent) scan.exponent = -scan.exponent;
  }
  scan.effectiveExponent = scan.exponent - scan.fractionPositions;

  number = convert(run, scan);
  return static_cast<std::int64_t>(pos);
}

std::int64_t parseInt(std::string_view text, std::int64_t& number) {
  std::int64_t value = 0;
  const std::int64_t count = rawParseInt(text, value);
  if (failure::propagating()) return 0;
  if (count != 0) number = value;
  return count;
}

std::int64_t parseFloat(std::string_view text, double& number) {
  double value = 0.0;
  const std::int64_t count = parseBiggestFloat(text, value);
  if (count != 0) number = value;
  return count;
}

void integerOutOfRangeError() {
  std::unique_ptr<failure::Error> error = failure::newError(failure::Kind::ValueError);
  error->message = "Parsed integer outside of valid range";
  failure::raiseExceptionEx(std::move(error), "ValueError", "integerOutOfRangeError", "parseutils",
                            421);
}

}  // namespace console
