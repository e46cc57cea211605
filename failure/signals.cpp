#include "failure/signals.h"

#include <csignal>
#include <string_view>

#include "platform/platform.h"

namespace failure {

namespace {

struct SignalMessage {
  int sig;
  std::string_view message;
};

constexpr SignalMessage kSignalMessages[] = {
    {SIGINT, "SIGINT: Interrupted by Ctrl-C.\n"},
    {SIGSEGV, "SIGSEGV: Illegal storage access. (Attempt to read from nil?)\n"},
    {SIGABRT, "SIGABRT: Abnormal termination.\n"},
    {SIGFPE, "SIGFPE: Arithmetic error.\n"},
    {SIGILL, "SIGILL: Illegal operation.\n"},
};

}  // namespace

void registerSignalHandler() {
  platform::routeFatalSignals(signalHandler);
}

void signalHandler(int sig) {
  for (const SignalMessage& row : kSignalMessages) {
    // The system's write alone (platform/platform.h): stdio is not
    // async-signal-safe, and the signal may arrive while standard error's
    // stream lock is held.
    if (row.sig == sig)
      (void)platform::writeAll(platform::kStandardError, row.message.data(), row.message.size());
  }
  platform::endBySignal(sig);
}

}  // namespace failure
