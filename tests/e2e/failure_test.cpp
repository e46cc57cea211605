// How the program ends when the dialogue cannot complete: end of input, a
// read error, overflow, closed streams, exhausted memory.
#include <gtest/gtest.h>

#include <string>

#include "e2e/expected.h"
#include "support/process.h"

namespace {

using testing_support::run;
using testing_support::RunOptions;
using testing_support::runWithInput;

TEST(Failure, EndOfInputAtEveryQuestion) {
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
    EXPECT_EQ(r.err.size(), 85u);
    EXPECT_TRUE(r.exited(1)) << c.input << r.describe();
  }
}

TEST(Failure, OverflowOfWattsTimesHours) {
  for (const char* input : {"9223372036854775807\n2\n1\n1\n", "-9223372036854775808\n-1\n1\n1\n",
                            "4294967296\n4294967296\n1\n0.1\n"}) {
    const auto r = runWithInput(input);
    EXPECT_EQ(r.out, expected::kOpening + expected::kHours + expected::kDays + expected::kRate)
        << input;
    EXPECT_EQ(r.err, expected::kOverflowReport) << input;
    EXPECT_EQ(r.err.size(), 98u);
    EXPECT_TRUE(r.exited(1)) << r.describe();
  }
}

TEST(Failure, StandardInputOnADirectory) {
  RunOptions o;
  o.stdinPath = "/";
  const auto r = run(o);
  EXPECT_EQ(r.out, expected::kOpening);
  EXPECT_EQ(r.err,
            "syncio(155)              raiseEIO\n"
            "Error: unhandled exception: errno: 21 `Is a directory` [IOError]\n");
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

TEST(Failure, ClosedStandardStreams) {
  {
    RunOptions o;  // the report is lost, the status stays
    o.closeStderr = true;
    const auto r = run(o);
    EXPECT_EQ(r.out, expected::kOpening);
    EXPECT_TRUE(r.exited(1)) << r.describe();
  }
  {
    RunOptions o;  // the output is lost, the dialogue completes, and says so
    o.input = {{"100\n5\n30\n0.12\n"}};
    o.closeStdout = true;
    const auto r = run(o);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, expected::kWriteErrorClosed);
    EXPECT_TRUE(r.exited(1)) << r.describe();
  }
  {
    RunOptions o;  // both closed, end of input: still status 1
    o.closeStdout = o.closeStderr = true;
    EXPECT_TRUE(run(o).exited(1));
  }
  {
    RunOptions o;  // standard input closed reads as a failed read (EBADF)
    o.closeStdin = true;
    const auto r = run(o);
    EXPECT_EQ(r.err,
              "syncio(155)              raiseEIO\n"
              "Error: unhandled exception: errno: 9 `Bad file descriptor` [IOError]\n");
    EXPECT_TRUE(r.exited(1)) << r.describe();
  }
  {
    RunOptions o;  // a full device: the dialogue goes on, then says so
    o.input = {{"100\n5\n30\n0.12\n"}};
    o.stdoutPath = "/dev/full";
    const auto r = run(o);
    EXPECT_EQ(r.err, expected::kWriteErrorFull);
    EXPECT_TRUE(r.exited(1)) << r.describe();
  }
}

TEST(Failure, ReaderOfStandardOutputGoesAway) {
  // The reader closes the pipe after the first line; SIGPIPE is ignored, so
  // the dialogue goes on with its writes failing and completes.
  RunOptions o;
  o.input = {{"100\n5\n30\n0.12\n"}};
  o.stdoutLines = 1;
  const auto r = run(o);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.exited(0)) << r.describe();
}

TEST(Failure, OutOfMemoryUnderAResourceLimit) {
  if (testing_support::underSanitizer()) GTEST_SKIP() << "the sanitizer reserves address space";
  if (const std::string fault = testing_support::emulatorMemoryLimitFault(); !fault.empty()) {
    GTEST_SKIP() << fault;
  }
  RunOptions o;
  o.input = {{std::string(1 << 20, '5'), 400}, {"\n5\n30\n0.12\n"}};  // a 400 MB answer
  o.addressSpace = 64u << 20;
  const auto r = run(o);
  EXPECT_EQ(r.err, expected::kOutOfMemory);
  EXPECT_EQ(r.out, expected::kOpening);
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

}  // namespace
