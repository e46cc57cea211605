// The model's own number conversions (tests/oracle/exact.h: a double's 16 digits, a decimal
// text's nearest double, both in exact whole numbers) against references written apart from it:
// glibc's printf and strtod, which compute their digits in integer arithmetic on every
// architecture, where the C library is glibc; and MPFR where the build has it. The product
// renders doubles with the C library's snprintf, so that MPFR is the reference written apart
// from the product too. They never run the product, and give the same in every build: one
// native build runs them (WATTCOST_MODEL_TESTS, the ci preset), and every build checks the
// product against the exact model they hold (render_test.cpp, parse_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/oracle/corpus.h"
#include "tests/oracle/exact.h"
#include "tests/oracle/rules.h"

#ifdef WATTCOST_MPFR_REFERENCE
#include "tests/oracle/cost.h"
#endif

namespace {

constexpr std::size_t kRandomDoubles = 20000;
constexpr std::size_t kRandomTexts = 4000;

[[maybe_unused]] bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

[[maybe_unused]] std::string hexBits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  char out[24];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(bits));
  return out;
}

// The corpus's texts are digits, "e" and an exponent.
struct DecimalText {
  std::string digits;
  std::int64_t exponent;
};
[[maybe_unused]] DecimalText split(const std::string& text) {
  const std::size_t e = text.find('e');
  return {text.substr(0, e), std::stoll(text.substr(e + 1))};
}

// The model's text of every double of the corpus against a reference's "%.16g", finished as the
// rules finish printf's text. `printfText(v)` gives the reference's text of v.
template <class PrintfText>
void expectRenderingAgrees(const char* reference, PrintfText printfText) {
  int checked = 0, differences = 0;
  for (const double v : oracle::renderingCorpus(kRandomDoubles)) {
    const std::string want = oracle::finishedPrintfText(printfText(v), v);
    const std::string got = oracle::decimalText(v);
    ++checked;
    if (got != want && ++differences <= 20)
      ADD_FAILURE() << hexBits(v) << ": model " << got << ", " << reference << " " << want;
  }
  std::printf("%d doubles, %d differences\n", checked, differences);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(checked, 90000);
}

// The model's nearest double of every text of the corpus, of either sign, against a reference's.
// `nearest(signedText)` gives the reference's double.
template <class Nearest>
void expectNearestDoubleAgrees(const char* reference, Nearest nearest) {
  int checked = 0, differences = 0;
  for (const std::string& text : oracle::nearestDoubleCorpus(kRandomTexts)) {
    for (const bool negative : {false, true}) {
      const DecimalText t = split(text);
      const double want = nearest((negative ? "-" : "") + text);
      const double got = oracle::exact::nearestDouble(negative, t.digits, t.exponent);
      ++checked;
      if (!sameBits(got, want) && ++differences <= 20)
        ADD_FAILURE() << text.substr(0, 60) << ": model " << hexBits(got) << ", " << reference
                      << " " << hexBits(want);
    }
  }
  std::printf("%d texts, %d differences\n", checked, differences);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(checked, 20000);
}

TEST(ReferenceRendering, ModelAgreesWithGlibcPrintf) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the C library is not glibc (MinGW-w64's printf renders the product's doubles "
                  "here, held to the model by DecimalText.*)";
#else
  expectRenderingAgrees("glibc", [](double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16g", v);
    return std::string(buffer);
  });
#endif
}

TEST(ReferenceNearestDouble, ModelAgreesWithGlibcStrtod) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the C library is not glibc (Windows' C runtime's strtod is known to differ)";
#else
  expectNearestDoubleAgrees(
      "glibc", [](const std::string& text) { return std::strtod(text.c_str(), nullptr); });
#endif
}

TEST(ReferenceRendering, ModelAgreesWithMpfr) {
#ifndef WATTCOST_MPFR_REFERENCE
  GTEST_SKIP() << "MPFR is not built (libmpfr-dev, native builds)";
#else
  expectRenderingAgrees("MPFR", [](double v) {
    oracle::costdetail::Number x;
    mpfr_set_d(x.v, v, MPFR_RNDN);  // exact: 53 bits
    char buffer[64];
    mpfr_snprintf(buffer, sizeof buffer, "%.16RNg", x.v);
    return std::string(buffer);
  });
#endif
}

TEST(ReferenceNearestDouble, ModelAgreesWithMpfr) {
#ifndef WATTCOST_MPFR_REFERENCE
  GTEST_SKIP() << "MPFR is not built (libmpfr-dev, native builds)";
#else
  const oracle::costdetail::DoubleRange range;
  expectNearestDoubleAgrees("MPFR", [](const std::string& text) {
    oracle::costdetail::Number x;
    const int ternary = mpfr_strtofr(x.v, text.c_str(), nullptr, 10, MPFR_RNDN);
    oracle::costdetail::toDouble(x, ternary);
    return mpfr_get_d(x.v, MPFR_RNDN);
  });
#endif
}

// The rules' own examples hold the model without any reference.
TEST(ReferenceRendering, ModelGivesTheRulesExamples) {
  const struct {
    std::uint64_t bits;
    const char* text;
  } cases[] = {
      {0x4029000000000000, "12.5"},
      {0x4028000000000000, "12.0"},
      {0x8000000000000000, "-0.0"},
      {0x3fb1eb851eb851ec, "0.07000000000000001"},  // 0.07
      {0x40200f5c28f5c28f, "8.029999999999999"},    // 8.03
      {0x430c6bf526340000, "1000000000000000.0"},   // 1e15
      {0x4341c37937e08000, "1e+16"},
      {0x437b69b4ba630f35, "1.234567890123457e+17"},  // 123456789012345678
      {0x43118b54f22aeb02, "1234567890123456.0"},     // 1234567890123456.5: to even
      {0x3ee4f8b588e368f1, "1e-05"},
      {0x3f1a36e2eb1c432d, "0.0001"},
      {0x0000000000000001, "4.940656458412465e-324"},
      {0x7fefffffffffffff, "1.797693134862316e+308"},
      {0xfff8000000000000, "nan"},
      {0xfff0000000000000, "-inf"},
  };
  for (const auto& c : cases) {
    double v;
    std::memcpy(&v, &c.bits, sizeof v);
    EXPECT_EQ(oracle::decimalText(v), c.text) << std::hex << c.bits;
  }
  EXPECT_EQ(oracle::wholeText(-9223372036854775807 - 1), "-9223372036854775808");
  EXPECT_EQ(oracle::wholeText(0), "0");
}

}  // namespace
