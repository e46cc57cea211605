#include "failure/outofmem.h"

#include <cstdlib>
#include <new>

#include "platform/platform.h"

namespace failure {

void raiseOutOfMem() {
  static constexpr char kMessage[] = "out of memory\n";
  (void)platform::writeAll(platform::kStandardError, kMessage, sizeof kMessage - 1);
  std::exit(1);
}

// All of the program's memory comes through operator new (its texts, the
// error objects, the long conversion buffer); a refused request calls the
// new-handler, which never returns.
void installOutOfMemoryStop() {
  std::set_new_handler(raiseOutOfMem);
}

}  // namespace failure
