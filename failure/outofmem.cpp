#include "failure/outofmem.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

#include "platform/platform.h"

namespace failure {

void raiseOutOfMem() {
  static constexpr char kMessage[] = "out of memory\n";
  (void)platform::writeAll(platform::kStandardError, kMessage, sizeof kMessage - 1);
  std::exit(1);
}

// All of the program's memory comes through operator new (its texts, the
// error objects, the long conversion buffer); a refused request calls the
// new-handler, which never returns. A request that the C++ library refuses
// before it asks operator new is thrown, and nothing catches it: it reaches
// std::terminate, whose handler stops the same way.
void installOutOfMemoryStop() {
  std::set_new_handler(raiseOutOfMem);
  std::set_terminate(terminateHandler);
}

void terminateHandler() noexcept {
  // When the search for a handler finds none, the C++ runtime takes the
  // exception as caught and calls this before anything is unwound. Thrown
  // again, it is caught at once, in this frame.
  if (abi::__cxa_current_exception_type() != nullptr) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      raiseOutOfMem();
    } catch (const std::length_error&) {
      raiseOutOfMem();
    } catch (...) {
    }
  }
  std::abort();
}

}  // namespace failure
