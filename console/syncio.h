// Lines in from a stream, lines out to standard output.
//
// A line ends at the first "\n"; that "\n" and one "\r" directly before it are
// not part of the line. Every other byte, NUL and lone "\r" included, is. Bytes
// after the last "\n" form one more line. A line has no length limit.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "failure/error.h"
#include "platform/platform.h"

namespace console {

// The source file and line arguments default to the caller's: a debug build
// names them when a read or an echo starts while a failure travels.

// Reads the next line of `stream` into `line`, replacing its contents; its
// first read window is `line`'s length, at least 80 bytes. Returns false,
// with `line` empty, when the input ended before any byte of a new line.
// Raises IOError when the stream reports a read error.
[[nodiscard]] bool readLine(std::FILE* stream, std::string& line,
                            const char* sourceFile = __builtin_FILE(),
                            int sourceLine = __builtin_LINE());

// The next line of `stream`. Raises EOFError when the input has ended and
// IOError when the stream reports a read error.
std::string readLine(std::FILE* stream, const char* sourceFile = __builtin_FILE(),
                     int sourceLine = __builtin_LINE());

// The same into `line`, whose storage it reuses: a reader that asks again
// and again allocates nothing per line. The first window is a new text's,
// 80 bytes, whatever `line` held. Whether it read a line: false while the
// failure travels.
inline bool readNextLine(std::FILE* stream, std::string& line,
                         const char* sourceFile = __builtin_FILE(),
                         int sourceLine = __builtin_LINE());

// Raises IOError, with errno and the C library's text for it, when the error
// indicator of `stream` is set; clears the indicator first.
void checkErr(std::FILE* stream);

// Raise IOError with `message`, and EOFError with "EOF reached".
void raiseEIO(std::string_view message);
void raiseEOF();

// Writes the pieces in order, then "\n", to standard output as one unit, in
// one write to its descriptor (the stdio stream is not used). Bytes go out
// unchanged; a failed write loses the rest of its line, and the dialogue goes
// on as if it had been written. A descriptor that another process made
// non-blocking is made blocking again, and the line goes on.
void echoBinSafe(std::initializer_list<std::string_view> pieces,
                 const char* sourceFile = __builtin_FILE(), int sourceLine = __builtin_LINE());

// A line to echo again and again: its pieces and the "\n", put together once
// by makeLine, so that each echo of it is the write alone.
struct EchoLine {
  std::string bytes;  // ends in "\n"
};
[[nodiscard]] EchoLine makeLine(std::initializer_list<std::string_view> pieces);

// Writes `line` as echoBinSafe writes its pieces: the same bytes in one write.
inline void echoLine(const EchoLine& line, const char* sourceFile = __builtin_FILE(),
                     int sourceLine = __builtin_LINE());

// The errno of the first write to standard output that failed for a reason
// other than a reader that left (EPIPE), or 0 while there has been none.
[[nodiscard]] int firstWriteError() noexcept;

// The common cases of a read (a line that its first window holds) and of an
// echo (a write that takes the whole line), inline, so that a caller's loop
// runs them without a call of their own; the rest is in syncio.cpp.
namespace detail {

inline constexpr std::size_t kFirstWindow = 80;

// The rest of a read whose first window, `size` bytes of `line` filled with
// "\n", fgets has just read into (`gave`: it did not give null).
[[nodiscard]] bool readRest(std::FILE* stream, std::string& line, std::size_t size, bool gave);

// Each window is filled with "\n" before fgets runs, so that the first "\n"
// tells where fgets stopped: the line end it read, or the fill byte after the
// NUL it stored when the input ended without one, or when a read failed
// after part of the line (EAGAIN, after which fgets gives what it stored). A
// line end after a byte that is neither "\r" nor NUL therefore ends a line,
// of the bytes before it, that no failed read cut short; every other case
// (a byte up to "\r", 13, before it, none in the window, no result) is
// readRest's, which looks at the stream's error indicator.
[[gnu::always_inline]] inline bool readFrom(std::FILE* stream, std::string& line,
                                            std::size_t size) {
  line.assign(size, '\n');
  char* const window = line.data();
  if (std::fgets(window, static_cast<int>(size), stream) == nullptr) [[unlikely]] {
    return readRest(stream, line, size, false);
  }
  if (const void* const end = std::memchr(window, '\n', size)) [[likely]] {
    const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - window);
    if ((length == 0 || static_cast<unsigned char>(window[length - 1]) > '\r') &&
        !platform::typedEndOfInput(stream, window[0])) [[likely]] {
      line.erase(line.begin() + static_cast<std::ptrdiff_t>(length), line.end());
      return true;
    }
  }
  return readRest(stream, line, size, true);
}

// Notes the errno of a failed write (firstWriteError).
void noteWriteFailure(int error) noexcept;

}  // namespace detail

[[gnu::always_inline]] inline bool readNextLine(std::FILE* stream, std::string& line,
                                                const char* sourceFile, int sourceLine) {
  failure::guardNotPropagating("read", sourceFile, sourceLine);
  if (detail::readFrom(stream, line, detail::kFirstWindow)) [[likely]]
    return true;
  if (!failure::propagating()) raiseEOF();
  return false;
}

[[gnu::always_inline]] inline void echoLine(const EchoLine& line, const char* sourceFile,
                                            int sourceLine) {
  failure::guardNotPropagating("echo", sourceFile, sourceLine);
  // A line of makeLine ends in "\n", so that there is always a byte to
  // write: an empty one is a caller's fault, which a debug build stops and
  // an optimised one writes as nothing.
  if (line.bytes.empty()) [[unlikely]] {
    if (failure::kGuarded)
      failure::guardFailed("echo of a line never made", sourceFile, sourceLine);
    return;
  }
  if (const int error = platform::writeAll(platform::kStandardOutput, line.bytes.data(),
                                           line.bytes.size())) [[unlikely]] {
    detail::noteWriteFailure(error);
  }
}

}  // namespace console
