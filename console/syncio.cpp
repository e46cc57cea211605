#include "console/syncio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include "console/digitsutils.h"
#include "failure/error.h"

namespace console {

namespace {

constexpr std::size_t kFirstWindow = 80;
constexpr std::size_t kNextWindow = 128;

void clearNonBlocking(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// How a read of one window ended.
enum class Fill {
  stored,       // fgets stored bytes up to a line end, the window's end or the input's end
  interrupted,  // fgets stored some bytes of the line, then its stream would have blocked
  ended,        // nothing stored: the input has ended, or IOError was raised
};

// Whether the stream's read failed with EAGAIN because its descriptor is
// non-blocking, which another process that shares it can set at any time:
// then the flag is cleared and the error indicator too, so that the next
// read waits for input as usual. EAGAIN from a blocking descriptor (a receive
// timeout that ran out) is a failed read like any other.
[[nodiscard]] bool madeBlocking(std::FILE* stream) {
  if (std::ferror(stream) == 0 || errno != EAGAIN) return false;
  const int fd = ::fileno(stream);
  const int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_NONBLOCK) == 0) return false;
  clearNonBlocking(fd);
  errno = 0;
  std::clearerr(stream);
  return true;
}

// fgets into the window at `window`, repeating a read that a signal
// interrupted or that found the descriptor made non-blocking. After a read
// error it raises IOError and returns `ended`.
[[nodiscard]] Fill fillWindow(char* window, std::size_t size, std::FILE* stream) {
  for (;;) {
    errno = 0;
    if (std::fgets(window, static_cast<int>(size), stream) != nullptr) {
      // glibc's fgets hands back what it read before EAGAIN as if it were all.
      if (std::ferror(stream) == 0) return Fill::stored;
      if (madeBlocking(stream)) return Fill::interrupted;
      checkErr(stream);
      return Fill::ended;
    }
    if (errno == EINTR) {
      std::clearerr(stream);
      continue;
    }
    if (madeBlocking(stream)) continue;
    checkErr(stream);
    return Fill::ended;
  }
}

// Whether a line of `length` bytes whose write to `stream` failed with EAGAIN
// went out not at all: a pipe takes up to PIPE_BUF bytes whole or not at all,
// and the stream, emptied by the flush of each line, writes a line shorter
// than its buffer (a pipe's is PIPE_BUF) in one piece.
[[nodiscard]] bool wroteNothing(std::FILE* stream, std::size_t length) {
  struct stat status {};
  return length < PIPE_BUF && ::fstat(::fileno(stream), &status) == 0 && S_ISFIFO(status.st_mode);
}

int writeError = 0;  // see firstWriteError()

// Notes the errno of a failed write unless one is noted already; a reader
// that left is no failure to report.
void noteWriteFailure() noexcept {
  if (writeError == 0 && errno != EPIPE) writeError = errno != 0 ? errno : EIO;
}

}  // namespace

bool readLine(std::FILE* stream, std::string& line) {
  failure::guardNotPropagating("read");
  // The text is its own read buffer. Each window is filled with "\n" before
  // fgets runs, so that the first "\n" of the window tells where fgets
  // stopped: either the line end it read, or the fill byte just after the NUL
  // it stored when the input ended without a line end.
  std::size_t size = std::clamp<std::size_t>(line.size(), kFirstWindow, INT_MAX);
  std::size_t start = 0;
  line.assign(size, '\n');
  for (;;) {
    char* window = line.data() + start;
    const Fill fill = fillWindow(window, size, stream);
    if (fill == Fill::ended) {
      if (failure::propagating()) {
        line.clear();
        return false;
      }
      // The input has ended. Every byte before this window belongs to the
      // line, the last one included: it stood where the window began, which
      // the window's NUL of the previous read no longer marks.
      line.resize(start);
      return start > 0;
    }
    const void* found = std::memchr(window, '\n', size);
    if (fill == Fill::interrupted && found != nullptr) {
      // The bytes stored hold no "\n": the first "\n" is the fill byte after
      // fgets' NUL. The line goes on from that NUL, in a window of its own.
      start = static_cast<std::size_t>(static_cast<const char*>(found) - line.data()) - 1;
      size = kNextWindow;
      line.resize(start);
      line.resize(start + size, '\n');
      continue;
    }
    if (found == nullptr) {
      // fgets filled the window: size - 1 bytes of the line and its NUL. The
      // next window begins on that NUL.
      start += size - 1;
      size = kNextWindow;
      line.resize(start);
      line.resize(start + size, '\n');
      continue;
    }
    const std::size_t nl = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
    std::size_t length = nl;
    if (nl > 0 && line[nl - 1] == '\r') {
      length = nl - 1;
    } else if (nl > 0 && line[nl - 1] == '\0') {
      // Either a NUL of the line before a "\n" that was read (then fgets put
      // its own NUL right after that "\n"), or the NUL that fgets stored after
      // a last line without line end, followed by a fill "\n".
      const bool readNewline = nl < start + size - 1 && line[nl + 1] == '\0';
      length = readNewline ? nl : nl - 1;
    }
    line.resize(length);
    return true;
  }
}

std::string readLine(std::FILE* stream) {
  std::string line;
  line.reserve(kFirstWindow);
  readNextLine(stream, line);
  return line;
}

void readNextLine(std::FILE* stream, std::string& line) {
  if (!readLine(stream, line) && !failure::propagating()) raiseEOF();
}

void checkErr(std::FILE* stream) {
  if (std::ferror(stream) == 0) return;
  const int error = errno;
  std::string message = "errno: ";
  addInt(message, error);
  message += " `";
  message += std::strerror(error);
  message += '`';
  std::clearerr(stream);
  raiseEIO(message);
}

void raiseEIO(std::string_view message) {
  std::unique_ptr<failure::Error> error = failure::newError(failure::Kind::IOError);
  error->message = message;
  failure::raiseExceptionEx(std::move(error), "raiseEIO", "syncio", 155);
}

void raiseEOF() {
  std::unique_ptr<failure::Error> error = failure::newError(failure::Kind::EOFError);
  error->message = "EOF reached";
  failure::raiseExceptionEx(std::move(error), "raiseEOF", "syncio", 158);
}

void echoBinSafe(std::initializer_list<std::string_view> pieces) {
  failure::guardNotPropagating("echo");
  std::size_t length = 1;
  for (const std::string_view piece : pieces)
    length += piece.size();
  flockfile(stdout);
  for (;;) {
    for (const std::string_view piece : pieces) {
      if (!piece.empty()) std::fwrite(piece.data(), piece.size(), 1, stdout);
    }
    std::fwrite("\n", 1, 1, stdout);
    std::fflush(stdout);
    // Any failed write of the line sets the stream's error indicator, also
    // the one that a line-buffered stream (a terminal) makes inside fwrite
    // and still reports as done; errno is still that write's. The indicator
    // is cleared for the next line.
    if (std::ferror(stdout) == 0) break;
    // Another process made standard output non-blocking and it was full:
    // with the flag cleared the line is written again, when none of it went
    // out, which a pipe guarantees for a line that the stream wrote whole.
    if (madeBlocking(stdout) && wroteNothing(stdout, length)) continue;
    noteWriteFailure();
    std::clearerr(stdout);
    break;
  }
  funlockfile(stdout);
}

int firstWriteError() noexcept {
  return writeError;
}

void useBlockingStreams() noexcept {
  clearNonBlocking(STDIN_FILENO);
  clearNonBlocking(STDOUT_FILENO);
  clearNonBlocking(STDERR_FILENO);
}

}  // namespace console
