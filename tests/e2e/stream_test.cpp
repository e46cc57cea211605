// Standard streams as other programs hand them over: non-blocking pipes and
// terminals, slow readers, sockets that time out, and output that is lost.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/expected.h"
#include "e2e/transcript.h"
#include "support/process.h"
#include "tests/oracle/lines.h"
#include "tests/support/random_lines.h"

namespace {

using testing_support::afterReaderLeft;
using testing_support::afterReport;
using testing_support::Chunk;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;

const std::string kGood = expected::dialogue("100", "5", "30", "1.8");

// The four answers, each typed a while after the one before it, so that the
// program finds its input empty at every read.
std::vector<Chunk> lateAnswers() {
  return {{"100\n", 1, 150}, {"5\n", 1, 100}, {"30\n", 1, 100}, {"0.12\n", 1, 100}};
}

// Standard input that another program left non-blocking: the program waits
// for late answers, and leaves the open file, which the other program
// shares, blocking, also when every answer was there at once and no read
// ever found the input empty.
TEST(Streams, NonBlockingInputIsMadeBlocking) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: O_NONBLOCK";
  const struct {
    const char* name;
    bool terminal;
    std::vector<Chunk> input;
  } cases[] = {
      {"pipe, late answers", false, lateAnswers()},
      {"pseudo-terminal, late answers", true, lateAnswers()},
      {"pipe, every answer there at once", false, {{"100\n5\n30\n0.12\n"}}},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.input = c.input;
    o.stdinNonBlocking = true;
    o.stdinTerminal = c.terminal;
    const RunResult r = run(o);
    EXPECT_EQ(r.out, kGood) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_TRUE(r.exited(0)) << c.name << ": " << r.describe();
    EXPECT_FALSE(r.stdinLeftNonBlocking) << c.name;
  }
}

TEST(Streams, NonBlockingInputAtItsEnd) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: O_NONBLOCK";
  // The end of the input is still the end of the input.
  RunOptions o;
  o.input = {{"100\n", 1, 150}, {"5\n", 1, 100}};
  o.stdinNonBlocking = true;
  const RunResult r = run(o);
  EXPECT_EQ(r.out, expected::kOpening + expected::kHours + expected::kDays);
  EXPECT_EQ(r.err, expected::kEofReport);
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

TEST(Streams, NonBlockingOutputWithASlowReaderLosesNothing) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: O_NONBLOCK";
  // About a megabyte of complaints, far more than a pipe holds, while the
  // reader starts a second late: every byte arrives, in order.
  RunOptions o;
  o.input = {{"no\n", 20000}, {"100\n5\n30\n0.12\n"}};
  o.stdoutNonBlocking = true;
  o.readerDelayMs = 1000;
  const RunResult r = run(o);
  std::string wanted = expected::kOpening;
  for (int i = 0; i < 20000; ++i)
    wanted += expected::wholeComplaint("Watts") + expected::kWatts;
  wanted += expected::kHours + expected::kDays + expected::kRate +
            expected::result("100", "5", "30", "1.8");
  EXPECT_EQ(r.outBytes, wanted.size());
  EXPECT_TRUE(r.out == wanted) << "the output differs from the blocking one";
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.exited(0)) << r.describe();
}

TEST(Streams, NonBlockingFullStandardErrorLosesNoReport) {
  if (testing_support::windowsProgram())
    GTEST_SKIP() << "POSIX: O_NONBLOCK and signals sent from outside";
  // Standard error is non-blocking and full when the program starts, and
  // its reader starts late: the report, the write-error line and a signal's
  // message wait for room instead of being dropped.
  const std::string fill(4096, testing_support::kStderrFill);
  const struct {
    const char* name;
    std::string input;
    const char* stdoutPath;
    int signal;
    std::string err;
  } cases[] = {
      {"end of input", "100\n", nullptr, 0, expected::kEofReport},
      {"lost output", "100\n5\n30\n0.12\n", "/dev/full", 0, expected::kWriteErrorFull},
      {"SIGINT", "", nullptr, SIGINT, "SIGINT: Interrupted by Ctrl-C.\n"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.input = {{c.input}};
    if (c.stdoutPath != nullptr) o.stdoutPath = c.stdoutPath;
    o.stderrNonBlocking = true;
    o.stderrFull = true;
    o.readerDelayMs = 300;
    if (c.signal != 0) {
      o.keepStdinOpen = true;
      o.signal = c.signal;
      o.signalWhen = expected::kOpening;
    }
    const RunResult r = run(o);
    EXPECT_EQ(r.err, fill + c.err) << c.name;
    EXPECT_TRUE(c.signal != 0 ? r.killedBy(c.signal) : r.exited(1))
        << c.name << ": " << r.describe();
  }
}

TEST(Streams, ATerminalThatGoesAwayIsLostOutput) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: a pseudo-terminal that hangs up";
  // The terminal on standard output hangs up before the result line, whose
  // write then fails with EIO. The last answer comes only after the hang-up.
  RunOptions o;
  o.input = {{"100\n5\n30\n"}};
  o.keepStdinOpen = true;
  o.stdoutTerminal = true;
  o.hangUpWhen = "Electrical rate per kilowatt hour?";
  o.afterHangUp = "0.12\n";
  const RunResult r = run(o);
  EXPECT_EQ(r.err, "wattcost: write error: Input/output error\n");
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

TEST(Streams, ReadThatTimesOutOnABlockingSocketIsAReadError) {
  if (testing_support::windowsProgram())
    GTEST_SKIP() << "POSIX: a socket with SO_RCVTIMEO as standard input";
  // EAGAIN from a descriptor that is not non-blocking (a receive timeout ran
  // out) is a failed read like any other, there and then: the report names
  // errno 11, the bytes of the unfinished line are no answer, and what comes
  // after the timeout is never read. What comes after it is written once the
  // report is there, so that a slow start (an emulator, a loaded machine)
  // cannot let it arrive before the timeout.
  const std::string report =
      "syncio(155)              raiseEIO\n"
      "Error: unhandled exception: errno: 11 `Resource temporarily unavailable` [IOError]\n";
  const std::string q2 = expected::kOpening + expected::kHours;
  const std::string q3 = q2 + expected::kDays;
  const std::string q4 = q3 + expected::kRate;
  const struct {
    const char* name;
    std::vector<Chunk> input;
    std::string out;
  } cases[] = {
      {"watts, nothing typed", {}, expected::kOpening},
      {"watts, part of a line", {{"12"}}, expected::kOpening},
      {"watts, part of a line, the rest after the timeout",
       {{"12"}, afterReport("34\n5\n", report)},
       expected::kOpening},
      {"watts asked again, part of a line",
       {{"x\n12"}},
       expected::kOpening + expected::wholeComplaint("Watts") + expected::kWatts},
      {"hours, between lines", {{"100\n"}, afterReport("5\n30\n0.12\n", report)}, q2},
      {"hours, part of a line", {{"100\n1"}}, q2},
      {"days, between lines", {{"100\n5\n"}}, q3},
      {"days, part of a line", {{"100\n5\n3"}, afterReport("0\n0.12\n", report)}, q3},
      {"rate, between lines", {{"100\n5\n30\n"}}, q4},
      {"rate, part of a line", {{"100\n5\n30\n0.1"}}, q4},
      {"rate, part of a line, the rest after the timeout",
       {{"100\n5\n30\n0.1"}, afterReport("2\n", report)},
       q4},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.stdinSocketTimeoutMs = 150;
    o.keepStdinOpen = true;
    o.input = c.input;
    const RunResult r = run(o);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, report) << c.name;
    EXPECT_TRUE(r.exited(1)) << c.name << ": " << r.describe();
  }
}

// Input for a dialogue and the whole output it gives when nothing is lost.
struct Script {
  std::vector<Chunk> input;
  std::string out;
};

// Where standard output goes.
enum class Output { kept, closed, full, readerLeaves };

// One way of losing output: the script, where its output goes, and what the
// program must end with.
struct LostOutputCase {
  const char* name;
  const Script& script;
  Output output;
  bool stdoutNonBlocking;
  bool closeStderr;
  int status;
  std::string err;
};

void expectOutcome(const LostOutputCase& c) {
  RunOptions o;
  o.input = c.script.input;
  o.closeStdout = c.output == Output::closed;
  if (c.output == Output::full) o.stdoutPath = "/dev/full";
  if (c.output == Output::readerLeaves) o.stdoutLines = 1;
  o.stdoutNonBlocking = c.stdoutNonBlocking;
  o.closeStderr = c.closeStderr;
  const RunResult r = run(o);
  EXPECT_TRUE(r.exited(c.status)) << c.name << ": " << r.describe();
  EXPECT_EQ(r.err, c.err) << c.name;
  if (c.output == Output::kept) {
    EXPECT_TRUE(r.out == c.script.out) << c.name << ": the output differs";
  } else if (c.output == Output::readerLeaves) {
    // The reader saw a beginning of the output and left before its end.
    EXPECT_LT(r.out.size(), c.script.out.size()) << c.name;
    EXPECT_EQ(c.script.out.compare(0, r.out.size(), r.out), 0) << c.name;
  } else {
    EXPECT_EQ(r.out, "") << c.name;
  }
}

// Enough rejections that the output outgrows a pipe's buffer, so that a
// reader who leaves after the first line is gone before the last write.
constexpr std::size_t kRejections = 2000;

std::string rejectedWatts() {
  std::string rejected;
  for (std::size_t i = 0; i < kRejections; ++i)
    rejected += expected::wholeComplaint("Watts") + expected::kWatts;
  return rejected;
}

const Script kCompletes{{{"100\n5\n30\n0.12\n"}}, kGood};
// The rejections, then two answers and the end of the input.
const Script kInputEnds{{{"no\n", kRejections}, {"100\n5\n"}},
                        expected::kOpening + rejectedWatts() + expected::kHours + expected::kDays};
const Script kOverflow{{{"x\n9223372036854775807\n2\n1\n1\n"}},
                       expected::kOpening + expected::wholeComplaint("Watts") + expected::kWatts +
                           expected::kHours + expected::kDays + expected::kRate};

TEST(Streams, LostOutput) {
  const std::string tail = expected::kHours + expected::kDays + expected::kRate;
  const Script completesAfterRejections{
      {{"no\n", kRejections}, {"x\n1.5\n100\n5\n30\nrate\n0.12\n"}},
      expected::kOpening + rejectedWatts() + expected::wholeComplaint("Watts") + expected::kWatts +
          expected::wholeComplaint("Watts") + expected::kWatts + tail +
          expected::decimalComplaint("Electrical Rate") + expected::kRate +
          expected::result("100", "5", "30", "1.8")};
  // The answers come once the reader has left after the first line: the
  // program's next line is the first write that finds no reader (what
  // `(sleep 2; printf ...) | wattcost | head -n 1` does), as against the
  // write of a long output that the reader leaves in the middle of.
  const Script completesLate{{afterReaderLeft("100\n5\n30\n0.12\n")}, kGood};
  const Script inputEndsLate{{afterReaderLeft("100\n5\n")},
                             expected::kOpening + expected::kHours + expected::kDays};
  // Lost output after a completed dialogue is status 1 and one line; a
  // failure's report stays as it is and gets no such line. A reader that
  // leaves early has said it has enough: that is no lost output, also when
  // the program's output was non-blocking. Lost reports change no status.
  const LostOutputCase cases[] = {
      {"closed, completes", kCompletes, Output::closed, false, false, 1,
       expected::kWriteErrorClosed},
      {"closed, input ends", kInputEnds, Output::closed, false, false, 1, expected::kEofReport},
      {"closed, overflow", kOverflow, Output::closed, false, false, 1, expected::kOverflowReport},
      {"full device, completes", kCompletes, Output::full, false, false, 1,
       expected::kWriteErrorFull},
      {"full device, rejections, completes", completesAfterRejections, Output::full, false, false,
       1, expected::kWriteErrorFull},
      {"full device, input ends", kInputEnds, Output::full, false, false, 1, expected::kEofReport},
      {"full device, overflow", kOverflow, Output::full, false, false, 1,
       expected::kOverflowReport},
      {"reader leaves, completes", completesAfterRejections, Output::readerLeaves, false, false, 0,
       ""},
      {"reader leaves, non-blocking, completes", completesAfterRejections, Output::readerLeaves,
       true, false, 0, ""},
      {"reader leaves, input ends", kInputEnds, Output::readerLeaves, false, false, 1,
       expected::kEofReport},
      {"reader gone before the answers, completes", completesLate, Output::readerLeaves, false,
       false, 0, ""},
      {"reader gone before the answers, input ends", inputEndsLate, Output::readerLeaves, false,
       false, 1, expected::kEofReport},
      {"stderr closed, completes", kCompletes, Output::kept, false, true, 0, ""},
      {"stderr closed, input ends", kInputEnds, Output::kept, false, true, 1, ""},
  };
  for (const LostOutputCase& c : cases)
    expectOutcome(c);
}

// Random streams of answers (tests/support/random_lines.h: zeros and a last
// digit, at and around the ends of the reader's windows, with "\r", NUL and
// "\n" among their last bytes, every line end, a last line that may have
// none) written to the program in random pieces with pauses between them, so
// that its reads end anywhere in a line. What it writes and how it ends
// follow from the reader's rule and the grammars (e2e/transcript.h).
TEST(Streams, RandomStreamsInPiecesWithPauses) {
  const int streams =
      testing_support::underEmulator() || testing_support::windowsProgram() ? 12 : 60;
  testing_support::RandomLines random{{7}};
  std::size_t pieces = 0, bytes = 0, completed = 0;
  for (int s = 0; s < streams; ++s) {
    const std::string input = random.stream(2 + random.below(10), 0, '0', true);
    RunOptions o;
    for (const std::string& piece : random.pieces(input))
      o.input.push_back({piece, 1, static_cast<int>(random.below(3))});
    pieces += o.input.size();
    bytes += input.size();
    const expected::Transcript t = expected::transcript(oracle::linesAsAReaderSeesThem(input));
    completed += t.costFollows;
    const RunResult r = run(o);
    EXPECT_TRUE(t.sameOutput(r.out)) << "stream " << s << ": the output differs";
    EXPECT_EQ(r.err, t.err) << "stream " << s;
    EXPECT_TRUE(r.exited(t.status)) << "stream " << s << ": " << r.describe();
  }
  std::printf("%d streams, %zu pieces, %zu bytes, %zu dialogues completed\n", streams, pieces,
              bytes, completed);
  // Both ends of the dialogue are among the streams, and they came in pieces.
  EXPECT_GT(completed, 0u);
  EXPECT_LT(completed, static_cast<std::size_t>(streams));
  EXPECT_GT(pieces, static_cast<std::size_t>(2 * streams));
}

// With both standard output and standard error closed nothing can be told,
// and the status says it all.
TEST(Streams, BothOutputsClosed) {
  if (testing_support::windowsProgram()) {
    GTEST_SKIP() << "wine: descriptors 1 and 2 closed are taken by wine's own files and "
                    "sockets, which the program's writes then reach";
  }
  const LostOutputCase cases[] = {
      {"both closed, completes", kCompletes, Output::closed, false, true, 1, ""},
      {"both closed, input ends", kInputEnds, Output::closed, false, true, 1, ""},
      {"both closed, overflow", kOverflow, Output::closed, false, true, 1, ""},
  };
  for (const LostOutputCase& c : cases)
    expectOutcome(c);
}

}  // namespace

// Another process that shares the terminal or the pipes may make them
// non-blocking at any time during the dialogue: a half-typed answer still
// waits for the rest of its line, and a full output pipe for its reader.
TEST(Streams, MadeNonBlockingDuringTheDialogue) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: O_NONBLOCK";
  // The whole output of `rejections` rejected watts answers and then 100, 5,
  // 30 and 0.12.
  const auto afterRejections = [](int rejections) {
    std::string out = expected::kOpening;
    for (int i = 0; i < rejections; ++i)
      out += expected::wholeComplaint("Watts") + expected::kWatts;
    return out + expected::kHours + expected::kDays + expected::kRate +
           expected::result("100", "5", "30", "1.8");
  };
  const std::string good = "100\n5\n30\n0.12\n";
  const struct {
    const char* name;
    std::vector<Chunk> input;
    int readerDelayMs;
    bool stdoutSocket;
    int stdinEndDelayMs;
    std::string out;
  } cases[] = {
      {"in the middle of a line",
       {{"100\n"}, {"1", 1, 150, true}, {"0\n", 1, 150}, {"30\n0.12\n", 1, 50}},
       0,
       false,
       0,
       expected::kOpening + expected::kHours + expected::kDays + expected::kRate +
           expected::result("100", "10", "30", "3.6")},
      {"between lines",
       {{"100\n"}, {"5\n", 1, 150, true}, {"30\n0.12\n", 1, 150}},
       0,
       false,
       0,
       afterRejections(0)},
      // The rate's one byte, then a read that finds the input empty, then
      // the end of the input: the byte is the last line, kept whole.
      {"in a last line of one byte without line end",
       {{"100\n5\n3\n"}, {"5", 1, 150, true}},
       0,
       false,
       150,
       expected::dialogue("100", "5", "3", "7.5")},
      // A pipe takes a short line whole or not at all; a socket takes part
      // of one, and the rest must follow.
      {"with the output pipe full",
       {{"x\n", 3000}, {good, 1, 150, true}},
       400,
       false,
       0,
       afterRejections(3000)},
      {"with the output socket full",
       {{"x\n", 30000}, {good, 1, 300, true}},
       600,
       true,
       0,
       afterRejections(30000)},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.input = c.input;
    o.readerDelayMs = c.readerDelayMs;
    o.stdoutSocket = c.stdoutSocket;
    o.stdinEndDelayMs = c.stdinEndDelayMs;
    const RunResult r = run(o);
    EXPECT_EQ(r.out.size(), c.out.size()) << c.name;
    EXPECT_TRUE(r.out == c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_TRUE(r.exited(0)) << c.name << ": " << r.describe();
  }
}
