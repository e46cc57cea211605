#include "failure/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/digitsutils.h"
#include "console/syncio.h"

namespace failure {

std::string renderTrace(const Error& error) {
  std::string trace;
  trace.reserve(2000);
  for (const RaiseSite& site : error.trace) {
    const std::size_t lineStart = trace.size();
    trace.append(site.file);
    trace += '(';
    console::addInt(trace, site.line);
    trace += ')';
    const std::size_t written = trace.size() - lineStart;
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
  std::fwrite(text, 1, length, stderr);
  std::fflush(stderr);
}

void exitOnUnhandledError() {
  if (!propagating() || currException() == nullptr) return;
  reportUnhandledError(*currException());
  state.currException.reset();
  std::exit(1);
}

void exitOnLostOutput() {
  const int error = console::firstWriteError();
  if (error == 0) return;
  std::string line = "wattcost: write error: ";
  line += std::strerror(error);
  line += '\n';
  writeToStdErr(line.data(), line.size());
  std::exit(1);
}

}  // namespace failure
