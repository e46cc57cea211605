#include "console/parseutils.h"

#include <charconv>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "failure/error.h"

namespace console {

namespace {

constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();

bool isDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isWordChar(char c) {
  return isDigit(c) || c == '_' || (lower(c) >= 'a' && lower(c) <= 'z');
}

const char* skipUnderscores(const char* p, const char* end) {
  while (p != end && *p == '_')
    ++p;
  return p;
}

// Walks a digit run from `p`, which is a digit: hands each digit's value to
// `onDigit` and skips the underscores after it. Stops at the first other
// character, at `end`, or when `onDigit` returns false; returns where.
template <typename OnDigit>
const char* walkDigits(const char* p, const char* end, OnDigit onDigit) {
  do {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) {
      if (*p != '_') break;
    } else if (!onDigit(d)) {
      break;
    }
    ++p;
  } while (p != end);
  return p;
}

// Gathers a digit run into the mantissa and counts its digits.
const char* gatherMantissa(const char* p, const char* end, std::uint64_t& mantissa,
                           std::int64_t& count) {
  return walkDigits(p, end, [&](unsigned d) {
    mantissa = mantissa * 10 + d;
    ++count;
    return true;
  });
}

// Exponent digits stop adding once the exponent is this large: the value is
// then far beyond the double range whatever the rest of the text holds, and
// the effective exponent cannot wrap around.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// The decimal scan record.
struct DecimalScan {
  double sign = 1.0;
  std::uint64_t mantissa = 0;      // meaningful for at most 16 digits
  std::int64_t integerDigits = 0;  // leading zeros included
  std::int64_t fractionDigits = 0;
  std::int64_t fractionPositions = 0;
  int firstDigit = -1;
  std::int64_t effectiveExponent = 0;
  std::string_view mantissaText;  // from the start of the run to the end of the digits
  std::int64_t digitCount() const { return integerDigits + fractionDigits; }
};

// The limits of the decimal conversion.
// Effective exponents beyond +-kBeyondExponent never take the fast path, and
// a mantissa of zeros gives +0.0 there whatever its sign.
constexpr std::int64_t kBeyondExponent = 999;
// A value of at least 10^kInfinityDecade lies above the largest double and
// its rounding threshold (about 1.8 * 10^308): it is an infinity.
constexpr std::int64_t kInfinityDecade = 309;
// A value below 10^(kZeroDecade + 1) lies below half the smallest subnormal
// (about 2.5 * 10^-324): it is a zero.
constexpr std::int64_t kZeroDecade = -325;
// The largest power of ten in `powtens`, each exact as a double.
constexpr std::int64_t kLargestExactPower = 22;
// Mantissas of up to kExactDigits digits lie below 10^15 < 2^53, and so do
// those of kExactDigits + 1 digits whose first digit is at most
// kLargestFirstDigit (below 9 * 10^15 < 2^53 ~ 9.007 * 10^15): each converts
// to a double exactly.
constexpr std::int64_t kExactDigits = 15;
constexpr int kLargestFirstDigit = 8;
// Every double, every midpoint between two neighbouring doubles and the
// thresholds of infinity and zero are m * 2^k, whose decimal expansion has
// at most this many significant digits: (2^54 - 1) * 2^-1075, the midpoint
// just below 2^-1021, has the most. The first kSignificantDigits significant
// digits of a text, with one more non-zero digit when any digit after them
// is not zero, therefore lie strictly between the same two such numbers as
// the whole text, and round to the same double.
constexpr std::int64_t kSignificantDigits = 768;

// The double nearest to the text's value, by std::from_chars on its
// significant digits: at most kSignificantDigits from the first non-zero one
// in text order, a sticky "1" when a digit left out is not zero, "e" and the
// exponent that makes up for the point and the digits left out. A line of
// any length so needs no more than this fixed buffer. A text whose digits
// are all zeros gives a zero of its sign ("-.0e-30" is -0.0), and beyond
// +-kBeyondExponent +0.0; one without any digit ("-.e-30") is +0.0.
double convertSlowly(const DecimalScan& scan) {
  if (scan.digitCount() == 0 && scan.fractionPositions == 0) return 0.0;
  // The value is every digit of the mantissa text, read as one whole number,
  // times 10^effectiveExponent; its significant digits run from the first
  // non-zero one to the end.
  char text[kSignificantDigits + 1 + 1 + 20];  // digits, sticky digit, "e", exponent
  std::int64_t length = 0;
  std::int64_t significant = 0;
  for (const char c : scan.mantissaText) {
    if (!isDigit(c) || (c == '0' && significant == 0)) continue;
    if (significant < kSignificantDigits) {
      text[length++] = c;
    } else if (c != '0' && length == kSignificantDigits) {
      text[length++] = '1';
    }
    ++significant;
  }
  const std::int64_t e = scan.effectiveExponent;
  if (significant == 0) return e > kBeyondExponent || e < -kBeyondExponent ? 0.0 : scan.sign * 0.0;
  // The decimal exponent of the first significant digit: the value lies in
  // [10^leading, 10^(leading + 1)).
  const std::int64_t leading = e + significant - 1;
  if (leading >= kInfinityDecade) return scan.sign * std::numeric_limits<double>::infinity();
  if (leading <= kZeroDecade) return scan.sign * 0.0;
  // The digits kept times 10^exponent is the value, or lies strictly between
  // the same two midpoints of doubles as the value.
  char* at = text + length;
  *at++ = 'e';
  at = std::to_chars(at, std::end(text), leading - length + 1).ptr;
  double value = 0.0;
  // Just above the largest double's rounding threshold, or just below half
  // the smallest subnormal, from_chars reports the range and leaves `value`
  // as it was.
  if (std::from_chars(text, at, value).ec == std::errc::result_out_of_range) {
    value = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return scan.sign * value;
}

double convert(const DecimalScan& scan) {
  const std::int64_t e = scan.effectiveExponent;
  const std::int64_t digits = scan.digitCount();
  if (e > kBeyondExponent || e < -kBeyondExponent) return convertSlowly(scan);
  if (digits <= kExactDigits ||
      (digits == kExactDigits + 1 && scan.firstDigit <= kLargestFirstDigit)) {
    // The mantissa converts exactly, and each case rounds once, also where
    // registers are wider (console/doubleops.h).
    const double m = static_cast<double>(scan.mantissa) * scan.sign;
    if (e >= 0 && e <= kLargestExactPower) return m * powtens[static_cast<std::size_t>(e)];
    if (e < 0 && e >= -kLargestExactPower) return m / powtens[static_cast<std::size_t>(-e)];
    // Above 10^22: the digits the mantissa lacks of 15 make room for an exact
    // first product with 10^s, and the second rounds once.
    const std::int64_t s = kExactDigits - digits;
    if (e > kLargestExactPower && e <= kLargestExactPower + s) {
      return m * powtens[static_cast<std::size_t>(s)] * powtens[static_cast<std::size_t>(e - s)];
    }
  }
  // Every other text: 17 digits or more, or 16 from 9 * 10^15 on, or a power
  // of ten beyond the fast path's.
  return convertSlowly(scan);
}

}  // namespace

std::int64_t rawParseInt(std::string_view run, std::int64_t& number) {
  const char* const begin = run.data();
  const char* const end = begin + run.size();
  const char* p = begin;
  if (p == end) return 0;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p == end || !isDigit(*p)) return 0;

  // The magnitude is gathered as a negative number, so that it can reach 2^63.
  std::int64_t accumulator = 0;
  bool outOfRange = false;
  p = walkDigits(p, end, [&](unsigned d) {
    // Either step overflows exactly when accumulator * 10 - d would fall
    // below the lowest value.
    outOfRange = __builtin_mul_overflow(accumulator, 10, &accumulator) ||
                 __builtin_sub_overflow(accumulator, static_cast<std::int64_t>(d), &accumulator);
    return !outOfRange;
  });
  if (outOfRange) {
    integerOutOfRangeError();
    return 0;
  }
  if (!negative) {
    if (accumulator == kLowest) {
      integerOutOfRangeError();
      return 0;
    }
    accumulator = -accumulator;
  }
  number = accumulator;
  return p - begin;
}

std::int64_t parseBiggestFloat(std::string_view run, double& number) {
  const char* const begin = run.data();
  const char* const end = begin + run.size();
  const char* p = begin;
  if (p == end) return 0;
  DecimalScan scan;
  bool hasSign = false;
  if (*p == '+' || *p == '-') {
    hasSign = true;
    if (*p == '-') scan.sign = -1.0;
    ++p;
  }

  if (end - p >= 3) {
    const char c = lower(*p);
    if (c == 'n' || c == 'i') {
      const char* word = c == 'n' ? "nan" : "inf";
      const bool matches =
          lower(p[1]) == word[1] && lower(p[2]) == word[2] && (p + 3 == end || !isWordChar(p[3]));
      if (!matches) return 0;
      number = c == 'n' ? std::numeric_limits<double>::quiet_NaN()
                        : scan.sign * std::numeric_limits<double>::infinity();
      return p + 3 - begin;
    }
  }

  if (p != end && isDigit(*p)) {
    scan.firstDigit = *p - '0';
    p = gatherMantissa(p, end, scan.mantissa, scan.integerDigits);
  }
  if (p != end && *p == '.') {
    ++p;
    if (scan.integerDigits == 0) {
      // Zeros that open the fraction only move the point.
      while (p != end && *p == '0') {
        ++scan.fractionPositions;
        p = skipUnderscores(p + 1, end);
      }
      if (p != end && isDigit(*p)) scan.firstDigit = *p - '0';
    }
    if (p != end && isDigit(*p)) {
      p = gatherMantissa(p, end, scan.mantissa, scan.fractionDigits);
      scan.fractionPositions += scan.fractionDigits;
    }
  }
  if (scan.digitCount() == 0 && (p == begin || (p == begin + 1 && hasSign))) return 0;
  scan.mantissaText = std::string_view(begin, static_cast<std::size_t>(p - begin));

  std::int64_t exponent = 0;
  if (end - p >= 2 && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    if (p == end || !isDigit(*p)) return 0;
    p = walkDigits(p, end, [&](unsigned d) {
      if (exponent < kExponentCap) exponent = exponent * 10 + d;
      return true;
    });
    if (negativeExponent) exponent = -exponent;
  }
  scan.effectiveExponent = exponent - scan.fractionPositions;

  number = convert(scan);
  return p - begin;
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
  failure::raiseWithMessage(failure::Kind::ValueError, "Parsed integer outside of valid range", {},
                            "integerOutOfRangeError", "parseutils", 421);
}

}  // namespace console
