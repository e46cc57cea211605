// The POSIX side of the platform layer (platform/platform.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/platform.h"

namespace platform {

namespace {

// Clears O_NONBLOCK on `fd`; whether it was set and is now cleared.
bool clearNonBlockingFd(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_NONBLOCK) != 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

void setUpStandardStreams() noexcept {
  (void)clearNonBlockingFd(kStandardInput);
  (void)clearNonBlockingFd(kStandardOutput);
  (void)clearNonBlockingFd(kStandardError);
}

bool clearNonBlocking(std::FILE* stream) noexcept {
  const int fd = ::fileno(stream);
  return fd >= 0 && clearNonBlockingFd(fd);
}

int writeAll(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      const int error = errno;  // the write's, whatever a failed fcntl left
      if (error == EINTR || (error == EAGAIN && clearNonBlockingFd(fd))) continue;
      return error;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

bool typedEndOfInput(std::FILE*, char) noexcept {
  return false;
}

void routeFatalSignals(void (*handler)(int)) noexcept {
  for (const int sig : {SIGINT, SIGSEGV, SIGABRT, SIGFPE, SIGILL})
    std::signal(sig, handler);
  std::signal(SIGPIPE, SIG_IGN);
}

void endBySignal(int sig) noexcept {
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void settleInterrupts() noexcept {}

}  // namespace platform
