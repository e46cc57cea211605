// Whether this program was built with AddressSanitizer: the tests' programs
// and the program under test are built alike.
#pragma once

namespace testing_support {

// AddressSanitizer reserves address space that a resource limit would
// refuse, and takes a fault itself before any signal handler of the program.
inline bool underSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

}  // namespace testing_support
