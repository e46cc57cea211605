#include "failure/signals.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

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

// write(2) alone, repeated after a partial write or EINTR: stdio is not
// async-signal-safe, and the signal may arrive while standard error's stream
// lock is held.
void writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, p, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += written;
    left -= static_cast<std::size_t>(written);
  }
}

}  // namespace

void registerSignalHandler() {
  for (const SignalMessage& row : kSignalMessages)
    std::signal(row.sig, signalHandler);
  std::signal(SIGPIPE, SIG_IGN);
}

void signalHandler(int sig) {
  for (const SignalMessage& row : kSignalMessages) {
    if (row.sig == sig) writeAll(STDERR_FILENO, row.message);
  }
  // Its own signal stays blocked while the handler runs, so the raised one is
  // delivered under the default action as the handler returns.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace failure
