// The cross-architecture check: a fixed corpus of decimal texts and
// dialogues, generated at run time by integer code that gives the same
// corpus on every machine, run through the product's parsers and cost
// computation. It prints one digest line per block of the corpus:
//
//   BLOCK COUNT DIGEST
//
// where DIGEST is 64-bit FNV-1a over every input and every outcome of the
// block: the bits of each double written little-endian (every NaN as one
// canonical NaN), whole numbers as 8 bytes little-endian, every rendered text
// and every failure's kind and message. Two builds that print the same lines
// gave the same bits for every item; ctest compares each build's lines
// (it leaves them in crossarch.digests) with tests/crossarch/digests.
//
//   crossarch_check [--list BLOCK] [--check [--check-every N]]
//
// --list BLOCK prints every item of the block, one a line (input, then
// outcome), so that two architectures' items can be compared one by one.
// --check also checks every value against references that do not depend on
// the machine's floating point: each accepted text against the grammars'
// tables, a decimal's value the double nearest to its digits, computed in
// exact whole numbers, a whole number's its digits, and, where the model of
// the cost is built (WATTCOST_COST_ORACLE), each dialogue's result against
// it; with --check-every N, one value in N of them (every block is still
// computed whole and digested). Exits 1 when a check fails, or when it
// checked none.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/cost.h"
#include "console/dollars.h"
#include "console/strutils.h"
#include "failure/error.h"
#include "platform/platform.h"
#include "tests/oracle/grammar.h"
#include "tests/support/splitmix64.h"

#ifdef WATTCOST_COST_ORACLE
#include "tests/oracle/cost.h"
#endif

namespace {

// splitmix64: the corpus's only source of variety, the same on every machine.
// Every draw is a statement of its own: the order in which a call's
// arguments are evaluated differs between targets.
struct Random {
  testing_support::SplitMix64 generator;
  std::uint64_t next() { return generator.next(); }
  // A whole number from `low` to `high`, both included.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    const std::uint64_t offset = span == ~std::uint64_t{0} ? next() : next() % (span + 1);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + offset);
  }
  char digit() { return static_cast<char>('0' + next() % 10); }
  bool chance(unsigned percent) { return next() % 100 < percent; }
};

// 64-bit FNV-1a over a little-endian serialisation.
struct Digest {
  std::uint64_t hash = 0xcbf29ce484222325u;
  void byte(unsigned char b) {
    hash ^= b;
    hash *= 0x100000001b3u;
  }
  void word(std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
      byte(static_cast<unsigned char>(value >> (8 * i)));
  }
  void text(std::string_view t) {
    word(t.size());
    for (char c : t)
      byte(static_cast<unsigned char>(c));
  }
};

std::uint64_t bitsOf(double value) {
  if (std::isnan(value)) return 0x7ff8000000000000u;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::string hex(std::uint64_t bits) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, bits);
  return buffer;
}

// The text with its control and non-ASCII bytes escaped, for --list and
// failure messages.
std::string shown(std::string_view text) {
  std::string s = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
      s += buffer;
    } else {
      s += c;
    }
  }
  return s + "\"";
}

// The travelling failure, if any, as "Kind: message", taken and discarded.
std::string takeFailure() {
  if (!failure::propagating()) return {};
  const failure::Error& e = *failure::currException();
  std::string outcome = std::string(e.kindName) + ": " + e.message;
  const bool taken = failure::take(e.kind);
  if (taken) failure::finishHandler();
  return outcome;
}

// One block: its name, its items' digest and, with --list, the items.
struct Block {
  const char* name;
  bool list = false;
  std::uint64_t count = 0;
  Digest digest;
  void item(std::string_view input, std::string_view outcome) {
    ++count;
    digest.text(input);
    digest.text(outcome);
    if (list)
      std::printf("%s %.*s\n", shown(input).c_str(), static_cast<int>(outcome.size()),
                  outcome.data());
  }
};

int failedChecks = 0;
std::uint64_t checkedValues = 0, checkEvery = 1;
bool checking = false;

// The values that could be checked, counted apart for each kind (decimal
// texts, whole numbers, dialogues), so that one in N of each kind is drawn.
enum CheckKind { decimalValue, wholeValue, dialogueValue };
std::uint64_t checkable[3] = {0, 0, 0};

// Whether the next value of this kind is one of those checked.
bool drawnForCheck(CheckKind kind) {
  return checking && checkable[kind]++ % checkEvery == 0;
}

void checkFailed(const std::string& what) {
  if (++failedChecks <= 20) std::printf("check failed: %s\n", what.c_str());
}

// ---- The texts ------------------------------------------------------------

// With --check, each text the product accepts is held to the grammars'
// tables (tests/oracle/grammar.h): it must be a number there, and a
// decimal's value the double nearest to its digits, in exact whole numbers
// (tests/oracle/exact.h), which trusts neither the machine's floating point
// nor its C library (MinGW's strtod rounds some long texts wrongly), with
// the rules' signs of zeros.
void parseText(Block& block, std::string_view text) {
  std::string outcome;
  const double value = console::parseFloat(text);
  std::string floatFailure = takeFailure();
  if (floatFailure.empty()) {
    outcome = "f " + hex(bitsOf(value));
    if (drawnForCheck(decimalValue)) {
      ++checkedValues;
      const oracle::grammar::Decimal want = oracle::grammar::decimal(text);
      if (!want.accepted || bitsOf(want.value) != bitsOf(value)) {
        checkFailed("parseFloat " + shown(text) + ": " + hex(bitsOf(value)) + ", the table " +
                    (want.accepted ? hex(bitsOf(want.value)) : std::string("rejects it")));
      }
    }
  } else {
    outcome = "f " + floatFailure;
  }
  const std::int64_t whole = console::parseInt(text);
  const std::string intFailure = takeFailure();
  if (intFailure.empty()) {
    outcome += " i " + hex(static_cast<std::uint64_t>(whole));
    if (drawnForCheck(wholeValue)) {
      ++checkedValues;
      const oracle::grammar::Whole want = oracle::grammar::whole(text);
      if (!want.accepted || want.value != whole) {
        checkFailed("parseInt " + shown(text) + ": " + std::to_string(whole));
      }
    }
  } else {
    outcome += " i " + intFailure;
  }
  block.item(text, outcome);
}

// `count` mantissa digits, the first one `first` (0 for any), the point
// `point` digits in (0 puts it first, `count` or more leaves it out), and
// the exponent chosen so that the effective exponent is `effective`.
std::string decimal(Random& random, int count, int first, int point, int effective, bool sign) {
  std::string text;
  if (sign) text += random.chance(50) ? '-' : '+';
  for (int i = 0; i < count; ++i) {
    if (i == point) text += '.';
    if (i == 0 && first > 0) {
      text += static_cast<char>('0' + first);
    } else {
      text += random.digit();
    }
  }
  const int positions = point < count ? count - point : 0;
  const int exponent = effective + positions;
  if (exponent != 0 || random.chance(20)) {
    text += random.chance(50) ? 'e' : 'E';
    if (exponent >= 0 && random.chance(30)) text += '+';
    text += std::to_string(exponent);
  }
  return text;
}

// 15, 16 and 17 mantissa digits, every first digit, the point at every
// place (".9007199254740993" among them) and every effective exponent from
// -30 to 40: the fast path's edges.
void fastPathEdges(Block& block) {
  Random random{1};
  for (int count = 15; count <= 17; ++count)
    for (int first = 1; first <= 9; ++first)
      for (int effective = -30; effective <= 40; ++effective)
        for (int k = 0; k < 90; ++k) {
          const int point = k % 3 == 0 ? 0 : static_cast<int>(random.between(0, count));
          parseText(block, decimal(random, count, first, point, effective, k % 5 == 0));
        }
  // 16 digits with a first digit of 8 or 9, no integer digits, near 2^53.
  for (const char* text : {".9007199254740993", ".9007199254740992", ".8999999999999999",
                           "9007199254740993", "8999999999999999", "9007199254740993e-16"})
    parseText(block, text);
}

// Random mantissas of 1 to 17 digits, exponents from -22 to 22 and above.
void randomMantissas(Block& block) {
  Random random{2};
  for (int k = 0; k < 300000; ++k) {
    const int count = static_cast<int>(random.between(1, 17));
    const int effective =
        static_cast<int>(k % 4 == 0 ? random.between(23, 45) : random.between(-22, 22));
    const int point = random.chance(50) ? count : static_cast<int>(random.between(0, count));
    const bool sign = random.chance(20);
    parseText(block, decimal(random, count, 0, point, effective, sign));
  }
}

// Plain decimals with at most 6 significant digits and 1 to 6 fraction
// digits ("0.002877"), where a double rounding shows most often.
void plainDecimals(Block& block) {
  Random random{3};
  for (int k = 0; k < 300000; ++k) {
    const int fraction = static_cast<int>(random.between(1, 6));
    const int significant = static_cast<int>(random.between(1, 6));
    std::string text = "0.";
    std::string digits;
    for (int i = 0; i < significant; ++i)
      digits += i == 0 ? static_cast<char>('1' + random.next() % 9) : random.digit();
    const int integer = std::max(0, significant - fraction);
    if (integer > 0) text = digits.substr(0, static_cast<std::size_t>(integer)) + ".";
    std::string rest = digits.substr(static_cast<std::size_t>(integer));
    text += std::string(static_cast<std::size_t>(fraction) - rest.size(), '0') + rest;
    parseText(block, text);
  }
}

// Every text of 1 to 5 digits, alone and after a point.
void allDigits(Block& block) {
  for (int length = 1; length <= 5; ++length) {
    std::string text(static_cast<std::size_t>(length), '0');
    for (;;) {
      parseText(block, text);
      parseText(block, "." + text);
      int i = length - 1;
      while (i >= 0 && text[static_cast<std::size_t>(i)] == '9')
        text[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) break;
      ++text[static_cast<std::size_t>(i)];
    }
  }
}

// The grammar's other forms: underscores, signs, the words in every case,
// exponents around 999 and beyond, long mantissas, whole numbers around the
// 64-bit range, and near-numbers that the grammars reject.
void otherForms(Block& block) {
  Random random{4};
  constexpr std::string_view kPieces[] = {"0", "1",  "5", "8",   "9",   ".",   "e",  "E", "+",
                                          "-", "_",  "4", "nan", "inf", "NaN", "In", "x", " ",
                                          "7", "e9", "2", "3",   "999", "6",   "/",  ":", "@"};
  for (int k = 0; k < 60000; ++k) {
    std::string text;
    const int pieces = static_cast<int>(random.between(1, 8));
    for (int i = 0; i < pieces; ++i)
      text += kPieces[random.next() % std::size(kPieces)];
    parseText(block, text);
  }
  for (int k = 0; k < 20000; ++k) {
    // A number with underscores after random digits.
    const int count = static_cast<int>(random.between(1, 20));
    const int point = static_cast<int>(random.between(0, 20));
    const int effective = static_cast<int>(random.between(-340, 320));
    const bool sign = random.chance(30);
    std::string text = decimal(random, count, 0, point, effective, sign);
    std::string with;
    for (char c : text) {
      with += c;
      if (c >= '0' && c <= '9' && random.chance(20)) with.append(random.between(1, 2), '_');
    }
    parseText(block, with);
  }
  for (int k = 0; k < 10000; ++k) {
    // Effective exponents around 999 and far beyond, and long mantissas.
    const int count =
        static_cast<int>(k % 10 == 0 ? random.between(18, 700) : random.between(1, 17));
    const int effective = static_cast<int>(random.between(-1100, 1100));
    const int first = random.chance(10) ? 0 : static_cast<int>(random.between(1, 9));
    const int point = static_cast<int>(random.between(0, count));
    const bool sign = random.chance(30);
    parseText(block, decimal(random, count, first, point, effective, sign));
  }
  for (const char* word : {"nan",
                           "NAN",
                           "nAn",
                           "-nan",
                           "+NaN",
                           "inf",
                           "INF",
                           "iNf",
                           "-inf",
                           "+Inf",
                           "Infinity",
                           "nan5",
                           "inf_",
                           "inf.",
                           "-0",
                           "-.",
                           "-.e400",
                           "-0e1000",
                           "-0e-400",
                           ".e5",
                           "1e1000",
                           "-1e-1000",
                           "4.9e-324",
                           "2.4703282292062327e-324",
                           "1.7976931348623157e308",
                           "1.7976931348623159e308"})
    parseText(block, word);
  for (int k = -3; k <= 3; ++k) {
    for (const char* sign : {"", "-", "+"}) {
      const std::int64_t base = std::numeric_limits<std::int64_t>::max();
      char text[48];
      if (k <= 0) {
        std::snprintf(text, sizeof text, "%s%" PRId64, sign, base + k);
      } else {
        std::snprintf(text, sizeof text, "%s922337203685477580%d", sign, 7 + k);
      }
      parseText(block, text);
    }
  }
}

// ---- The dialogues --------------------------------------------------------

struct Dialogue {
  std::int64_t watts, hours, days;
  std::string rate;
};

void runDialogue(Block& block, const Dialogue& d) {
  const std::string input = std::to_string(d.watts) + " " + std::to_string(d.hours) + " " +
                            std::to_string(d.days) + " " + d.rate;
  const double kwRate = console::parseFloat(d.rate);
  std::string outcome = takeFailure();
  if (!outcome.empty()) {
    block.item(input, "rate " + outcome);
    return;
  }
  const calculator::Cost c = calculator::computeCost(d.watts, d.hours, d.days, kwRate);
  outcome = takeFailure();
  std::optional<std::string> shownCost;
  if (outcome.empty()) {
    shownCost = console::toText(c.roundedEnergyCost);
    outcome = hex(static_cast<std::uint64_t>(c.watthrsPerDay));
    for (double v : {c.kwh, c.kwhUsage, c.energyCost, c.roundedEnergyCost})
      outcome += " " + hex(bitsOf(v));
    outcome +=
        " " + console::toText(d.watts) + " " + console::toText(c.energyCost) + " " + *shownCost;
  }
  block.item(input, outcome);
#ifdef WATTCOST_COST_ORACLE
  if (drawnForCheck(dialogueValue)) {
    ++checkedValues;
    const std::optional<std::string> wanted =
        oracle::resultAmount(d.watts, d.hours, d.days, d.rate);
    if (wanted != shownCost) {
      checkFailed("dialogue " + input + ": " + shownCost.value_or("overflow") + ", model " +
                  wanted.value_or("overflow"));
    }
  }
#endif
}

// A rate text from 1e-30 to 1e308, of 1 to 17 digits.
std::string randomRate(Random& random) {
  const int count = static_cast<int>(random.between(1, 17));
  const int effective = static_cast<int>(random.between(-30 - count, 308 - count));
  const int first = static_cast<int>(random.between(1, 9));
  const int point = static_cast<int>(random.between(0, count));
  const bool sign = random.chance(10);
  return decimal(random, count, first, point, effective, sign);
}

std::int64_t randomWhole(Random& random) {
  switch (random.next() % 4) {
    case 0:
      return random.between(0, 100);
    case 1:
      return random.between(-10000, 100000);
    case 2:
      return random.between(-(std::int64_t{1} << 40), std::int64_t{1} << 40);
    default:
      return random.between(std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max());
  }
}

void dialogues(Block& block) {
  Random random{5};
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  // The results that i386's x87 once rounded otherwise.
  for (const Dialogue& d :
       {Dialogue{25, 1, 30, "0.3"}, Dialogue{75, 7, 365, "0.12"},
        Dialogue{3037000499, 3037000499, 1, "1"}, Dialogue{7266429169913914604, 1, 1, "1"},
        Dialogue{100, 5, 30, "0.12"}, Dialogue{1500, 3, 31, "0.1345"}, Dialogue{70, 1, 1, "1"},
        Dialogue{-7, 1, 1, "0.01"}, Dialogue{max, 2, 1, "1"}, Dialogue{max, 1, max, "1e308"},
        Dialogue{1, 1, 1, "1e-320"}})
    runDialogue(block, d);
  for (int k = 0; k < 10000; ++k) {
    Dialogue d{randomWhole(random), randomWhole(random), randomWhole(random), randomRate(random)};
    switch (k % 10) {
      case 0:  // watts times hours at the edge of the 64-bit range
        if (d.watts != 0) {
          d.hours = max / d.watts + random.between(-1, 1);
        }
        break;
      case 1:
        d.rate = k % 20 == 1 ? "nan" : (k % 40 == 11 ? "-inf" : "inf");
        break;
      case 2:  // halfway cents: watt-hours ending in 5 at the third decimal
        d.watts = 10 * random.between(0, 100000) + 5;
        d.hours = 1;
        d.days = random.between(1, 4);
        d.rate = std::string(random.chance(50) ? "1" : "0.5");
        break;
      case 3:  // rates with more digits than the 16 that the cost keeps
        d.rate = "0." + std::to_string(random.next() | (std::uint64_t{1} << 63));
        break;
      case 4:  // everyday answers
        d.watts = random.between(1, 5000);
        d.hours = random.between(1, 24);
        d.days = random.between(1, 3650);
        d.rate = "0." + std::to_string(random.between(1, 99999));
        break;
      default:
        break;
    }
    runDialogue(block, d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::useDoublePrecision();
  std::string listed;
  const auto usage = [] {
    std::fprintf(stderr, "usage: crossarch_check [--list BLOCK] [--check [--check-every N]]\n");
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--check") {
      checking = true;
    } else if (arg == "--check-every" && i + 1 < argc) {
      checkEvery = std::strtoull(argv[++i], nullptr, 10);
      if (checkEvery == 0) return usage();
    } else if (arg == "--list" && i + 1 < argc) {
      listed = argv[++i];
    } else {
      return usage();
    }
  }
  struct Part {
    const char* name;
    void (*run)(Block&);
  };
  constexpr Part kParts[] = {
      {"fast-path-edges", fastPathEdges}, {"random-mantissas", randomMantissas},
      {"plain-decimals", plainDecimals},  {"all-digits", allDigits},
      {"other-forms", otherForms},        {"dialogues", dialogues}};
  for (const Part& part : kParts) {
    if (!listed.empty() && listed != part.name) continue;
    Block block{part.name, false, 0, Digest{}};
    block.list = !listed.empty();
    part.run(block);
    if (listed.empty()) {
      std::printf("%s %" PRIu64 " %s\n", block.name, block.count, hex(block.digest.hash).c_str());
    }
  }
  if (checking) {
    std::printf(
        "checks: %" PRIu64 " of %" PRIu64 " values checked (one in %" PRIu64 "), %d failed\n",
        checkedValues, checkable[decimalValue] + checkable[wholeValue] + checkable[dialogueValue],
        checkEvery, failedChecks);
#ifndef WATTCOST_COST_ORACLE
    std::printf(
        "checks: the dialogues are not checked here (no model of the cost in this build)\n");
#endif
  }
  return failedChecks == 0 && (!checking || checkedValues > 0) ? 0 : 1;
}
