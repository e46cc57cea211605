/*
 * Turns a failure that is still travelling, or a saved errno, into text on standard error and ends
 * the process with status 1. The report is composed from the current error object, which is
 * dropped only afterwards. Both exit functions return when there is nothing to report, so a normal
 * run passes through them.
 */
#include "failure/report.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/platform.h"

namespace failure {

std::string renderTrace(const Error& error) {
  std::string trace;
  trace.reserve(2000);
  for (const RaiseSite& site : error.trace) {
    const std::size_t lineStart = trace.size();
    trace.append(site.file);
    trace += '(';
    char digits[20];  // the longest signed 64-bit number, "-9223372036854775808"
    trace.append(digits, std::to_chars(std::begin(digits), std::end(digits), site.line).ptr);
    trace += ')';
    const std::size_t written = trace.size() - lineStart;
    // "fatal(53)" is 9 bytes, so 16 spaces follow and the procedure starts at column 26; from 24
    // bytes on, one space.
    trace.append(written < 24 ? 25 - written : 1, ' ');
    trace.append(site.procedure);
    trace += '\n';
  }
  return trace;
}

void reportUnhandledError(const Error& error) {
  constexpr std::size_t kLimit = 2000;
  char report[kLimit + 1];
  std::size_t length = 0;
  const auto add = [&](std::string_view piece) {
    // A skipped piece leaves `length` as it was, so after a 3000-byte message the kind is still
    // added.
    if (length + piece.size() >= kLimit) return;
    std::memcpy(report + length, piece.data(), piece.size());
    length += piece.size();
  };
  if (!error.trace.empty()) add(renderTrace(error));
  add("Error: unhandled exception: ");
  add(error.message);
  add(" [");
  add(error.kindName);
  add("]\n");
  showErrorMessage(report, length);
}

void showErrorMessage(const char* text, std::size_t length) {
  writeToStdErr(text, length);
}

void writeToStdErr(const char* text, std::size_t length) {
  (void)platform::writeAll(platform::kStandardError, text, length);
}

void exitOnUnhandledError(const char* sourceFile, int sourceLine) {
  // Must precede the return below, which would let a taken but unfinished failure pass as success.
  if (kGuarded && !propagating() && currException() != nullptr) {
    const std::string what = std::string("top-level report reached while a taken ")
                                 .append(currException()->kindName)
                                 .append(" is still current (its handler never finished)");
    guardFailed(what.c_str(), sourceFile, sourceLine);
  }
  if (!propagating() || currException() == nullptr) return;
  platform::settleInterrupts();
  reportUnhandledError(*currException());
  // Comes after the report, which reads this object by reference; its predecessors are freed with
  // it.
  state.currException.reset();
  std::exit(1);
}

void exitOnLostOutput(int error) {
  if (error == 0) return;
  std::string line = "wattcost: write error: ";
  line += std::strerror(error);
  line += '\n';
  writeToStdErr(line.data(), line.size());
  std::exit(1);
}

}  // namespace failure
