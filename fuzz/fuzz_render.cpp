// The text of whole numbers and doubles on arbitrary bits: whole numbers
// against the model of the rules (oracle/rules.h); doubles against glibc's
// "%.16g" as the rules finish it, where the C library is glibc, and glibc
// against the model, whose digits come from exact whole numbers (elsewhere
// the product against the model). The product renders with the C library's
// snprintf itself: against glibc every value checks its finishing (the ".0"
// rule, the spellings of NaN and the infinities), and the model the digits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dollars.h"
#include "platform/platform.h"
#include "tests/oracle/rules.h"

namespace {

void expectEqual(const char* what, const std::string& got, const std::string& wanted) {
  if (got == wanted) return;
  std::fprintf(stderr, "%s: got \"%s\", wanted \"%s\"\n", what, got.c_str(), wanted.c_str());
  std::abort();
}

#ifdef __GLIBC__
// glibc's "%.16g" with ".0" after a text that has neither point nor letter,
// and "nan" for NaN of either sign.
std::string glibcText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16g", value);
  return oracle::finishedPrintfText(buffer, value);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::useDoublePrecision();
  return 0;
}

// The exact model is slow beside the product (about 4 microseconds a double,
// some 40 under the fuzz build's sanitizers, where 16 a run made the bounded
// runs 24 times as long): it takes the first two values of each input, and
// glibc, where it is the C library, takes every one.
constexpr std::size_t kModelValues = 2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0, n = 0; at + 8 <= size; at += 8, ++n) {
    std::uint64_t bits;
    std::memcpy(&bits, data + at, 8);
    const auto whole = static_cast<std::int64_t>(bits);
    expectEqual("whole number", console::toText(whole), oracle::wholeText(whole));

    double value;
    std::memcpy(&value, &bits, 8);
    const std::string got = console::toText(value);
#ifdef __GLIBC__
    const std::string glibc = glibcText(value);
    expectEqual("double against glibc", got, glibc);
    if (n < kModelValues) expectEqual("the model against glibc", oracle::decimalText(value), glibc);
#else
    if (n < kModelValues) expectEqual("double", got, oracle::decimalText(value));
#endif
  }
  return 0;
}
