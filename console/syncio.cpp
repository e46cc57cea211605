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

constexpr std::size_t kFirstWindow = 80;
constexpr std::size_t kNextWindow = 128;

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
  if (std::ferror(stream) == 0 || errno != EAGAIN) return false;
  if (!platform::clearNonBlocking(stream)) {
    errno = EAGAIN;
    return false;
  }
  errno = 0;
  std::clearerr(stream);
  return true;
}

// fgets into the window at `window`, repeating a read that a signal
// interrupted or that found the descriptor made non-blocking. After a read
// error it raises IOError and returns `ended`: a read that fails part-way
// takes no line from the part.
[[nodiscard]] Fill fillWindow(char* window, std::size_t size, std::FILE* stream) {
  for (;;) {
    errno = 0;
    if (std::fgets(window, static_cast<int>(size), stream) != nullptr) {
      if (std::ferror(stream) == 0) return Fill::stored;
      // glibc's fgets hands back what it read before EAGAIN as if it were
      // all, with the error indicator set. From a descriptor made
      // non-blocking the line goes on; from a blocking one the read failed.
      if (madeBlocking(stream)) return Fill::interrupted;
      checkErr(stream);
      return Fill::ended;
    }
    if (errno == EINTR) {
      // fgets gives no line after EINTR even when it had stored part of one:
      // those bytes, none of them "\n", stand before the first fill byte, and
      // the line goes on from there, as after a NUL that ends them. (fgets
      // stops before the window is full when it reads again, so there is one.)
      std::clearerr(stream);
      char* const end = static_cast<char*>(std::memchr(window, '\n', size));
      if (end == nullptr || end == window) continue;
      *end = '\0';
      return Fill::interrupted;
    }
    if (madeBlocking(stream)) continue;
    checkErr(stream);
    return Fill::ended;
  }
}

int writeError = 0;  // see firstWriteError()

// Notes the errno of a failed write unless one is noted already; a reader
// that left is no failure to report.
void noteWriteFailure(int error) noexcept {
  if (writeError == 0 && error != EPIPE) writeError = error;
}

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
    noteWriteFailure(error);
  }
}

}  // namespace

bool readLine(std::FILE* stream, std::string& line, const char* sourceFile, int sourceLine) {
  failure::guardNotPropagating("read", sourceFile, sourceLine);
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
    // A console's typed end of input (Ctrl-Z at the start of a line on
    // Windows) ends the input like the end of a file.
    if (!line.empty() && platform::typedEndOfInput(stream, line[0])) {
      line.clear();
      return false;
    }
    return true;
  }
}

std::string readLine(std::FILE* stream, const char* sourceFile, int sourceLine) {
  std::string line;
  line.reserve(kFirstWindow);
  readNextLine(stream, line, sourceFile, sourceLine);
  return line;
}

void readNextLine(std::FILE* stream, std::string& line, const char* sourceFile, int sourceLine) {
  if (!readLine(stream, line, sourceFile, sourceLine) && !failure::propagating()) raiseEOF();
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

void echoLine(const EchoLine& line, const char* sourceFile, int sourceLine) {
  failure::guardNotPropagating("echo", sourceFile, sourceLine);
  writeLine(line.bytes);
}

int firstWriteError() noexcept {
  return writeError;
}

}  // namespace console
