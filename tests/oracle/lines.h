// The line reader's rule as a reader of its lines sees it, with no read window, no fill byte and
// no C library stream: a line ends at "\n", and one "\r" directly before it is dropped with it;
// NUL is a byte like any other; the bytes after the last "\n" form one more line, however many
// they are; a read that fails takes nothing of the line it was reading, and the next line begins
// after it; an interrupted read, or one that found its descriptor made non-blocking, loses
// nothing; and after the end of the input the next call reports it. It holds at every length of
// the text handed to the reader, which sets no more than the reader's first read window. The
// lines come out as the tests collect the product's (tests/support/compare.h), so that the two
// are compared as they are. Header only.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/oracle/reads.h"

namespace oracle {

// What successive calls of readLine give: each line, and each failed read as "(IOError errno: N
// `text`)", up to the end of the input.
inline std::vector<std::string> linesAsAReaderSeesThem(const ReadScript& script) {
  std::vector<std::string> results;
  std::string line;
  for (const ReadResult& read : script) {
    // The end stays: nothing after it is read. A read that gives no bytes is the end.
    if (read.kind == ReadResult::Kind::end ||
        (read.kind == ReadResult::Kind::data && read.bytes.empty())) {
      break;
    }
    if (read.kind == ReadResult::Kind::interrupted) continue;
    // EAGAIN fails the read unless the descriptor had been made non-blocking, which the reader
    // undoes and waits.
    if (read.kind == ReadResult::Kind::wouldBlock && read.nonBlocking) continue;
    if (read.kind != ReadResult::Kind::data) {
      const int error = read.kind == ReadResult::Kind::wouldBlock ? EAGAIN : read.error;
      results.push_back("(IOError errno: " + std::to_string(error) + " `" + std::strerror(error) +
                        "`)");
      line.clear();
      continue;
    }
    for (const char c : read.bytes) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      results.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) results.push_back(line);
  return results;
}

// The same for a stream that holds `input` and nothing fails.
inline std::vector<std::string> linesAsAReaderSeesThem(const std::string& input) {
  return linesAsAReaderSeesThem(ReadScript{{ReadResult::Kind::data, input, 0, false}});
}

}  // namespace oracle
