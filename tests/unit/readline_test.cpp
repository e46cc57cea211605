// What counts as a line, read through a real FILE*.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
#ifndef _WIN32
#include <unistd.h>

#include <thread>
#endif

#include "console/syncio.h"
#include "tests/oracle/lines.h"
#ifdef __GLIBC__  // the scripted stream under the reader is a glibc cookie stream
#include "tests/support/compare.h"
#endif
#include "tests/support/random_lines.h"
#include "tests/support/sweeps.h"
#include "unit/failure_capture.h"
#ifdef WATTCOST_FGETS_COUNTED
#include "unit/fgets_counts.h"
#endif

namespace {

using testing_support::takeRaised;

// A stream that holds exactly `bytes`. The Microsoft C runtime names its
// temporary files from a counter of its own process, so that test programs
// running side by side may try the same name: tmpfile is tried again then.
std::FILE* streamOf(const std::string& bytes) {
  std::FILE* f = nullptr;
  for (int attempt = 0; f == nullptr && attempt < 100; ++attempt)
    f = std::tmpfile();
  if (f == nullptr) {
    std::perror("tmpfile");
    std::abort();
  }
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Every line that readLine returns until the end of the input.
std::vector<std::string> linesOf(const std::string& bytes) {
  std::FILE* f = streamOf(bytes);
  std::vector<std::string> lines;
  for (;;) {
    std::string line = console::readLine(f);
    if (auto raised = takeRaised()) {
      EXPECT_EQ(raised->kind, failure::Kind::EOFError);
      EXPECT_EQ(raised->message, "EOF reached");
      EXPECT_EQ(raised->procedure, "raiseEOF");
      EXPECT_EQ(raised->file, "syncio");
      EXPECT_EQ(raised->line, 158);
      break;
    }
    lines.push_back(line);
  }
  std::fclose(f);
  return lines;
}

using Lines = std::vector<std::string>;

std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(ReadLine, LineTable) {
  using namespace std::string_literals;
  const struct {
    std::string stream;
    Lines lines;
  } cases[] = {
      {"12\n", {"12"}},
      {"12\r\n", {"12"}},
      {"12\r\r\n", {"12\r"}},
      {"a\rb\n", {"a\rb"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"12", {"12"}},
      {"12\r", {"12\r"}},
      {"", {}},
      {"a\0b\n"s, {"a\0b"s}},
      {"ab\0\n"s, {"ab\0"s}},
      {"ab\0"s, {"ab\0"s}},
      {"\0"s, {"\0"s}},
      {"\0\n\0\n"s, {"\0"s, "\0"s}},
      {"12\n34", {"12", "34"}},
      {"12\r\n34\r\n", {"12", "34"}},
      {letters(200) + "\n", {letters(200)}},
      {letters(78), {letters(78)}},
      {letters(79), {letters(79)}},
      {letters(79) + "\n", {letters(79)}},
      {letters(78) + "\r\n", {letters(78)}},
      {letters(78) + "\0\n"s, {letters(78) + "\0"s}},
      {letters(206) + "\r\n" + "x\n", {letters(206), "x"}},
      {letters(100000) + "\nend\n", {letters(100000), "end"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(linesOf(c.stream), c.lines) << c.stream.size();
}

// A last line without a line end keeps all its bytes at every length, also
// when its last byte, NUL or "\r", falls on the end of a read window
// (lengths 79, 206, 333, ...).
TEST(ReadLine, LastLineWithoutLineEndKeepsEveryByte) {
  using namespace std::string_literals;
  for (std::size_t length = 1; length <= 600; ++length) {
    for (const std::string& last : {"\0"s, "\r"s, "x"s}) {
      const std::string line = letters(length - 1) + last;
      ASSERT_EQ(linesOf(line), Lines{line}) << length;
      // The same line with a line end loses only that line end.
      const Lines withEnd = {last == "\r" ? letters(length - 1) : line};
      ASSERT_EQ(linesOf(line + "\n"), withEnd) << length;
    }
  }
}

TEST(ReadLine, FillFormReportsTheEndOfInput) {
  std::FILE* f = streamOf("ab\n");
  std::string line = std::string(300, 'z');  // a long text gives a long first window
  EXPECT_TRUE(console::readLine(f, line));
  EXPECT_EQ(line, "ab");
  EXPECT_FALSE(console::readLine(f, line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(takeRaised());
  std::fclose(f);
}

// The windows as the C library sees them, the count that each fgets gets: a
// read of the program's (readNextLine) begins with a window of 80 bytes,
// whatever its text held before, and goes on in windows of 128 bytes, each
// taking 127 more; the filling form begins with the text's length, at least
// 80.
TEST(ReadLine, WindowsAsFgetsSeesThem) {
#ifndef WATTCOST_FGETS_COUNTED
  GTEST_SKIP() << "fgets is counted where the link wraps it (not on Windows)";
#else
  using testing_support::clearFgetsCounts;
  using testing_support::fgetsCounts;
  using Counts = std::vector<int>;
  std::FILE* f = streamOf(letters(1000) + "\nno\nab\n" + letters(100) + "\n");
  std::string line;
  clearFgetsCounts();
  ASSERT_TRUE(console::readNextLine(f, line));
  EXPECT_EQ(line, letters(1000));
  // 1000 bytes and the "\n": 79 in the first window, 127 in each of 8 more.
  Counts windows(9, 128);
  windows[0] = 80;
  EXPECT_EQ(fgetsCounts(), windows);
  // The next read: a new text's first window, not the last line's length.
  clearFgetsCounts();
  ASSERT_TRUE(console::readNextLine(f, line));
  EXPECT_EQ(line, "no");
  EXPECT_EQ(fgetsCounts(), Counts{80});
  // The filling form: the text's length, at least 80.
  std::string text(300, 'z');
  clearFgetsCounts();
  ASSERT_TRUE(console::readLine(f, text));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(fgetsCounts(), Counts{300});
  clearFgetsCounts();
  ASSERT_TRUE(console::readLine(f, text));
  EXPECT_EQ(text, letters(100));
  EXPECT_EQ(fgetsCounts(), (Counts{80, 128}));
  std::fclose(f);
#endif
}

TEST(ReadLine, ReadErrorRaisesIOError) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX: a directory opened as a stream (Windows opens none)";
#endif
  std::FILE* f = std::fopen("/", "r");
  ASSERT_NE(f, nullptr);
  console::readLine(f);
  const auto raised = takeRaised();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->kind, failure::Kind::IOError);
  EXPECT_EQ(raised->kindName, "IOError");
  EXPECT_EQ(raised->message, "errno: 21 `Is a directory`");
  EXPECT_EQ(raised->procedure, "raiseEIO");
  EXPECT_EQ(raised->line, 155);
  EXPECT_EQ(std::ferror(f), 0);  // cleared before the raise
  std::fclose(f);
}

// Reads that fail or stop part-way, as the C library meets them under the
// stream: what the reader must make of them, and the reader's rule
// (tests/oracle/lines.h) on the same script.
TEST(ReadLine, ScriptedReads) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the scripted stream under the reader is glibc's (fopencookie)";
#else
  using namespace std::string_literals;
  using Kind = oracle::ReadResult::Kind;
  const oracle::ReadResult eintr{Kind::interrupted, "", 0, false};
  const oracle::ReadResult madeNonBlocking{Kind::wouldBlock, "", 0, true};
  const oracle::ReadResult timedOut{Kind::wouldBlock, "", 0, false};
  const oracle::ReadResult eio{Kind::error, "", EIO, false};
  const oracle::ReadResult eisdir{Kind::error, "", EISDIR, false};
  const oracle::ReadResult end{Kind::end, "", 0, false};
  const auto data = [](const std::string& bytes) {
    return oracle::ReadResult{Kind::data, bytes, 0, false};
  };
  const std::string again = "(IOError errno: 11 `Resource temporarily unavailable`)";
  const struct {
    const char* name;
    oracle::ReadScript script;
    Lines results;
  } cases[] = {
      {"EINTR after part of a line", {data("12"), eintr, data("34\n")}, {"1234"}},
      {"EINTR first", {eintr, data("5\n")}, {"5"}},
      {"EINTRs in a last line without line end", {data("a"), eintr, data("b"), eintr}, {"ab"}},
      {"EINTR between \"\\r\" and \"\\n\"", {data("1\r"), eintr, data("\n")}, {"1"}},
      {"EINTR after a NUL of the line", {data("ab\0"s), eintr, data("\n")}, {"ab\0"s}},
      {"EINTR in a long line",
       {data(letters(100)), eintr, data(letters(100) + "\n")},
       {letters(100) + letters(100)}},
      {"EINTR after a full window", {data(letters(79)), eintr, data("x\n")}, {letters(79) + "x"}},
      {"made non-blocking after part of a line",
       {data("12"), madeNonBlocking, data("34\n")},
       {"1234"}},
      {"made non-blocking after a NUL of the line",
       {data("ab\0"s), madeNonBlocking, data("\n")},
       {"ab\0"s}},
      {"made non-blocking first", {madeNonBlocking, data("5\n")}, {"5"}},
      {"a timeout after part of a line", {data("12"), timedOut, data("34\n")}, {again, "34"}},
      {"a timeout between lines", {data("12\n"), timedOut, data("5\n")}, {"12", again, "5"}},
      {"a timeout first", {timedOut}, {again}},
      {"a timeout in a long line", {data(letters(200)), timedOut, data("x\n")}, {again, "x"}},
      {"EIO after part of a line",
       {data("12"), eio, data("34\n")},
       {"(IOError errno: 5 `Input/output error`)", "34"}},
      {"EISDIR", {eisdir}, {"(IOError errno: 21 `Is a directory`)"}},
      {"the end of input stays", {data("ab"), end, data("cd\n")}, {"ab"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(oracle::linesAsAReaderSeesThem(c.script), c.results) << "the rule, " << c.name;
    EXPECT_EQ(testing_support::productResults(c.script, 0, 10), c.results) << c.name;
    for (const std::size_t first : {0, 90, 300}) {
      testing_support::compareScript(c.script, first,
                                     [](const char* what, std::string_view script,
                                        const std::string& got, const std::string& wanted) {
                                       ADD_FAILURE() << what << " " << script << ": product " << got
                                                     << ", rules " << wanted;
                                     });
    }
  }
#endif
}

// Random streams (tests/support/random_lines.h) written into a pipe in
// random pieces, with pauses between them, so that the reader's reads end
// anywhere in a line and its windows; read through a FILE* of the pipe with
// a text reused from call to call, as a caller does. The lines must be what
// the reader's rule gives (tests/oracle/lines.h).
TEST(ReadLine, RandomStreamsInPiecesThroughAPipe) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX: a pipe written by a thread that pauses";
#else
  testing_support::RandomLines random{{31}};
  constexpr int kStreams = static_cast<int>(testing_support::sweepCount(300));
  testing_support::printSweep("streams", kStreams, 300);
  std::size_t pieces = 0, bytes = 0, lines = 0;
  int differences = 0;
  for (int s = 0; s < kStreams; ++s) {
    const std::size_t first = std::size_t{0} + (s % 3 == 1 ? 100 : 0) + (s % 3 == 2 ? 300 : 0);
    const std::string input = random.stream(1 + random.below(8), first, 'a', false);
    const std::vector<std::string> cut = random.pieces(input);
    pieces += cut.size();
    bytes += input.size();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    testing_support::SplitMix64 pauses{random.random.next()};
    std::thread writer([&cut, &pauses, end = ends[1]] {
      for (const std::string& piece : cut) {
        for (std::size_t at = 0; at < piece.size();) {
          const ssize_t n = write(end, piece.data() + at, piece.size() - at);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
        }
        if (pauses.next() % 2 == 0) usleep(static_cast<useconds_t>(pauses.next() % 300));
      }
      close(end);
    });
    std::FILE* f = fdopen(ends[0], "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> got;
    std::string line(first, 'x');
    while (console::readLine(f, line))
      got.push_back(line);
    writer.join();
    std::fclose(f);
    EXPECT_FALSE(takeRaised());
    lines += got.size();
    const std::vector<std::string> rule = oracle::linesAsAReaderSeesThem(input);
    if (got != rule && ++differences <= 10) {
      ADD_FAILURE() << "stream " << s << " (" << input.size() << " bytes, first text " << first
                    << "): " << got.size() << " lines, the rule " << rule.size();
    }
  }
  std::printf("%d streams, %zu pieces, %zu bytes, %zu lines: %d differences\n", kStreams, pieces,
              bytes, lines, differences);
  EXPECT_EQ(differences, 0);
#endif
}

// Random streams as scripts of read results, one piece a read, with reads
// that fail on purpose between the pieces (EINTR, EAGAIN of a descriptor made
// non-blocking and of a blocking one, EIO), so that a failure comes part-way
// through a line or a window: the product and the reader's rule give the
// same lines and failures, call by call.
TEST(ReadLine, RandomScriptsWithFailedReads) {
#ifndef __GLIBC__
  GTEST_SKIP() << "the scripted stream under the reader is glibc's (fopencookie)";
#else
  using Kind = oracle::ReadResult::Kind;
  const oracle::ReadResult failures[] = {
      {Kind::interrupted, "", 0, false},
      {Kind::wouldBlock, "", 0, true},
      {Kind::wouldBlock, "", 0, false},
      {Kind::error, "", EIO, false},
  };
  testing_support::RandomLines random{{131}};
  constexpr int kScripts = static_cast<int>(testing_support::sweepCount(10000));
  testing_support::printSweep("scripts", kScripts, 10000);
  std::size_t pieces = 0, failed = 0, bytes = 0;
  int scripts = 0;
  for (int s = 0; s < kScripts && !testing::Test::HasFailure(); ++s, ++scripts) {
    const std::size_t first = s % 3 == 1 ? 100 : s % 3 == 2 ? 300 : 0;
    const std::string input = random.stream(1 + random.below(6), first, 'a', false);
    oracle::ReadScript script;
    for (const std::string& piece : random.pieces(input)) {
      while (random.below(4) == 0) {
        script.push_back(failures[random.below(std::size(failures))]);
        ++failed;
      }
      script.push_back({Kind::data, piece, 0, false});
      ++pieces;
    }
    bytes += input.size();
    testing_support::compareScript(script, first,
                                   [](const char* what, std::string_view shown,
                                      const std::string& got, const std::string& wanted) {
                                     ADD_FAILURE() << what << " " << shown << ": product " << got
                                                   << ", wanted " << wanted;
                                   });
  }
  std::printf("%d scripts, %zu pieces, %zu failed reads, %zu bytes\n", scripts, pieces, failed,
              bytes);
  EXPECT_EQ(scripts, kScripts);
#endif
}

}  // namespace
