// Bytes out to a descriptor with write(2) alone, which is async-signal-safe:
// the writer of standard error (the report, the out-of-memory stop, the
// signal messages) and of the console's lines on standard output.
//
// A write is repeated after a partial write or EINTR, and, when another
// process that shares the descriptor made it non-blocking and it is full
// (EAGAIN), the flag is cleared and the write waits as on a blocking one,
// from the first byte not yet written. EAGAIN from a blocking descriptor (a
// send timeout that ran out) is a failed write like any other.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace failure {

// Clears O_NONBLOCK on `fd`; whether it was set and is now cleared.
inline bool clearNonBlocking(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && (flags & O_NONBLOCK) != 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Writes the `size` bytes at `data` to `fd`. Returns 0, or the errno of the
// write that failed, after which the rest of the bytes is not written.
inline int writeAll(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      const int error = errno;  // the write's, whatever a failed fcntl left
      if (error == EINTR || (error == EAGAIN && clearNonBlocking(fd))) continue;
      return error;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace failure
