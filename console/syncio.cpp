#include "console/syncio.h"

#include <fcntl.h>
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

// fgets into the window at `window`, repeating a read that a signal
// interrupted. Returns whether fgets stored anything; after a read error
// (IOError raised) it returns false with the failure propagating.
[[nodiscard]] bool fillWindow(char* window, std::size_t size, std::FILE* stream) {
  for (;;) {
    if (std::fgets(window, static_cast<int>(size), stream) != nullptr) return true;
    if (errno != EINTR) break;
    errno = 0;
    std::clearerr(stream);
  }
  checkErr(stream);
  return false;
}

int writeError = 0;  // see firstWriteError()

// Notes the errno of a failed write unless one is noted already; a reader
// that left is no failure to report.
void noteWriteFailure() noexcept {
  if (writeError == 0 && errno != EPIPE) writeError = errno != 0 ? errno : EIO;
}

void clearNonBlocking(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

bool readLine(std::FILE* stream, std::string& line) {
  // The text is its own read buffer. Each window is filled with "\n" before
  // fgets runs, so that the first "\n" of the window tells where fgets
  // stopped: either the line end it read, or the fill byte just after the NUL
  // it stored when the input ended without a line end.
  std::size_t size = std::clamp<std::size_t>(line.size(), kFirstWindow, INT_MAX);
  std::size_t start = 0;
  line.assign(size, '\n');
  for (;;) {
    char* window = line.data() + start;
    if (!fillWindow(window, size, stream)) {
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
  failure::raiseExceptionEx(std::move(error), "IOError", "raiseEIO", "syncio", 155);
}

void raiseEOF() {
  std::unique_ptr<failure::Error> error = failure::newError(failure::Kind::EOFError);
  error->message = "EOF reached";
  failure::raiseExceptionEx(std::move(error), "EOFError", "raiseEOF", "syncio", 158);
}

void echoBinSafe(std::initializer_list<std::string_view> pieces) {
  flockfile(stdout);
  for (const std::string_view piece : pieces) {
    if (!piece.empty()) std::fwrite(piece.data(), piece.size(), 1, stdout);
  }
  std::fwrite("\n", 1, 1, stdout);
  std::fflush(stdout);
  // Any failed write of the line sets the stream's error indicator, also the
  // one that a line-buffered stream (a terminal) makes inside fwrite and
  // still reports as done; errno is still that write's. The indicator is
  // cleared for the next line.
  if (std::ferror(stdout) != 0) {
    noteWriteFailure();
    std::clearerr(stdout);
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
