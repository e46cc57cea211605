// The grammars' tables of states (tests/oracle/grammar.h) against the
// regular expressions of the grammars' summary, which they are written to
// hold, on every text of up to three characters over the exhaustive test's
// alphabet: which texts are accepted, and the prefix scanners' counts, with
// the rules' exceptions to the longest accepted prefix written as regular
// expressions of their own. Then the counts that the rules state.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/oracle/grammar.h"

namespace {

using oracle::grammar::count;
using oracle::grammar::kDecimal;
using oracle::grammar::kWhole;

// A digit run, and the mantissa of a decimal number.
const std::string kRun = "[0-9][0-9_]*";
const std::string kMantissa = "(" + kRun + "(\\." + "(" + kRun + ")?)?|\\.(" + kRun + ")?)";
const std::string kAny = "[\\s\\S]*";  // '.' does not match "\r"

const std::regex kWholeNumber("[+-]?" + kRun);
const std::regex kDecimalNumber("[+-]?((nan|inf)|" + kMantissa + "(e[+-]?" + kRun + ")?)",
                                std::regex::icase);
// The texts whose decimal count is 0 whatever prefix of them is accepted: a letter of a word
// after the optional sign that does not begin a word followed by the end or by a character other
// than a letter, digit or '_'; and an exponent marker after the mantissa that another character
// follows, but not a digit, nor a sign and a digit.
const std::regex kWordFails("[+-]?[ni]" + kAny, std::regex::icase);
const std::regex kWholeWord("[+-]?(nan|inf)([^a-z0-9_]" + kAny + ")?", std::regex::icase);
const std::regex kExponentFails("[+-]?" + kMantissa + "e([^0-9+-]" + kAny + "|[+-]|[+-][^0-9]" +
                                    kAny + ")",
                                std::regex::icase);

// The length of the longest prefix of `text` that `number` matches whole.
std::size_t longestPrefix(const std::regex& number, const std::string& text) {
  for (std::size_t n = text.size(); n > 0; --n) {
    if (std::regex_match(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), number))
      return n;
  }
  return 0;
}

std::size_t decimalCountByExpressions(const std::string& text) {
  if (std::regex_match(text, kWordFails) && !std::regex_match(text, kWholeWord)) return 0;
  if (std::regex_match(text, kExponentFails)) return 0;
  return longestPrefix(kDecimalNumber, text);
}

// The exhaustive test's alphabet: one member of each class the grammars tell apart, and the
// ASCII neighbours of each class.
constexpr char kAlphabet[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8',  '9',  '.',   'e', 'E',
                              '+', '-', '_', 'n', 'N', 'a', 'A', 'i', 'I',  'f',  'F',   'x', '/',
                              ':', '@', '[', '`', '{', 'z', 'Z', ' ', '\r', '\0', '\xe9'};

TEST(Grammar, TablesHoldTheRegularExpressions) {
  std::vector<std::string> texts = {""};
  for (std::size_t from = 0, length = 1; length <= 3; ++length) {
    const std::size_t to = texts.size();
    for (std::size_t k = from; k < to; ++k) {
      for (const char c : kAlphabet)
        texts.push_back(texts[k] + c);
    }
    from = to;
  }
  int differences = 0;
  std::size_t accepted = 0;
  for (const std::string& text : texts) {
    const std::size_t whole = longestPrefix(kWholeNumber, text);
    const std::size_t decimal = decimalCountByExpressions(text);
    accepted += std::regex_match(text, kDecimalNumber);
    if ((count(kWhole, text) != whole || count(kDecimal, text) != decimal) && ++differences <= 20) {
      ADD_FAILURE() << "\"" << text << "\": whole " << count(kWhole, text) << ", expressions "
                    << whole << "; decimal " << count(kDecimal, text) << ", expressions "
                    << decimal;
    }
    if (oracle::grammar::accepts(kWhole, text) != std::regex_match(text, kWholeNumber) ||
        oracle::grammar::accepts(kDecimal, text) != std::regex_match(text, kDecimalNumber)) {
      if (++differences <= 20) ADD_FAILURE() << "\"" << text << "\": accepted otherwise";
    }
  }
  std::printf("%zu texts, %zu of them decimal numbers: %d differences\n", texts.size(), accepted,
              differences);
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(texts.size(), 1u + 37u + 37u * 37u + 37u * 37u * 37u);
}

TEST(Grammar, CountsThatTheRulesState) {
  const struct {
    const char* text;
    std::size_t whole, decimal;
  } rows[] = {
      {"12abc", 2, 2}, {"1ex", 1, 0}, {"1e", 1, 1},   {"nan.", 0, 3}, {"nan5", 0, 0},
      {"1e+", 1, 0},   {"_1", 0, 0},  {"1e_5", 1, 0}, {"._5", 0, 1},  {"1._5", 1, 2},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(count(kWhole, row.text), row.whole) << row.text;
    EXPECT_EQ(count(kDecimal, row.text), row.decimal) << row.text;
  }
}

// Which zeros are negative: the sign's, except beyond an effective exponent
// of 999 and, with no digit at all, outside the fast path's -22 to 37.
TEST(Grammar, SignsOfZeros) {
  const struct {
    const char* text;
    bool negative;
  } rows[] = {
      {"-0", true},        {"-0e999", true},    {"-0e1000", false}, {"-0e-999", true},
      {"-0.0e-998", true}, {"-0e-1000", false}, {"-.0e999", true},  {"-.0e-999", false},
      {"-.", true},        {"-.e-22", true},    {"-.e-23", false},  {"-.e37", true},
      {"-.e38", false},    {"+.e5", false},     {"-0_0.0_0", true}, {"-000e-999", true},
  };
  for (const auto& row : rows) {
    const double value = oracle::grammar::decimalValue(row.text);
    EXPECT_EQ(value, 0.0) << row.text;
    EXPECT_EQ(oracle::exact::isNegative(value), row.negative) << row.text;
  }
}

}  // namespace
