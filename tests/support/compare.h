// The product's parsers and line reader compared with the models of their
// rules: the grammars' tables of states (tests/oracle/grammar.h), with the
// parsers' failures and forms around them (tests/oracle/rules.h), for the
// counts, the values bit for bit (any NaN equal to any NaN), the caller's
// number after a prefix form or a scanner, and the failure's kind, message
// and raise site; and the reader's rule without windows
// (tests/oracle/lines.h) for the lines and failed reads. Every difference
// goes to a report function. Shared by the fuzz targets, the exhaustive test
// of short texts and the unit tests of the line reader.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/parseutils.h"
#include "console/strutils.h"
#include "console/syncio.h"
#include "failure/error.h"
#include "tests/oracle/lines.h"
#include "tests/oracle/rules.h"

// The comparer calls the product, so it is no model: its names are the test
// support's, and the models' are at hand in it.
namespace testing_support {

using namespace oracle;

// What was compared, the text, the product's outcome and the rules'.
using Report = void (*)(const char* what, std::string_view text, const std::string& got,
                        const std::string& wanted);

// The text with every byte outside printable ASCII as \xNN, in quotes.
inline std::string shown(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", u);
      out += escape;
    }
  }
  return out + "\"";
}

inline std::string bits(double v) {
  if (std::isnan(v)) return "nan";
  char out[48];
  std::snprintf(out, sizeof out, "%a", v);
  return out;
}
inline bool sameValue(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The travelling failure of the product as the model describes one, taken by
// a handler so that the next raise starts clean (and reuses the object).
inline std::optional<Failure> takeFailure() {
  if (!failure::propagating()) return std::nullopt;
  const failure::Error& e = *failure::currException();
  Failure f{std::string(e.kindName), e.message, {}, {}, 0};
  if (e.kind != failure::Kind::ValueError) f.kindName += " (kind other than ValueError)";
  if (e.trace.size() == 1) {
    f.procedure = e.trace[0].procedure;
    f.file = e.trace[0].file;
    f.line = e.trace[0].line;
  }
  if (failure::take(e.kind)) failure::finishHandler();
  return f;
}

inline std::string described(const std::optional<Failure>& f) {
  if (!f) return "no failure";
  return f->kindName + " \"" + shown(f->message) + "\" at " + f->procedure + " " + f->file + "(" +
         std::to_string(f->line) + ")";
}
inline bool same(const std::optional<Failure>& a, const std::optional<Failure>& b) {
  if (!a || !b) return !a && !b;
  return a->kindName == b->kindName && a->message == b->message && a->procedure == b->procedure &&
         a->file == b->file && a->line == b->line;
}

// What the rules give, for reports.
inline std::string described(const WholeText& w) {
  return w.failure ? described(w.failure) : std::to_string(*w.value);
}
inline std::string described(const DecimalText& d) {
  return d.failure ? described(d.failure) : bits(*d.value);
}
inline std::string described(const WholePrefix& w) {
  return w.failure ? described(w.failure)
                   : std::to_string(w.count) + " " + std::to_string(w.number);
}
inline std::string described(const DecimalPrefix& d) {
  return std::to_string(d.count) + " " + bits(d.number);
}

// Both whole-text parsers, both prefix forms and both scanners on `text`,
// against what the grammars' tables and the forms' rules give. A scanner,
// on the run of the whole text, gives what its prefix form gives.
inline void compareParsers(std::string_view text, Report differ) {
  {  // parseInt, whole text
    const std::int64_t value = console::parseInt(text);
    const auto raised = takeFailure();
    const WholeText want = parseIntText(text);
    if (!same(raised, want.failure) || (!raised && value != *want.value)) {
      differ("parseInt", text, raised ? described(raised) : std::to_string(value), described(want));
    }
  }
  {  // parseFloat, whole text
    const double value = console::parseFloat(text);
    const auto raised = takeFailure();
    const DecimalText want = parseFloatText(text);
    if (!same(raised, want.failure) || (!raised && !sameValue(value, *want.value))) {
      differ("parseFloat", text, raised ? described(raised) : bits(value), described(want));
    }
  }
  // The prefix form and the scanner of whole numbers: the count, the caller's number, which
  // keeps its value when the count is 0 or the range failure is raised, and that failure.
  constexpr std::int64_t kUnchanged = 4242;
  const WholePrefix wantWhole = parseIntPrefix(text, kUnchanged);
  const auto checkWhole = [&](const char* what, std::int64_t count, std::int64_t number) {
    const auto raised = takeFailure();
    if (!same(raised, wantWhole.failure) ||
        (!raised && (count != wantWhole.count || number != wantWhole.number))) {
      differ(what, text,
             raised ? described(raised) : std::to_string(count) + " " + std::to_string(number),
             described(wantWhole));
    }
  };
  {
    std::int64_t number = kUnchanged;
    const std::int64_t count = console::parseInt(text, number);
    checkWhole("prefix parseInt", count, number);
  }
  {
    std::int64_t number = kUnchanged;
    const std::int64_t count = console::rawParseInt(text, number);
    checkWhole("rawParseInt", count, number);
  }
  // The same for decimals, which raise nothing.
  constexpr double kUnchangedDecimal = 0.25;
  const DecimalPrefix wantDecimal = parseFloatPrefix(text, kUnchangedDecimal);
  const auto checkDecimal = [&](const char* what, std::int64_t count, double number) {
    const auto raised = takeFailure();
    if (raised || count != wantDecimal.count || !sameValue(number, wantDecimal.number)) {
      differ(what, text, raised ? described(raised) : std::to_string(count) + " " + bits(number),
             described(wantDecimal));
    }
  };
  {
    double number = kUnchangedDecimal;
    const std::int64_t count = console::parseFloat(text, number);
    checkDecimal("prefix parseFloat", count, number);
  }
  {
    double number = kUnchangedDecimal;
    const std::int64_t count = console::parseBiggestFloat(text, number);
    checkDecimal("parseBiggestFloat", count, number);
  }
}

// The product's line reader on a real stream holding `input`, the text
// reused from call to call, starting with `firstLength` bytes.
inline std::vector<std::string> productLines(const std::string& input, std::size_t firstLength) {
  std::FILE* stream = input.empty() ? std::fopen("/dev/null", "r")
                                    : fmemopen(const_cast<char*>(input.data()), input.size(), "r");
  if (stream == nullptr) {
    std::perror("fmemopen");
    std::abort();
  }
  std::vector<std::string> lines;
  std::string line(firstLength, 'x');
  while (console::readLine(stream, line))
    lines.push_back(line);
  std::fclose(stream);
  if (takeFailure()) lines.push_back("(a failure)");
  return lines;
}

// Lines or results as text, for reports.
inline std::string shownLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines)
    all += shown(l) + " ";
  return all;
}

// The lines `got` that the product read from `input` against those the
// reader's rule gives (the text handed to the reader, which starts with
// `firstLength` bytes, changes none of them).
inline void compareLines(const std::string& input, const std::vector<std::string>& got,
                         Report differ) {
  const std::vector<std::string> want = linesAsAReaderSeesThem(input);
  if (got != want) differ("readLine", input, shownLines(got), shownLines(want));
}

// A descriptor whose open file the scripted stream below stands for: only its O_NONBLOCK flag
// is used, which the script sets before an EAGAIN of a non-blocking descriptor and clears
// before one of a blocking descriptor, and which the product clears to make it blocking.
inline int scriptedDescriptor() {
  static const int fd = [] {
    int ends[2];
    if (pipe(ends) != 0) {
      std::perror("pipe");
      std::abort();
    }
    return ends[0];
  }();
  return fd;
}

// The C library's stream over a descriptor whose reads give what `script` lists, one result a
// read (a data result in as many reads as the stream's buffer needs), then the end of input.
struct ScriptCookie {
  const ReadScript* script;
  std::size_t next = 0;
  std::size_t offset = 0;
};

inline ssize_t scriptedRead(void* cookie, char* buffer, std::size_t size) {
  ScriptCookie& c = *static_cast<ScriptCookie*>(cookie);
  if (c.next >= c.script->size()) return 0;
  const ReadResult& r = (*c.script)[c.next];
  if (r.kind == ReadResult::Kind::data && !r.bytes.empty()) {
    const std::size_t n = std::min(size, r.bytes.size() - c.offset);
    std::memcpy(buffer, r.bytes.data() + c.offset, n);
    c.offset += n;
    if (c.offset == r.bytes.size()) {
      ++c.next;
      c.offset = 0;
    }
    return static_cast<ssize_t>(n);
  }
  ++c.next;
  const int fd = scriptedDescriptor();
  switch (r.kind) {
    case ReadResult::Kind::interrupted:
      errno = EINTR;
      return -1;
    case ReadResult::Kind::wouldBlock: {
      const int flags = fcntl(fd, F_GETFL);
      fcntl(fd, F_SETFL, r.nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
      errno = EAGAIN;
      return -1;
    }
    case ReadResult::Kind::error:
      errno = r.error;
      return -1;
    default:
      return 0;
  }
}

// What successive calls of the product's readLine give on the scripted stream, as
// linesAsAReaderSeesThem gives them (an IOError is checked for its kind and raise site too).
inline std::vector<std::string> productResults(const ReadScript& script, std::size_t firstLength,
                                               std::size_t calls) {
  ScriptCookie cookie{&script};
  std::FILE* stream = fopencookie(&cookie, "r", {scriptedRead, nullptr, nullptr, nullptr});
  if (stream == nullptr) {
    std::perror("fopencookie");
    std::abort();
  }
  // fileno of the stream names the descriptor, as for standard input (glibc's FILE).
  stream->_fileno = scriptedDescriptor();
  std::vector<std::string> results;
  std::string line(firstLength, 'x');
  for (std::size_t i = 0; i < calls; ++i) {
    const bool stored = console::readLine(stream, line);
    if (failure::propagating()) {
      const failure::Error& e = *failure::currException();
      std::string shownFailure = "(" + std::string(e.kindName) + " " + e.message + ")";
      if (e.kind != failure::Kind::IOError || e.trace.size() != 1 ||
          e.trace[0].procedure != std::string_view("raiseEIO") ||
          e.trace[0].file != std::string_view("syncio") || e.trace[0].line != 155) {
        shownFailure += " (not raised as raiseEIO, syncio(155))";
      }
      if (failure::take(e.kind)) failure::finishHandler();
      results.push_back(shownFailure);
      continue;
    }
    if (!stored) break;
    results.push_back(line);
  }
  stream->_fileno = -1;
  std::fclose(stream);
  return results;
}

// A script as text, for reports.
inline std::string shownScript(const ReadScript& script) {
  std::string out;
  for (const ReadResult& r : script) {
    switch (r.kind) {
      case ReadResult::Kind::data:
        out += shown(r.bytes);
        break;
      case ReadResult::Kind::interrupted:
        out += "EINTR";
        break;
      case ReadResult::Kind::wouldBlock:
        out += r.nonBlocking ? "EAGAIN(non-blocking)" : "EAGAIN(blocking)";
        break;
      case ReadResult::Kind::error:
        out += "error(" + std::to_string(r.error) + ")";
        break;
      case ReadResult::Kind::end:
        out += "end";
        break;
    }
    out += " ";
  }
  return out;
}

// The product's line reader on a scripted stream against the reader's rule:
// lines, failures and their errnos, call by call. Gives the product's
// results.
inline std::vector<std::string> compareScript(const ReadScript& script, std::size_t firstLength,
                                              Report differ) {
  std::size_t calls = script.size() + 2;  // one line a byte at most, one failure a result
  for (const ReadResult& r : script)
    calls += r.bytes.size();
  const std::vector<std::string> got = productResults(script, firstLength, calls);
  const std::vector<std::string> want = linesAsAReaderSeesThem(script);
  if (got != want)
    differ("readLine on a script", shownScript(script), shownLines(got), shownLines(want));
  return got;
}

// A report for the fuzz targets: the difference on standard error, then abort.
inline void abortOnDifference(const char* what, std::string_view text, const std::string& got,
                              const std::string& wanted) {
  std::fprintf(stderr, "%s of %s: product %s, rules %s\n", what, shown(text).c_str(), got.c_str(),
               wanted.c_str());
  std::abort();
}

}  // namespace testing_support
