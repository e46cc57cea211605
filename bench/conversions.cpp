// The number conversions that wattcost cannot do without, for the floor that
// the memory measurement sets it against (floor.c built with
// FLOOR_CONVERSIONS): a whole answer read and written back by std::from_chars
// and std::to_chars, a decimal one read by std::from_chars and written by
// snprintf "%.16g", as wattcost converts its answers and its result. The
// texts go nowhere: the floor's output stays wattcost's.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
// Where the texts go, so that no conversion is left out as unused.
volatile char sink;
}  // namespace

extern "C" void floorConvert(const char* text, std::size_t length, int whole) {
  char out[65] = {};
  if (whole != 0) {
    std::int64_t value = 0;
    std::from_chars(text, text + length, value);
    std::to_chars(out, out + sizeof out, value);
  } else {
    double value = 0.0;
    std::from_chars(text, text + length, value);
    std::snprintf(out, sizeof out, "%.16g", value);
  }
  sink = out[0];
}

// The C++ library's default terminate handler names an uncaught exception's
// type through the C++ ABI's demangler; both would come into a static link
// with the conversions. As the static program does
// (failure/default_terminate.cpp), the floor defines that handler itself,
// which keeps both out: nothing here reaches std::terminate.
void __gnu_cxx::__verbose_terminate_handler() {
  std::abort();
}
