// Lines in from a stream, lines out to standard output.
//
// A line ends at the first "\n"; that "\n" and one "\r" directly before it are
// not part of the line. Every other byte, NUL and lone "\r" included, is. Bytes
// after the last "\n" form one more line. A line has no length limit.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace console {

// The source file and line arguments default to the caller's: a debug build
// names them when a read or an echo starts while a failure travels.

// Reads the next line of `stream` into `line`, replacing its contents. Returns
// false, with `line` empty, when the input ended before any byte of a new line.
// Raises IOError when the stream reports a read error.
[[nodiscard]] bool readLine(std::FILE* stream, std::string& line,
                            const char* sourceFile = __builtin_FILE(),
                            int sourceLine = __builtin_LINE());

// The next line of `stream`. Raises EOFError when the input has ended and
// IOError when the stream reports a read error.
std::string readLine(std::FILE* stream, const char* sourceFile = __builtin_FILE(),
                     int sourceLine = __builtin_LINE());

// The same into `line`, whose storage it reuses: a reader that asks again
// and again allocates nothing per line.
void readNextLine(std::FILE* stream, std::string& line, const char* sourceFile = __builtin_FILE(),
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
void echoLine(const EchoLine& line, const char* sourceFile = __builtin_FILE(),
              int sourceLine = __builtin_LINE());

// The errno of the first write to standard output that failed for a reason
// other than a reader that left (EPIPE), or 0 while there has been none.
[[nodiscard]] int firstWriteError() noexcept;

}  // namespace console
