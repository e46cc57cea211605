// How the program ends when the dialogue cannot complete: end of input, a
// read error, overflow; and when anything reaches std::terminate. (Lost
// output is in stream_test.cpp, exhausted memory in limits_test.cpp.)
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/expected.h"
#include "support/process.h"

namespace {

using testing_support::run;
using testing_support::RunOptions;
using testing_support::runWithInput;

// Input stops after zero to three accepted answers, or after a rejected one. Each time the
// question left unanswered must already be on stdout, with the report alone on stderr and exit
// status 1.
TEST(Failure, EndOfInputAtEveryQuestion) {
  // What a rejected first answer adds to the output: the complaint, then the question again.
  const std::string retryWatts = expected::wholeComplaint("Watts") + expected::kWatts;
  const struct {
    const char* input;
    std::string out;
  } cases[] = {
      {"", expected::kOpening},
      {"100\n", expected::kOpening + expected::kHours},
      {"100\n5\n", expected::kOpening + expected::kHours + expected::kDays},
      {"100\n5\n30\n", expected::kOpening + expected::kHours + expected::kDays + expected::kRate},
      {"abc\n", expected::kOpening + retryWatts},  // during a retry
      {"100\n5\n30\nx", expected::kOpening + expected::kHours + expected::kDays + expected::kRate +
                            expected::decimalComplaint("Electrical Rate") + expected::kRate},
  };
  for (const auto& c : cases) {
    const auto r = runWithInput(c.input);
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.err, expected::kEofReport) << c.input;
    // The size is written out as a second check on the constant itself: 34 bytes for the location
    // line and 51 for the error line. An edit to the padding in expected.h would otherwise go
    // unnoticed if the program changed with it.
    EXPECT_EQ(r.err.size(), 85u);
    EXPECT_TRUE(r.exited(1)) << c.input << r.describe();
  }
}

// The products just leave the signed 64-bit range or go far past it: (2^63 - 1) * 2, then -2^63 *
// -1 = 2^63, one above the maximum, then 2^32 * 2^32 = 2^64, which would wrap to 0 and look like a
// valid result.
TEST(Failure, OverflowOfWattsTimesHours) {
  for (const char* input : {"9223372036854775807\n2\n1\n1\n", "-9223372036854775808\n-1\n1\n1\n",
                            "4294967296\n4294967296\n1\n0.1\n"}) {
    const auto r = runWithInput(input);
    // All four questions appear although the first two answers already decide the overflow: the
    // stop comes after the rate is read, and no part of the result line is printed.
    EXPECT_EQ(r.out, expected::kOpening + expected::kHours + expected::kDays + expected::kRate)
        << input;
    EXPECT_EQ(r.err, expected::kOverflowReport) << input;
    EXPECT_EQ(r.err.size(), 98u);
    EXPECT_TRUE(r.exited(1)) << r.describe();
  }
}

TEST(Failure, UnreadableStandardInput) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: a directory as standard input";
  // The first read fails; the report carries the error number and its text.
  const struct {
    const char* name;
    // Opening a directory for reading succeeds on POSIX, so the failure comes from the read itself
    // (EISDIR, 21). With the descriptor closed, the read fails with EBADF, 9.
    const char* stdinPath;
    bool closeStdin;
    const char* err;
  } cases[] = {
      {"a directory", "/", false,
       "syncio(155)              raiseEIO\n"
       "Error: unhandled exception: errno: 21 `Is a directory` [IOError]\n"},
      {"closed", nullptr, true,
       "syncio(155)              raiseEIO\n"
       "Error: unhandled exception: errno: 9 `Bad file descriptor` [IOError]\n"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    // A null path leaves the option at its default, so the closed case sets closeStdin alone.
    if (c.stdinPath != nullptr) o.stdinPath = c.stdinPath;
    o.closeStdin = c.closeStdin;
    const auto r = run(o);
    // The opening is written before the first read, so it is complete even when no input can be
    // read.
    EXPECT_EQ(r.out, expected::kOpening) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_TRUE(r.exited(1)) << c.name << ": " << r.describe();
  }
}

// Whatever reaches std::terminate that is no refusal of memory ends the
// program by SIGABRT, with its line alone: none of the C++ library's text
// about the exception, and nothing unwound on the way (the witness of the
// program, linked as wattcost is with its start-up, e2e/uncaught.cpp, writes
// nothing). Windows ends a program that aborts with status 3.
TEST(Failure, TerminateIsSigabrtAlone) {
  const struct {
    const char* argument;
    const char* what;
  } cases[] = {
      {"other", "a std::runtime_error that nothing handles"},
      {"none", "std::terminate() with no exception"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.program = testing_support::uncaughtProgram();
    o.argument = c.argument;
    const auto r = run(o);
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err, "SIGABRT: Abnormal termination.\n") << c.what;
    if (testing_support::windowsProgram()) {
      EXPECT_TRUE(r.exited(3)) << c.what << ": " << r.describe();
    } else {
      EXPECT_TRUE(r.killedBy(SIGABRT)) << c.what << ": " << r.describe();
    }
  }
}

}  // namespace
