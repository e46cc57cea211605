// Fatal signals sent to the running program, and Ctrl-C typed on a real
// terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/expected.h"
#include "support/process.h"

namespace {

using testing_support::run;
using testing_support::RunOptions;

struct FatalSignal {
  int sig;
  const char* message;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGINT, "SIGINT: Interrupted by Ctrl-C.\n"},
    {SIGSEGV, "SIGSEGV: Illegal storage access. (Attempt to read from nil?)\n"},
    {SIGABRT, "SIGABRT: Abnormal termination.\n"},
    {SIGFPE, "SIGFPE: Arithmetic error.\n"},
    {SIGILL, "SIGILL: Illegal operation.\n"},
};

// The program waits for an answer, having shown `shown`; then it gets `sig`.
testing_support::RunResult signalWhileWaiting(int sig, const std::string& input,
                                              const std::string& shown, bool ignoreSigint = false) {
  RunOptions o;
  o.input = {{input}};
  o.keepStdinOpen = true;
  o.signal = sig;
  o.signalWhen = shown;
  o.ignoreSigint = ignoreSigint;
  return run(o);
}

TEST(Signals, FatalSignalsWriteTheirMessageAndKill) {
  if (testing_support::windowsProgram())
    GTEST_SKIP() << "POSIX: a Windows program receives no signals from outside (the Windows "
                    "suite's own: CtrlCThroughWine)";
  const std::string retry =
      expected::kOpening + expected::wholeComplaint("Watts") + expected::kWatts;
  for (const FatalSignal& s : kFatalSignals) {
    // While the first question waits, and while a retry waits.
    auto r = signalWhileWaiting(s.sig, "", expected::kOpening);
    EXPECT_EQ(r.out, expected::kOpening) << s.message;
    EXPECT_EQ(r.err, s.message);
    EXPECT_TRUE(r.killedBy(s.sig)) << s.message << r.describe();

    r = signalWhileWaiting(s.sig, "abc\n", retry);
    EXPECT_EQ(r.out, retry) << s.message;
    EXPECT_EQ(r.err, s.message);
    EXPECT_TRUE(r.killedBy(s.sig)) << s.message << r.describe();
  }
}

TEST(Signals, WithStandardErrorClosedTheSignalStillEndsTheProgram) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: signals sent from outside";
  for (const FatalSignal& s : kFatalSignals) {
    RunOptions o;
    o.keepStdinOpen = true;
    o.closeStderr = true;
    o.signal = s.sig;
    o.signalWhen = expected::kOpening;
    const auto r = run(o);
    EXPECT_EQ(r.out, expected::kOpening) << s.message;
    EXPECT_EQ(r.err, "") << s.message;
    EXPECT_TRUE(r.killedBy(s.sig)) << s.message << r.describe();
  }
}

TEST(Signals, OtherSignalsKeepTheirInheritedAction) {
  if (testing_support::windowsProgram())
    GTEST_SKIP() << "POSIX: SIGTERM, SIGHUP, SIGQUIT and SIGBUS do not exist on Windows";
  for (const int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGBUS}) {
    const auto r = signalWhileWaiting(sig, "100\n", expected::kHours);
    EXPECT_EQ(r.out, expected::kOpening + expected::kHours) << sig;
    EXPECT_EQ(r.err, "") << sig;
    EXPECT_TRUE(r.killedBy(sig)) << sig << r.describe();
  }
}

TEST(Signals, SigpipeIsIgnored) {
  if (testing_support::windowsProgram())
    GTEST_SKIP()
        << "POSIX: Windows has no SIGPIPE (a closed pipe fails the write: Streams.LostOutput)";
  // Sent while the second question waits; the rest of the answers come after it.
  RunOptions o;
  o.input = {{"100\n"}};
  o.keepStdinOpen = true;
  o.signal = SIGPIPE;
  o.signalWhen = expected::kHours;
  o.afterSignal = "5\n30\n0.12\n";
  const auto r = run(o);
  EXPECT_EQ(r.out, expected::dialogue("100", "5", "30", "1.8"));
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.exited(0)) << r.describe();
}

TEST(Signals, IgnoredSigintIsHandledAnyway) {
  if (testing_support::windowsProgram()) GTEST_SKIP() << "POSIX: an inherited signal disposition";
  const auto r = signalWhileWaiting(SIGINT, "", expected::kOpening, /*ignoreSigint=*/true);
  EXPECT_EQ(r.err, "SIGINT: Interrupted by Ctrl-C.\n");
  EXPECT_TRUE(r.killedBy(SIGINT)) << r.describe();
}

TEST(Signals, CtrlCOnATerminal) {
  if (testing_support::windowsProgram())
    GTEST_SKIP() << "POSIX: a pseudo-terminal as the controlling terminal";
  // At the first question, and at the third after two typed answers.
  struct Case {
    std::string typed;
    std::string waitFor;
  };
  const Case cases[] = {{"", "Hint:"}, {"100\r5\r", "days of usage?"}};
  for (const Case& c : cases) {
    const auto r = testing_support::runOnTerminalAndInterrupt(c.typed, c.waitFor, 1);
    EXPECT_EQ(r.err, "SIGINT: Interrupted by Ctrl-C.\n");
    EXPECT_TRUE(r.killedBy(SIGINT)) << r.describe();
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  }
}

TEST(Signals, CtrlCThroughWine) {
  if (!testing_support::windowsProgram()) {
    GTEST_SKIP() << "a Windows program's Ctrl-C; this program's is Signals.CtrlCOnATerminal";
  }
  // wine turns a SIGINT into the console's Ctrl-C, on a thread of its own, as
  // Windows runs it. The input ends right after it, as a pipe's does when Ctrl-C
  // also ends its writer: the end of input must not report first. The status
  // is STATUS_CONTROL_C_EXIT (0xC000013A), of which wine passes the low byte.
  for (int round = 0; round < 10; ++round) {
    for (const char* shown : {"Hint:", "days of usage?"}) {
      RunOptions o;
      o.input = {{std::string(shown[0] == 'H' ? "" : "100\n5\n")}};
      o.keepStdinOpen = true;
      o.signal = SIGINT;
      o.signalWhen = shown;
      const auto r = run(o);
      EXPECT_EQ(r.err, "SIGINT: Interrupted by Ctrl-C.\n") << round << " " << shown;
      EXPECT_TRUE(r.exited(0x3A)) << r.describe();
    }
  }
}

}  // namespace
