// The POSIX side of the platform layer (platform/platform.h).
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

// glibc's allocator controls (mallopt), where the C library is glibc.
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/platform.h"

namespace platform {

namespace {

// Clears O_NONBLOCK on `fd`; whether it was set and is now cleared.
bool clearNonBlockingFd(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_NONBLOCK) != 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// The rest of writeAll after a first write that did not take every byte
// (`written`: what it gave): the write is repeated after a partial write or
// EINTR, and after EAGAIN of a descriptor made non-blocking once the flag is
// cleared. Rare, so out of line.
[[gnu::noinline, gnu::cold]] int writeRest(int fd, const char* data, std::size_t size,
                                           ssize_t written) noexcept {
  for (;;) {
    if (written < 0) {
      const int error = errno;  // the write's, whatever a failed fcntl left
      if (error != EINTR && !(error == EAGAIN && clearNonBlockingFd(fd))) return error;
    } else {
      data += written;
      size -= static_cast<std::size_t>(written);
      if (size == 0) return 0;
    }
    written = ::write(fd, data, size);
  }
}

}  // namespace

void setUpStandardStreams() noexcept {
  (void)clearNonBlockingFd(kStandardInput);
  (void)clearNonBlockingFd(kStandardOutput);
  (void)clearNonBlockingFd(kStandardError);
}

void keepFreedMemory() noexcept {
#ifdef __GLIBC__
  (void)::mallopt(M_MMAP_MAX, 0);
#endif
}

bool clearNonBlocking(std::FILE* stream) noexcept {
  const int fd = ::fileno(stream);
  return fd >= 0 && clearNonBlockingFd(fd);
}

bool streamFailed(std::FILE* stream) noexcept {
  return ::ferror_unlocked(stream) != 0;
}

int writeAll(int fd, const char* data, std::size_t size) noexcept {
  // The common case, one write that takes every byte, without the loop.
  if (size == 0) return 0;
  const ssize_t written = ::write(fd, data, size);
  if (static_cast<std::size_t>(written) == size) [[likely]]
    return 0;
  return writeRest(fd, data, size, written);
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
