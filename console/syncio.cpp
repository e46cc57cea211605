#include "console/syncio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

#include "console/digitsutils.h"
#include "failure/error.h"
#include "platform/platform.h"

namespace console {

namespace {

constexpr std::size_t kNextWindow = 128;
// The most that a long line's text grows by at a time, ahead of its windows.
constexpr std::size_t kLongStep = std::size_t{1} << 16;

// How a read of one window ended.
enum class Fill {
  stored,       // fgets stored bytes up to a line end, the window's end or the input's end
  interrupted,  // fgets stored some bytes of the line and a NUL after them, then stopped early
  ended,        // nothing stored: the input has ended, or IOError was raised
};

// Whether the stream's read failed with EAGAIN because its descriptor is
// non-blocking, which another process that shares it can set at any time:
// then the flag is cleared and the error indicator too, so that the next
// read waits for input as usual. EAGAIN from a blocking descriptor (a receive
// timeout that ran out) is a failed read like any other, and so is one whose
// flag could not be cleared; errno is then as the read left it.
[[nodiscard]] bool madeBlocking(std::FILE* stream) {
  if (!platform::streamFailed(stream) || errno != EAGAIN) return false;
  if (!platform::clearNonBlocking(stream)) {
    errno = EAGAIN;
    return false;
  }
  errno = 0;
  std::clearerr(stream);
  return true;
}

// The rest of a read into the window at `window` whose fgets gave null or
// left the error indicator set (`stored`: it gave the window back). With the
// indicator clear, fgets gave null because the input has ended. Otherwise
// errno tells how the read failed: one that a signal interrupted or that
// found the descriptor made non-blocking is repeated; after any other it
// raises IOError and returns `ended`, as a read that fails part-way takes no
// line from the part. Rare, so out of line.
[[gnu::noinline, gnu::cold]] Fill finishRead(char* window, std::size_t size, std::FILE* stream,
                                             bool stored) {
  for (;;) {
    if (stored) {
      // glibc's fgets hands back what it read before EAGAIN as if it were
      // all, with the error indicator set. From a descriptor made
      // non-blocking the line goes on; from a blocking one the read failed.
      if (madeBlocking(stream)) return Fill::interrupted;
      checkErr(stream);
      return Fill::ended;
    }
    if (!platform::streamFailed(stream)) return Fill::ended;
    if (errno == EINTR) {
      // fgets gives no line after EINTR even when it had stored part of one:
      // those bytes, none of them "\n", stand before the first fill byte, and
      // the line goes on from there, as after a NUL that ends them. (fgets
      // stops before the window is full when it reads again, so there is one.)
      errno = 0;
      std::clearerr(stream);
      char* const end = static_cast<char*>(std::memchr(window, '\n', size));
      if (end != nullptr && end != window) {
        *end = '\0';
        return Fill::interrupted;
      }
    } else if (!madeBlocking(stream)) {
      checkErr(stream);
      return Fill::ended;
    }
    stored = std::fgets(window, static_cast<int>(size), stream) != nullptr;
    if (stored && !platform::streamFailed(stream)) return Fill::stored;
  }
}

// fgets into the window at `window`, which holds "\n" only: its common case,
// bytes stored and no read failed, here, the rest in finishRead.
[[gnu::always_inline]] inline Fill readWindow(char* window, std::size_t size, std::FILE* stream) {
  const bool stored = std::fgets(window, static_cast<int>(size), stream) != nullptr;
  if (stored && !platform::streamFailed(stream)) [[likely]]
    return Fill::stored;
  return finishRead(window, size, stream, stored);
}

// The line in `line` whose first "\n" fgets left at `nl`, in a window that
// ends at `windowEnd`: its length set, its line end dropped.
[[gnu::always_inline]] inline bool endLine(std::FILE* stream, std::string& line, std::size_t nl,
                                           std::size_t windowEnd) {
  std::size_t length = nl;
  if (nl > 0 && line[nl - 1] == '\r') {
    length = nl - 1;
  } else if (nl > 0 && line[nl - 1] == '\0') {
    // Either a NUL of the line before a "\n" that was read (then fgets put
    // its own NUL right after that "\n"), or the NUL that fgets stored after
    // a last line without line end, followed by a fill "\n".
    const bool readNewline = nl < windowEnd - 1 && line[nl + 1] == '\0';
    length = readNewline ? nl : nl - 1;
  }
  line.resize(length);
  // A console's typed end of input (Ctrl-Z at the start of a line on
  // Windows) ends the input like the end of a file.
  if (!line.empty() && platform::typedEndOfInput(stream, line[0])) [[unlikely]] {
    line.clear();
    return false;
  }
  return true;
}

int writeError = 0;  // see firstWriteError()

// The line being echoed, its storage kept from line to line.
std::string echoed;

// Appends the pieces and the "\n" to `line`.
void assemble(std::string& line, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces)
    line.append(piece);
  line += '\n';
}

// One write of the whole line, straight to the descriptor: when another
// process made it non-blocking and it is full, the rest of the line goes out
// from where the write stopped (platform/platform.h), which a stream's buffer,
// emptied at a failed write, could not tell.
void writeLine(std::string_view line) {
  if (const int error = platform::writeAll(platform::kStandardOutput, line.data(), line.size())) {
    detail::noteWriteFailure(error);
  }
}

}  // namespace

namespace detail {

bool readRest(std::FILE* stream, std::string& line, std::size_t size, bool gave) {
  std::size_t start = 0;
  Fill fill = gave && !platform::streamFailed(stream) ? Fill::stored
                                                      : finishRead(line.data(), size, stream, gave);
  for (;;) {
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
    const void* found = std::memchr(line.data() + start, '\n', size);
    const std::size_t at =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - line.data())
                         : 0;
    if (found != nullptr && fill == Fill::stored) return endLine(stream, line, at, start + size);
    // The next window, 128 bytes, begins on the NUL that fgets stored: after
    // the bytes of a read that stopped early (the first "\n" is the fill
    // byte after it), or in the last byte of a window that it filled. fgets
    // wrote nothing after that NUL, so that the text's bytes after it are
    // all fill bytes still: the window is filled when that NUL is. The text
    // grows ahead of the windows, filled with "\n", by doubling its length
    // up to a step of kLongStep bytes.
    start = found != nullptr ? at - 1 : start + size - 1;
    size = kNextWindow;
    if (const std::size_t length = line.size(); start + size > length) {
      line.resize(std::max(start + size, length + std::min(length, kLongStep)), '\n');
    }
    line[start] = '\n';
    fill = readWindow(line.data() + start, size, stream);
  }
}

void noteWriteFailure(int error) noexcept {
  if (writeError == 0 && error != EPIPE) writeError = error;
}

}  // namespace detail

bool readLine(std::FILE* stream, std::string& line, const char* sourceFile, int sourceLine) {
  failure::guardNotPropagating("read", sourceFile, sourceLine);
  return detail::readFrom(stream, line,
                          std::clamp<std::size_t>(line.size(), detail::kFirstWindow, INT_MAX));
}

std::string readLine(std::FILE* stream, const char* sourceFile, int sourceLine) {
  std::string line;
  (void)readNextLine(stream, line, sourceFile, sourceLine);
  return line;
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
  failure::raiseWithMessage(failure::Kind::IOError, message, {}, "raiseEIO", "syncio", 155);
}

void raiseEOF() {
  failure::raiseWithMessage(failure::Kind::EOFError, "EOF reached", {}, "raiseEOF", "syncio", 158);
}

void echoBinSafe(std::initializer_list<std::string_view> pieces, const char* sourceFile,
                 int sourceLine) {
  failure::guardNotPropagating("echo", sourceFile, sourceLine);
  echoed.clear();
  assemble(echoed, pieces);
  writeLine(echoed);
}

EchoLine makeLine(std::initializer_list<std::string_view> pieces) {
  EchoLine line;
  assemble(line.bytes, pieces);
  return line;
}

int firstWriteError() noexcept {
  return writeError;
}

}  // namespace console
