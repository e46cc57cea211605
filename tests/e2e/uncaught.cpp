// A program linked as wattcost is (app/CMakeLists.txt), with its start-up,
// that lets a C++ exception escape with no handler, or calls std::terminate,
// as its one argument says:
//   allocator  a text asked to hold max_size() bytes, a request above
//              PTRDIFF_MAX that the allocator refuses itself, without asking
//              operator new (std::bad_alloc), as a 32-bit program's long line
//              meets it
//   length     a text grown past its max_size() (std::length_error)
//   other      std::runtime_error
//   none       std::terminate(), with no exception
// Each escapes from under an object whose destructor would write "unwound"
// to standard error: nothing may be unwound on the way to the end.
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "failure/outofmem.h"
#include "failure/signals.h"
#include "platform/platform.h"

namespace {

void say(std::string_view text) {
  (void)platform::writeAll(platform::kStandardError, text.data(), text.size());
}

struct Witness {
  Witness() = default;
  Witness(const Witness&) = delete;
  Witness& operator=(const Witness&) = delete;
  ~Witness() { say("unwound\n"); }
};

}  // namespace

int main(int argc, char** argv) {
  failure::registerSignalHandler();
  failure::installOutOfMemoryStop();
  platform::setUpStandardStreams();
  const std::string_view what = argc == 2 ? argv[1] : "";
  const Witness witness;
  std::string text;
  if (what == "allocator") {
    text.reserve(text.max_size());
  } else if (what == "length") {
    text.resize(text.max_size() + 1);
  } else if (what == "other") {
    throw std::runtime_error("escaped");
  } else if (what == "none") {
    std::terminate();
  } else {
    say("usage: wattcost_uncaught allocator|length|other|none\n");
    return 2;
  }
  say(text.capacity() > 0 ? "not refused\n" : "not refused, empty\n");
  return 3;
}
