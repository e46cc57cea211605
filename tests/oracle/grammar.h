// The two number grammars as tables of states: which texts are numbers, how many characters at the
// start of a text a prefix scanner consumes, and what an accepted text is worth. Written from the
// grammars' summary of accepted texts and the sentences that it summarises, not from a scan:
// there is no record of what a scan gathers and no step of one. A text is read through a table,
// one character class at a time and then the class `end`, until the table says `stop` (the
// number ended before this character) or `fail` (the text holds no number). The count is the end
// of the last character after which the table stood in an accepting state; after `fail` it is 0.
//
// The tables hold the languages of these regular expressions (D is a digit run, [0-9][0-9_]*;
// the unit tests check each table against them):
//
//   whole:    [+-]? D
//   decimal:  [+-]? ( (?i:nan|inf) | ( D ( \. D? )? | \. D? ) ( [eE] [+-]? D )? )
//
// A prefix scanner's count is not simply the longest accepted prefix. Where the rules make it
// something else, the table has a `fail` or a `stop`, each from its sentence:
//  - "1e" gives 1, from "When the marker is the last character of the run there is no exponent,
//    and the count ends before the marker": after a marker, `end` is `stop`.
//  - "1ex", "1e_5" and "1e+" give 0, from "The character now at hand must be a digit; if it is
//    anything else, or if the sign was the last character of the run, the count is 0 and the
//    whole scan fails, not only its exponent" (and, for '_', "directly after an exponent marker
//    or its sign it makes the decimal scan fail"): after a marker, or its sign, anything but a
//    digit (a sign too, after the marker) is `fail`, and so is `end` after the sign.
//  - "nan5" gives 0 and "nan." gives 3, from "the character after them, if the run goes on, is
//    neither an ASCII letter nor a digit nor '_' ... In every other case the count is 0": after a
//    word, a letter, digit or '_' is `fail`, any other character `stop`. (Letters that begin no
//    word, and words cut short, are `fail` too; with fewer than three characters after the sign
//    the rules find no word and, for want of digits, a count of 0 all the same.)
//  - "._5" gives 1 and "1._5" gives 2, from "An underscore anywhere else is not part of the number
//    and ends the scan there": after a point with no digit after it, '_' is `stop`.
// Header only; standard C++ and the exact arithmetic of exact.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "tests/oracle/exact.h"

namespace oracle::grammar {

// The classes of characters that the grammars tell apart, and `end`, which follows the text.
enum Class : std::uint8_t {
  digit,       // '0' to '9' (ASCII only)
  underscore,  // '_'
  point,       // '.'
  marker,      // 'e' 'E': an exponent marker, and a letter
  sign,        // '+' '-'
  letterN,     // 'n' 'N'
  letterA,     // 'a' 'A'
  letterI,     // 'i' 'I'
  letterF,     // 'f' 'F'
  letter,      // every other ASCII letter
  other,       // every other byte
  end,
  kClasses
};

constexpr std::array<Class, 256> kClassOf = [] {
  std::array<Class, 256> classes{};
  for (auto& c : classes)
    c = other;
  for (int c = 'a'; c <= 'z'; ++c)
    classes[static_cast<std::size_t>(c)] = classes[static_cast<std::size_t>(c - 'a' + 'A')] =
        letter;
  for (int c = '0'; c <= '9'; ++c)
    classes[static_cast<std::size_t>(c)] = digit;
  const auto both = [&](char small, Class k) {
    classes[static_cast<unsigned char>(small)] = k;
    classes[static_cast<unsigned char>(small - 'a' + 'A')] = k;
  };
  both('e', marker);
  both('n', letterN);
  both('a', letterA);
  both('i', letterI);
  both('f', letterF);
  classes['_'] = underscore;
  classes['.'] = point;
  classes['+'] = classes['-'] = sign;
  return classes;
}();

// The states; `stop` and `fail` end the reading.
enum State : std::uint8_t {
  start,
  afterSign,
  wordN,        // "n" of "nan", any case
  wordNa,       // "na"
  wordI,        // "i" of "inf"
  wordIn,       // "in"
  word,         // "nan" or "inf" whole                        (accepting)
  wholeDigits,  // a digit run                                 (accepting)
  afterPoint,   // a '.', after a digit run or none            (accepting)
  fraction,     // a digit run after the '.'                   (accepting)
  afterMarker,  // 'e' or 'E' after a mantissa
  markerSign,   // '+' or '-' after the marker
  exponent,     // a digit run after the marker or its sign    (accepting)
  stop,
  fail,
  kStates
};

using Table = std::array<std::array<State, kClasses>, kStates>;

constexpr State S = stop, F = fail;

// The decimal grammar. Columns: digit, '_', '.', 'e', sign, 'n', 'a', 'i', 'f', other letter,
// other byte, end.
constexpr Table kDecimal = {{
    /* start       */ {wholeDigits, F, afterPoint, F, afterSign, wordN, F, wordI, F, F, F, F},
    /* afterSign   */ {wholeDigits, F, afterPoint, F, F, wordN, F, wordI, F, F, F, F},
    /* wordN       */ {F, F, F, F, F, F, wordNa, F, F, F, F, F},
    /* wordNa      */ {F, F, F, F, F, word, F, F, F, F, F, F},
    /* wordI       */ {F, F, F, F, F, wordIn, F, F, F, F, F, F},
    /* wordIn      */ {F, F, F, F, F, F, F, F, word, F, F, F},
    /* word        */ {F, F, S, F, S, F, F, F, F, F, S, S},
    /* wholeDigits */ {wholeDigits, wholeDigits, afterPoint, afterMarker, S, S, S, S, S, S, S, S},
    /* afterPoint  */ {fraction, S, S, afterMarker, S, S, S, S, S, S, S, S},
    /* fraction    */ {fraction, fraction, S, afterMarker, S, S, S, S, S, S, S, S},
    /* afterMarker */ {exponent, F, F, F, markerSign, F, F, F, F, F, F, S},
    /* markerSign  */ {exponent, F, F, F, F, F, F, F, F, F, F, F},
    /* exponent    */ {exponent, exponent, S, S, S, S, S, S, S, S, S, S},
    /* stop        */ {S, S, S, S, S, S, S, S, S, S, S, S},
    /* fail        */ {F, F, F, F, F, F, F, F, F, F, F, F},
}};

// The whole-number grammar, with the same columns; only three of its states are used.
constexpr Table kWhole = [] {
  Table t{};
  for (auto& row : t)
    row.fill(fail);
  t[start][sign] = afterSign;
  t[start][digit] = t[afterSign][digit] = wholeDigits;
  t[wholeDigits].fill(stop);
  t[wholeDigits][digit] = t[wholeDigits][underscore] = wholeDigits;
  t[stop].fill(stop);
  return t;
}();

constexpr bool accepting(State s) {
  return s == word || s == wholeDigits || s == afterPoint || s == fraction || s == exponent;
}

// After `end` the reading has ended: every state goes to `stop` or `fail`.
constexpr bool endsAtEnd(const Table& t) {
  for (const auto& row : t) {
    if (row[end] != stop && row[end] != fail) return false;
  }
  return true;
}
static_assert(endsAtEnd(kDecimal) && endsAtEnd(kWhole));

// How many characters at the start of `text` form a number of the table's grammar.
inline std::size_t count(const Table& table, std::string_view text) {
  State state = start;
  std::size_t last = 0;
  for (std::size_t k = 0;; ++k) {
    const Class c = k < text.size() ? kClassOf[static_cast<unsigned char>(text[k])] : end;
    state = table[state][c];
    if (state == fail) return 0;
    if (state == stop) return last;
    if (accepting(state)) last = k + 1;
  }
}

// A whole text is accepted when the table consumes all of it, and it is not empty.
inline bool accepts(const Table& table, std::string_view text) {
  return !text.empty() && count(table, text) == text.size();
}

// The value of an accepted whole number, or none when it lies outside -2^63 to 2^63 - 1. The
// magnitude is exact: it stops growing just past 2^63.
inline std::optional<std::int64_t> wholeValue(std::string_view number) {
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  const bool negative = number[0] == '-';
  std::uint64_t magnitude = 0;
  for (const char c : number) {
    if (kClassOf[static_cast<unsigned char>(c)] != digit) continue;
    const auto d = static_cast<std::uint64_t>(c - '0');
    magnitude = magnitude > (kLimit + 1 - d) / 10 ? kLimit + 1 : magnitude * 10 + d;
  }
  if (magnitude > kLimit || (magnitude == kLimit && !negative)) return std::nullopt;
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// The written exponent's magnitude stops growing here: far beyond every effective exponent that
// the digits of a text could bring back to the double range, so that the value is the same.
inline constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// The effective exponent of a number is its written exponent less the number of digits after the
// point: its value is its digits, read as one whole number, times ten to that power. Beyond this
// magnitude ("above 999 or below -999") a number whose digits are all zeros, or that has none, is
// +0.0 "whatever the sign"; one with a digit that is not zero is the double nearest to its value
// there too, not a zero or an infinity for the exponent alone ("1" and a thousand zeros, then
// "e-1000", is 1.0).
inline constexpr std::int64_t kBeyond = 999;

// A number with no digit at all ("-.", "-.e-30") keeps its sign only for effective exponents
// from -22 to 22 + 15: there the rules multiply the sign by a mantissa of 0 ("the mantissa
// converted to double, times sign", for at most 15 digits and an effective exponent from -22 to
// 22 + (15 - digits)); at every other one "a conversion text without digits gives +0.0".
inline constexpr std::int64_t kDigitlessSignFrom = -22, kDigitlessSignTo = 22 + 15;

// The value of an accepted decimal text:
//  - "nan" is a quiet NaN whatever the sign, "inf" the sign's infinity;
//  - a number with a digit that is not zero is the double nearest to its value, ties to even
//    (exact.h), at every effective exponent;
//  - a number whose digits are all zeros, or that has none, is a zero: the zero of its sign
//    within an effective exponent of +-kBeyond (every digit counts, the zeros that open a
//    fraction too: "-.0e-30" is -0.0), +0.0 beyond it; with no digit at all, +0.0 also outside
//    kDigitlessSignFrom to kDigitlessSignTo.
inline double decimalValue(std::string_view number) {
  const bool negative = number[0] == '-';
  const std::string_view body =
      number.substr(kClassOf[static_cast<unsigned char>(number[0])] == sign);
  const Class first = kClassOf[static_cast<unsigned char>(body[0])];
  if (first == letterN) return std::numeric_limits<double>::quiet_NaN();
  if (first == letterI) return exact::signedInfinity(negative);

  std::string digits;
  std::int64_t afterThePoint = 0, exponent = 0;
  bool inFraction = false, inExponent = false, negativeExponent = false;
  for (const char c : body) {
    const Class k = kClassOf[static_cast<unsigned char>(c)];
    if (k == marker) inExponent = true;
    if (k == point) inFraction = true;
    if (k == sign) negativeExponent = c == '-';
    if (k != digit) continue;
    if (inExponent) {
      exponent = exponent >= kExponentCap ? kExponentCap : exponent * 10 + (c - '0');
    } else {
      digits += c;
      afterThePoint += inFraction;
    }
  }
  const std::int64_t effective = (negativeExponent ? -exponent : exponent) - afterThePoint;
  if (digits.find_first_not_of('0') != std::string::npos) {
    return exact::nearestDouble(negative, digits, effective);
  }
  const bool beyond = effective > kBeyond || effective < -kBeyond;
  const bool digitlessUnsigned =
      digits.empty() && (effective < kDigitlessSignFrom || effective > kDigitlessSignTo);
  return exact::signedZero(negative && !beyond && !digitlessUnsigned);
}

// What parseInt and parseFloat make of a whole text, and what their prefix forms consume.
struct Whole {
  std::size_t count = 0;    // of the prefix form; 0 when outOfRange
  bool outOfRange = false;  // the number at the text's start lies outside the range
  bool accepted = false;    // by the whole-text form
  std::int64_t value = 0;   // of the number at the text's start, when count != 0
};
struct Decimal {
  std::size_t count = 0;
  bool accepted = false;
  double value = 0.0;  // of the number at the text's start, when count != 0
};

// The range failure comes with the number at the text's start, whatever follows it ("The range
// failure is raised inside the digit loop ... before the rest of the text is looked at").
inline Whole whole(std::string_view text) {
  Whole w;
  const std::size_t n = count(kWhole, text);
  if (n == 0) return w;
  const std::optional<std::int64_t> value = wholeValue(text.substr(0, n));
  if (!value) {
    w.outOfRange = true;
    return w;
  }
  w.count = n;
  w.value = *value;
  w.accepted = n == text.size();
  return w;
}

inline Decimal decimal(std::string_view text) {
  Decimal d;
  d.count = count(kDecimal, text);
  if (d.count == 0) return d;
  d.accepted = d.count == text.size();
  d.value = decimalValue(text.substr(0, d.count));
  return d;
}

}  // namespace oracle::grammar
