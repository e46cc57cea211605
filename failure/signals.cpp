#include "failure/signals.h"

#include <unistd.h>

#include <csignal>
#include <string_view>

#include "failure/writeall.h"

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
  for (const SignalMessage& row : kSignalMessages)
    std::signal(row.sig, signalHandler);
  std::signal(SIGPIPE, SIG_IGN);
}

void signalHandler(int sig) {
  for (const SignalMessage& row : kSignalMessages) {
    // write(2) alone (failure/writeall.h): stdio is not async-signal-safe,
    // and the signal may arrive while standard error's stream lock is held.
    if (row.sig == sig) (void)writeAll(STDERR_FILENO, row.message.data(), row.message.size());
  }
  // Its own signal stays blocked while the handler runs, so the raised one is
  // delivered under the default action as the handler returns.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace failure
