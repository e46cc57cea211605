// The fatal signals inside the program: each writes its message and ends the
// process as the system expects a program ended so. On POSIX it dies by the
// signal; on Windows it ends with the status that Windows gives a program
// ended by Ctrl-C or by that fault (platform/platform_windows.cpp).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "failure/signals.h"
#include "tests/support/sanitizer.h"

namespace {

struct Row {
  int sig;
  // The message from its start, as a pattern that GoogleTest's simple regular
  // expressions on Windows also take (no brackets or parentheses). Whatever
  // follows it is not the program's: an emulator's own line about the signal.
  const char* message;
  unsigned windowsStatus;
};

constexpr Row kRows[] = {
    {SIGINT, "^SIGINT: Interrupted by Ctrl-C\\.\n", 0xC000013A},
    {SIGSEGV, "^SIGSEGV: Illegal storage access\\. ", 0xC0000005},
    {SIGABRT, "^SIGABRT: Abnormal termination\\.\n", 3},
    {SIGFPE, "^SIGFPE: Arithmetic error\\.\n", 0xC0000094},
    {SIGILL, "^SIGILL: Illegal operation\\.\n", 0xC000001D},
};

#ifdef _WIN32
testing::ExitedWithCode endedAs(const Row& row) {
  return testing::ExitedWithCode(static_cast<int>(row.windowsStatus));
}
#else
testing::KilledBySignal endedAs(const Row& row) {
  return testing::KilledBySignal(row.sig);
}
#endif

// What the signal's arrival does: raise on POSIX; on Windows, where a
// console's Ctrl-C reaches the handler on a thread of its own and not
// through raise, the handler itself for SIGINT.
void deliver(int sig) {
#ifdef _WIN32
  if (sig == SIGINT) failure::signalHandler(sig);
#endif
  std::raise(sig);
}

// The death tests fork without a new exec of the test program (GoogleTest's
// "fast" style), which an emulator such as qemu-user can also run.
TEST(FatalSignals, MessageAndTheEndTheSystemExpects) {
  int checked = 0;
  for (const Row& row : kRows) {
    EXPECT_EXIT(
        {
          failure::registerSignalHandler();
          deliver(row.sig);
          std::exit(0);  // not reached
        },
        endedAs(row), row.message)
        << row.sig;
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

TEST(FatalSignals, ARealAccessViolation) {
  if (testing_support::underSanitizer()) GTEST_SKIP() << "the sanitizer takes the fault itself";
  EXPECT_EXIT(
      {
        failure::registerSignalHandler();
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
        std::exit(0);  // not reached
      },
      endedAs(kRows[1]), kRows[1].message);
}

}  // namespace
