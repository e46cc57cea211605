// An independent model of wattcost's number scans, number rendering and line reader, for tests
// and fuzz targets that compare the product against it. Every routine follows the rules step by
// step, with its own loops and buffers, so that a difference between this model and the product
// points at one of them. The values of numbers (a text's nearest double, a double's 16 digits)
// come from exact whole-number arithmetic (exact.h), not from the C library nor this machine's
// floating point; tests/unit/reference_test.cpp checks them against glibc and MPFR where those
// are at hand. Header only; standard C and C++ libraries only.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/oracle/exact.h"
#include "tests/oracle/reads.h"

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
// Character classes (ASCII only: no other character is a digit or a letter here)
// ---------------------------------------------------------------------------------------------

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline int digitValue(char c) {
  return c - '0';
}

// ---------------------------------------------------------------------------------------------
// Whole-number scan (rawParseInt)
// ---------------------------------------------------------------------------------------------

// Whole-number scan on a run (rawParseInt).
struct WholeScan {
  std::int64_t count = 0;
  std::int64_t value = 0;   // meaningful when count != 0 and !outOfRange
  bool outOfRange = false;  // the range failure was raised
};

inline WholeScan scanWhole(std::string_view run) {
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  WholeScan result;
  const std::size_t n = run.size();
  std::size_t pos = 0;

  // An empty run holds no number.
  if (n == 0) return result;

  // One optional sign; a sign alone is no number.
  bool negative = false;
  if (run[0] == '+' || run[0] == '-') {
    negative = run[0] == '-';
    pos = 1;
    if (pos == n) return result;
  }

  // A digit must follow.
  if (!isDigit(run[pos])) return result;

  // The magnitude is gathered as a negative number, so that it may reach 2^63. Before each
  // digit the bound test: when the accumulator is below (lowest + d) / 10, truncated toward zero,
  // accumulator * 10 - d would fall below the lowest value and the range failure is raised at once.
  std::int64_t accumulator = 0;
  while (pos < n && isDigit(run[pos])) {
    const int d = digitValue(run[pos]);
    if (accumulator < (kLowest + d) / 10) {
      result.outOfRange = true;  // raised: no count and no value come back
      return result;
    }
    accumulator = accumulator * 10 - d;
    ++pos;
    while (pos < n && run[pos] == '_')
      ++pos;  // underscores after a digit are skipped
  }

  // Without '-' the accumulator is negated; 2^63 itself only a '-' can keep.
  if (!negative) {
    if (accumulator == kLowest) {
      result.outOfRange = true;
      return result;
    }
    result.value = -accumulator;
  } else {
    result.value = accumulator;
  }

  // The count: sign, digits and the underscores after them.
  result.count = static_cast<std::int64_t>(pos);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Decimal scan (parseBiggestFloat)
// ---------------------------------------------------------------------------------------------

// 10^k for k = 0 to 22; each one is exact in a double.
inline constexpr double powtens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The written exponent's magnitude stops growing once it reaches this cap, so that it never
// wraps. No run reaches 10^18 characters (no address space holds that many bytes), so the
// fraction positions and the digit count stay below 10^18 and "exponent minus fraction
// positions" lies within -5 * 10^18 to 4 * 10^18, inside 64 bits. A capped exponent changes no
// value: with a positive one, the effective exponent stays above 3 * 10^18, and a text with a
// non-zero digit is then at least 10 to that power, far beyond the largest double, as its true
// value is; with a negative one, the effective exponent stays below -4 * 10^18 and the text's
// value below 10 to the power (digits - 4 * 10^18), far below the smallest subnormal, as its
// true value is. Either way the value is the same infinity or zero, with the text's sign.
inline constexpr std::int64_t kExponentCap = 4'000'000'000'000'000'000;

// What the decimal scan gathers before it computes a value.
struct DecimalRecord {
  double sign = 1.0;           // -1.0 after a leading '-'
  bool hasSign = false;        // the run starts with '+' or '-'
  std::uint64_t mantissa = 0;  // the mantissa digits as one integer; meaningful up to 16 digits
  std::int64_t integerDigits = 0;
  std::int64_t fractionDigits = 0;     // without the zeros that open a fraction with no integer
  std::int64_t fractionPositions = 0;  // every digit position after the '.'
  int firstDigit = -1;                 // value of the first mantissa digit, -1 for none
  std::int64_t exponent = 0;           // with its sign; at most kExponentCap in magnitude
  std::int64_t effectiveExponent = 0;  // exponent minus fraction positions
  std::size_t mantissaEnd = 0;  // where the mantissa (sign, digits, '.', '_') ends in the run
  std::int64_t digitCount() const { return integerDigits + fractionDigits; }
};

// The outcome of the gathering part of the scan (sign to effective exponent): either the scan
// has already ended (a failure with count 0, or a word) with `value` and `count`, or the record
// is complete and the value is still to compute.
struct DecimalGather {
  bool finished = false;
  std::int64_t count = 0;
  double value = 0.0;
  std::size_t pos = 0;
  DecimalRecord record;
};

// The decimal scan up to its value: sign, words, digits, exponent, effective exponent.
inline DecimalGather gatherDecimal(std::string_view run) {
  DecimalGather g;
  DecimalRecord& r = g.record;
  const std::size_t n = run.size();
  std::size_t pos = 0;

  // An empty run holds no number.
  if (n == 0) {
    g.finished = true;
    return g;
  }

  // One optional sign.
  if (run[0] == '+' || run[0] == '-') {
    r.hasSign = true;
    r.sign = run[0] == '-' ? -1.0 : 1.0;
    pos = 1;
  }

  // The words "nan" and "inf", in any mix of cases, looked for only when at least three
  // characters remain after the sign. What follows a word must not be a letter, digit or '_'.
  if (n - pos >= 3) {
    const char c = run[pos];
    const bool nanWord = c == 'n' || c == 'N';
    const bool infWord = c == 'i' || c == 'I';
    if (nanWord || infWord) {
      const char second = run[pos + 1];
      const char third = run[pos + 2];
      bool matches;
      if (nanWord) {
        matches = (second == 'a' || second == 'A') && (third == 'n' || third == 'N');
      } else {
        matches = (second == 'n' || second == 'N') && (third == 'f' || third == 'F');
      }
      if (matches && pos + 3 < n) {
        const char after = run[pos + 3];
        if (isLetter(after) || isDigit(after) || after == '_') matches = false;
      }
      g.finished = true;
      if (matches) {
        // A quiet NaN whatever the sign; an infinity takes the sign.
        g.value = nanWord ? std::numeric_limits<double>::quiet_NaN()
                          : r.sign * std::numeric_limits<double>::infinity();
        g.count = static_cast<std::int64_t>(pos + 3);
      }
      return g;
    }
  }

  // The first digit, if the character at hand is one.
  if (pos < n && isDigit(run[pos])) r.firstDigit = digitValue(run[pos]);

  // Integer part: each digit, then any underscores after it.
  while (pos < n && isDigit(run[pos])) {
    const int d = digitValue(run[pos]);
    ++r.integerDigits;
    r.mantissa = r.mantissa * 10 + static_cast<std::uint64_t>(d);  // wraps harmlessly past 16
    ++pos;
    while (pos < n && run[pos] == '_')
      ++pos;
  }

  // Fraction part.
  if (pos < n && run[pos] == '.') {
    ++pos;
    if (r.integerDigits == 0) {
      // The zeros that open the fraction only shift the point: they count as positions, not as
      // digits.
      while (pos < n && run[pos] == '0') {
        ++r.fractionPositions;
        ++pos;
        while (pos < n && run[pos] == '_')
          ++pos;
      }
      if (r.firstDigit == -1 && pos < n && isDigit(run[pos])) r.firstDigit = digitValue(run[pos]);
    }
    while (pos < n && isDigit(run[pos])) {
      const int d = digitValue(run[pos]);
      ++r.fractionDigits;
      ++r.fractionPositions;
      r.mantissa = r.mantissa * 10 + static_cast<std::uint64_t>(d);
      ++pos;
      while (pos < n && run[pos] == '_')
        ++pos;
    }
  }
  r.mantissaEnd = pos;

  // No digit, and nothing consumed but at most the sign: no number. Otherwise (a '.' with
  // only opening zeros or nothing after it) the scan goes on and the value is a zero.
  if (r.digitCount() == 0 && (pos == 0 || (pos == 1 && r.hasSign))) {
    g.finished = true;
    return g;
  }

  // Exponent: only when the marker and at least one more character remain. After the marker
  // and its optional sign a digit must follow, or the whole scan fails. A marker that is the last
  // character is left unconsumed.
  if (n - pos >= 2 && (run[pos] == 'e' || run[pos] == 'E')) {
    ++pos;
    bool negativeExponent = false;
    if (run[pos] == '+' || run[pos] == '-') {
      negativeExponent = run[pos] == '-';
      ++pos;
    }
    if (pos == n || !isDigit(run[pos])) {
      g.finished = true;
      return g;
    }
    std::int64_t magnitude = 0;
    while (pos < n && isDigit(run[pos])) {
      const int d = digitValue(run[pos]);
      // The magnitude stops growing at the cap instead of wrapping (see kExponentCap).
      if (magnitude > (kExponentCap - d) / 10) {
        magnitude = kExponentCap;
      } else {
        magnitude = magnitude * 10 + d;
      }
      ++pos;
      while (pos < n && run[pos] == '_')
        ++pos;
    }
    r.exponent = negativeExponent ? -magnitude : magnitude;
  }

  // Effective exponent: the exponent minus the fraction positions. With the exponent held at
  // most 4 * 10^18 in magnitude and the positions below 10^18 this never wraps.
  r.effectiveExponent = r.exponent - r.fractionPositions;

  g.pos = pos;
  return g;
}

// The mantissa digits in text order, without '.' or '_': the leading zeros of the integer part
// and the zeros that open the fraction included (they change no value).
inline std::string mantissaDigits(std::string_view run, const DecimalRecord& r) {
  std::string digits;
  for (std::size_t i = r.hasSign ? 1 : 0; i < r.mantissaEnd; ++i) {
    if (isDigit(run[i])) digits.push_back(run[i]);
  }
  return digits;
}

// The double nearest to the text's value, the mantissa digits times ten to the effective
// exponent, ties to even, with the text's sign: an infinity or a zero, signed, where the value
// lies beyond the double's range. Computed exactly in whole numbers (exact.h), so that it does
// not depend on a C library's strtod (which differs between systems) nor on this machine's
// floating point.
inline double nearestValue(std::string_view run, const DecimalRecord& r) {
  return exact::nearestDouble(r.sign < 0, mantissaDigits(run, r), r.effectiveExponent);
}

// Whether any mantissa digit (the opening zeros of a fraction are zeros anyway) is non-zero.
inline bool hasNonZeroDigit(std::string_view run, const DecimalRecord& r) {
  for (std::size_t i = r.hasSign ? 1 : 0; i < r.mantissaEnd; ++i) {
    if (isDigit(run[i]) && run[i] != '0') return true;
  }
  return false;
}

// Decimal scan on a run (parseBiggestFloat).
struct DecimalScan {
  std::int64_t count = 0;
  double value = 0.0;  // meaningful when count != 0
  // On the fast path: the value that this machine's arithmetic gives for the fast path's
  // operations. The rules make it the correctly rounded value, which `value` holds; a machine
  // that rounds twice (x87) may give another.
  std::optional<double> fastPathOnThisMachine;
};

// The fast path's operations as this machine computes them: the mantissa converted to double,
// times the sign, multiplied or divided by exact powers of ten.
inline double fastPathArithmetic(const DecimalRecord& r) {
  const std::int64_t e = r.effectiveExponent;
  const double signedMantissa = static_cast<double>(r.mantissa) * r.sign;
  if (e >= 0 && e <= 22) return signedMantissa * powtens[e];
  if (e < 0) return signedMantissa / powtens[-e];
  const std::int64_t s = 15 - r.digitCount();
  return signedMantissa * powtens[s] * powtens[e - s];
}

inline DecimalScan scanDecimal(std::string_view run) {
  DecimalScan result;
  // Sign, words, digits, exponent, effective exponent.
  const DecimalGather g = gatherDecimal(run);
  if (g.finished) {
    result.count = g.count;
    result.value = g.value;
    return result;
  }
  const DecimalRecord& r = g.record;
  result.count = static_cast<std::int64_t>(g.pos);
  const std::int64_t e = r.effectiveExponent;

  // Beyond 999: with no non-zero mantissa digit (or none at all) the value is +0.0 whatever
  // the sign.
  if (e > 999 || e < -999) {
    if (!hasNonZeroDigit(run, r)) {
      result.value = 0.0;
    } else {
      // Mend: the nearest double of the value, not zero or infinity from the exponent alone,
      // which turned e.g. "1" + 1000 zeros + "e-1000" into +0.0 instead of 1.0.
      result.value = nearestValue(run, r);
    }
    return result;
  }

  // Fast path: at most 15 digits, or 16 with a first digit of 8 or less, so the mantissa is
  // below 2^53 and exact as a double. Effective exponents from -22 to 22 take one
  // multiplication or division by an exact power of ten; those above 22 but at most 22 + s,
  // s = 15 - digits, first the exact product with 10^s (the mantissa stays below 10^15), then
  // the one rounding product with 10^(E - s). Either way both operands are exact and one
  // rounding gives the value: the double nearest to the text's value. A text without digits
  // ("-.", ".e5") has the mantissa 0, and the sign gives the zero's sign.
  const std::int64_t digits = r.digitCount();
  const bool fastMantissa = digits <= 15 || (digits == 16 && r.firstDigit <= 8);
  const bool fastExponent = (e >= -22 && e <= 22) || (e > 22 && e <= 22 + (15 - digits));
  const bool holdsDigit = !mantissaDigits(run, r).empty();
  if (fastMantissa && fastExponent) {
    result.value = holdsDigit ? nearestValue(run, r) : exact::signedZero(r.sign < 0);
    result.fastPathOnThisMachine = fastPathArithmetic(r);
    return result;
  }

  // Slow path: the conversion text (sign, every mantissa digit, "E", the effective exponent in
  // three digits) holds the text's value exactly, and its conversion is the nearest double; a
  // conversion text without digits gives +0.0.
  result.value = holdsDigit ? nearestValue(run, r) : 0.0;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Prefix forms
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

// The scan works on a value of its own (initially 0); the caller's number changes only when the
// count is not 0 and nothing was raised.
inline WholePrefix parseIntPrefix(std::string_view text, std::int64_t number) {
  WholePrefix result;
  result.number = number;
  const WholeScan scan = scanWhole(text);
  if (scan.outOfRange) {
    result.failure = rangeFailure();
    return result;
  }
  result.count = scan.count;
  if (scan.count != 0) result.number = scan.value;
  return result;
}

// The caller's number changes only when the count is not 0.
inline DecimalPrefix parseFloatPrefix(std::string_view text, double number) {
  DecimalPrefix result;
  result.number = number;
  const DecimalScan scan = scanDecimal(text);
  result.count = scan.count;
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
  // The prefix form on the whole text.
  const WholePrefix prefix = parseIntPrefix(text, 0);
  // The range failure passes on unchanged.
  if (prefix.failure) {
    result.failure = prefix.failure;
    return result;
  }
  // Accepted only when the whole non-empty text was consumed.
  if (!text.empty() && prefix.count == static_cast<std::int64_t>(text.size())) {
    result.value = prefix.number;
    return result;
  }
  // Otherwise the message quotes the text byte for byte.
  result.failure = parseIntFailure(text);
  return result;
}

inline DecimalText parseFloatText(std::string_view text) {
  DecimalText result;
  // The prefix form on the whole text (it raises nothing).
  const DecimalPrefix prefix = parseFloatPrefix(text, 0.0);
  // Accepted only when the whole non-empty text was consumed.
  if (!text.empty() && prefix.count == static_cast<std::int64_t>(text.size())) {
    result.value = prefix.number;
    return result;
  }
  // Otherwise the message quotes the text byte for byte.
  result.failure = parseFloatFailure(text);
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

// ---------------------------------------------------------------------------------------------
// The line reader
// ---------------------------------------------------------------------------------------------

// A stream of the C library over a scripted descriptor: its buffer, its end-of-file and error
// indicators, errno, and whether the descriptor is non-blocking now.
struct ScriptedStream {
  const ReadScript* script = nullptr;
  std::size_t next = 0;  // the next read result
  std::string buffer;    // bytes read and not yet taken
  std::size_t taken = 0;
  bool endSeen = false;    // end-of-file indicator
  bool errorSeen = false;  // error indicator
  int error = 0;           // errno as the last read left it
  bool nonBlocking = false;
};

// One read into the empty buffer; false when it gave no bytes (then an indicator is set).
inline bool underflow(ScriptedStream& stream) {
  // Once the end has been seen, the C library reads no more until clearerr.
  if (stream.endSeen) return false;
  const bool more = stream.next < stream.script->size();
  const ReadResult r = more ? (*stream.script)[stream.next++] : ReadResult{};
  switch (r.kind) {
    case ReadResult::Kind::data:
      if (!r.bytes.empty()) {
        stream.buffer = r.bytes;
        stream.taken = 0;
        return true;
      }
      stream.endSeen = true;
      return false;
    case ReadResult::Kind::end:
      stream.endSeen = true;
      return false;
    case ReadResult::Kind::interrupted:
      stream.error = EINTR;
      break;
    case ReadResult::Kind::wouldBlock:
      stream.error = EAGAIN;
      stream.nonBlocking = r.nonBlocking;
      break;
    case ReadResult::Kind::error:
      stream.error = r.error;
      break;
  }
  stream.errorSeen = true;
  return false;
}

// The C library's fgets(dest, count, stream): at most count - 1 bytes, up to and with a "\n";
// then a NUL. It gives null when it stored nothing, and also when a read failed with anything
// but EAGAIN, even after it stored part of a line (those bytes stay in `dest`, without a NUL);
// after EAGAIN it gives what it stored. `stored` tells how many bytes it stored either way.
inline char* fgetsModel(char* dest, int count, ScriptedStream& stream, std::size_t& stored) {
  stored = 0;
  if (count <= 0) return nullptr;
  if (count == 1) {  // room for the NUL alone: glibc stores it and returns dest
    dest[0] = '\0';
    return dest;
  }
  // The error indicator tells of this call's reads; an earlier error shows again afterwards.
  const bool earlierError = stream.errorSeen;
  stream.errorSeen = false;
  const std::size_t limit = static_cast<std::size_t>(count) - 1;
  while (stored < limit) {
    if (stream.taken == stream.buffer.size() && !underflow(stream)) break;
    const char c = stream.buffer[stream.taken++];
    dest[stored++] = c;
    if (c == '\n') break;
  }
  const bool failed = stream.errorSeen && stream.error != EAGAIN;
  stream.errorSeen = stream.errorSeen || earlierError;
  if (stored == 0 || failed) return nullptr;
  dest[stored] = '\0';
  return dest;
}

// The stream as the C library's clearerr leaves it.
inline void clearIndicators(ScriptedStream& stream) {
  stream.endSeen = false;
  stream.errorSeen = false;
}

// What one call of the filling form of readLine gives.
struct LineResult {
  enum class Kind { line, ended, ioError };
  Kind kind = Kind::ended;
  std::string message;  // of the IOError
};

// The IOError message of a failed read with `error`.
inline std::string readErrorMessage(int error) {
  return "errno: " + wholeText(error) + " `" + std::strerror(error) + "`";
}

// The filling form of readLine: `text`'s current length sets the first window (at least 80);
// gives a line (stored in `text`, its length the line's), the end of the input before any
// byte of a new line (text empty), or an IOError.
inline LineResult readLine(ScriptedStream& stream, std::string& text) {
  // The first window: the text's length, at least 80 bytes, from byte 0.
  std::size_t size = text.size() < 80 ? 80 : text.size();
  std::size_t start = 0;
  text.resize(size);
  LineResult result;
  for (;;) {
    // Fill the window with "\n", so that the bytes fgets leaves alone are told apart.
    std::memset(&text[start], '\n', size);

    // One fgets into the window, repeated after EINTR.
    bool ok;
    std::size_t stored;
    for (;;) {
      errno = 0;
      ok = fgetsModel(&text[start], static_cast<int>(size), stream, stored) != nullptr;
      const int error = stream.errorSeen ? stream.error : 0;
      // EAGAIN from a descriptor made non-blocking: it is made blocking again, and the read
      // waits for what follows as any other (the bytes already stored stay).
      if (error == EAGAIN && stream.nonBlocking) {
        stream.nonBlocking = false;
        clearIndicators(stream);
        if (stored == 0) continue;
        ok = false;  // the line goes on after the bytes stored, below
        break;
      }
      // EINTR: repeated, and it loses nothing (mend): bytes stored before it stay.
      if (error == EINTR) {
        clearIndicators(stream);
        if (stored == 0) continue;
        break;
      }
      // Any other failed read, EAGAIN from a blocking descriptor among them, raises IOError
      // there and then; the bytes of the line read so far are no line (mend).
      if (error != 0) {
        clearIndicators(stream);
        text.clear();
        result.kind = LineResult::Kind::ioError;
        result.message = readErrorMessage(error);
        return result;
      }
      break;
    }
    // A read that stopped early after part of the line: the line goes on in the rest of the
    // window, after the bytes stored (there is room: fgets reads again only before the
    // window is full).
    if (!ok && stored > 0) {
      start += stored;
      size -= stored;
      continue;
    }

    // Mend: a null result in a continuation window means the input ended exactly where the
    // window begins; every byte before the window belongs to the line, whatever the last one is.
    // (Left to the line-end rules below, a last byte "\r" or NUL there would be taken for a line
    // end or for fgets's terminator and lost.)
    if (!ok && start > 0) {
      text.resize(start);
      result.kind = LineResult::Kind::line;
      return result;
    }

    // The first "\n" of the window.
    const void* found = std::memchr(&text[start], '\n', size);

    // None: fgets filled the window, its NUL in the last byte. The next window, 128 bytes,
    // begins on that NUL.
    if (found == nullptr) {
      start = start + size - 1;
      size = 128;
      text.resize(start + 128);
      continue;
    }

    // nl counts from the start of the text.
    const std::size_t nl = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    std::size_t length;
    bool line;
    if (nl > 0 && text[nl - 1] == '\r') {
      // "\r\n": both go.
      length = nl - 1;
      line = nl > 1 ? true : ok;
    } else if (nl > 0 && text[nl - 1] == '\0') {
      if (nl < start + size - 1 && text[nl + 1] == '\0') {
        // A "\n" read from the input, with fgets's NUL after it: the NUL before it is a
        // byte of the line.
        length = nl;
        line = true;
      } else {
        // A fill "\n" after fgets's NUL: a last line without line end ends before that NUL.
        length = nl - 1;
        line = nl - 1 > 0 ? true : ok;
      }
    } else {
      // A plain line end.
      length = nl;
      line = nl > 0 ? true : ok;
    }
    text.resize(length);
    result.kind = line ? LineResult::Kind::line : LineResult::Kind::ended;
    return result;
  }
}

// What successive calls of readLine give on a scripted stream until the input ends (at most
// `calls` of them): each line as it is, an IOError as "(IOError " + its message + ")". The text
// is reused from call to call as a caller would reuse it, its length before the first call
// being `firstLength` (filled with 'x').
inline std::vector<std::string> readAllResults(const ReadScript& script, std::size_t firstLength,
                                               std::size_t calls) {
  std::vector<std::string> results;
  ScriptedStream stream;
  stream.script = &script;
  std::string text(firstLength, 'x');
  for (std::size_t i = 0; i < calls; ++i) {
    const LineResult r = readLine(stream, text);
    if (r.kind == LineResult::Kind::ended) break;
    results.push_back(r.kind == LineResult::Kind::line ? text : "(IOError " + r.message + ")");
  }
  return results;
}

// Every line that successive calls of readLine give on a stream that holds `input`.
inline std::vector<std::string> readAllLines(std::string_view input, std::size_t firstLength) {
  ReadScript script;
  if (!input.empty()) script.push_back({ReadResult::Kind::data, std::string(input), 0, false});
  return readAllResults(script, firstLength, input.size() + 1);
}

}  // namespace oracle
