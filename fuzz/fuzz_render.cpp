// The text of whole numbers and doubles against std::to_chars.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/dollars.h"
#include "platform/platform.h"

namespace {

void expectEqual(const std::string& got, const std::string& wanted) {
  if (got == wanted) return;
  std::fprintf(stderr, "got \"%s\", wanted \"%s\"\n", got.c_str(), wanted.c_str());
  std::abort();
}

// printf's %.16g, through to_chars, with the ".0" rule and the words.
std::string reference(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 16);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::useDoublePrecision();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    std::uint64_t bits;
    std::memcpy(&bits, data + at, 8);
    const auto whole = static_cast<std::int64_t>(bits);
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
    expectEqual(console::toText(whole), std::string(buffer, result.ptr));

    double value;
    std::memcpy(&value, &bits, 8);
    expectEqual(console::toText(value), reference(value));
  }
  return 0;
}
