// Error objects, the handler rules, the defect messages and the report.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/strutils.h"
#include "console/syncio.h"
#include "failure/error.h"
#include "failure/fatal.h"
#include "failure/report.h"
#include "unit/allocations.h"
#include "unit/failure_capture.h"

namespace {

using testing_support::takeRaised;

std::unique_ptr<failure::Error> errorWith(failure::Kind kind, std::string message) {
  auto error = failure::newError(kind);
  error->message = std::move(message);
  return error;
}

TEST(Raising, PredecessorsAndHandlers) {
  failure::raiseExceptionEx(errorWith(failure::Kind::ValueError, "first"), "p", "f", 1);
  EXPECT_TRUE(failure::propagating());
  EXPECT_EQ(failure::currException()->kindName, "ValueError");  // the raise sets it
  EXPECT_FALSE(failure::take(failure::Kind::EOFError));         // a handler takes only its kind
  EXPECT_TRUE(failure::propagating());
  ASSERT_TRUE(failure::take(failure::Kind::ValueError));
  EXPECT_FALSE(failure::propagating());
  // Raised while the handler runs: linked to the failure it handles.
  failure::raiseExceptionEx(errorWith(failure::Kind::EOFError, "second"), "q", "g", 2);
  ASSERT_NE(failure::currException()->predecessor, nullptr);
  EXPECT_EQ(failure::currException()->predecessor->message, "first");
  EXPECT_EQ(failure::currException()->trace.size(), 1u);
  takeRaised();

  // A handler that finishes makes the predecessor current again.
  failure::raiseExceptionEx(errorWith(failure::Kind::ValueError, "x"), "p", "f", 1);
  ASSERT_TRUE(failure::take(failure::Kind::ValueError));
  failure::finishHandler();
  EXPECT_EQ(failure::currException(), nullptr);
  EXPECT_FALSE(failure::propagating());
  // The discarded object's storage comes back clean.
  const auto reused = failure::newError(failure::Kind::IOError);
  EXPECT_TRUE(reused->message.empty());
  EXPECT_TRUE(reused->trace.empty());
  EXPECT_TRUE(reused->kindName.empty());
  EXPECT_EQ(reused->predecessor, nullptr);
}

// Nested handlers: a failure raised and taken inside the handler of
// another. When the inner handler finishes, the outer failure is current
// again; when the outer one finishes, nothing is current, and the discarded
// object, which the next raise fills, keeps none of the failures before it.
TEST(Raising, NestedHandlers) {
  (void)console::parseInt("A");
  ASSERT_TRUE(failure::take(failure::Kind::ValueError));
  (void)console::parseFloat("B");
  ASSERT_TRUE(failure::take(failure::Kind::ValueError));
  ASSERT_NE(failure::currException()->predecessor, nullptr);
  EXPECT_EQ(failure::currException()->predecessor->message, "invalid integer: A");

  failure::finishHandler();  // B's
  ASSERT_NE(failure::currException(), nullptr) << "A is not current again";
  EXPECT_EQ(failure::currException()->message, "invalid integer: A");
  EXPECT_EQ(failure::currException()->predecessor, nullptr);
  EXPECT_FALSE(failure::propagating());

  failure::finishHandler();  // A's
  EXPECT_EQ(failure::currException(), nullptr);
  ASSERT_NE(failure::state.spare, nullptr);
  EXPECT_EQ(failure::state.spare->predecessor, nullptr)
      << "the discarded object keeps " << failure::state.spare->predecessor->message;
  console::raiseEOF();
  EXPECT_EQ(failure::currException()->predecessor, nullptr);
  takeRaised();
}

// Rejected answers one after another, each taken and finished as a validated
// reader does: every raise fills the object that the last handler discarded,
// and each carries exactly its own message, kind and one record, whatever
// the lengths of the messages before it. A failure raised inside the last
// handler links to the answer that it handles.
TEST(Raising, EachRejectionFillsTheDiscardedObjectExactly) {
  const struct {
    bool whole;  // parseInt, else parseFloat
    const char* answer;
    const char* message;
    const char* procedure;
    const char* file;
    std::int64_t line;
  } cases[] = {
      {true, "no", "invalid integer: no", "parseInt", "strutils", 1137},
      {true, "a much longer answer than the first",
       "invalid integer: a much longer answer than the first", "parseInt", "strutils", 1137},
      {true, "x", "invalid integer: x", "parseInt", "strutils", 1137},
      {true, "", "invalid integer: ", "parseInt", "strutils", 1137},
      {false, "1.5.", "invalid float: 1.5.", "parseFloat", "strutils", 1179},
      {true, "99999999999999999999", "Parsed integer outside of valid range",
       "integerOutOfRangeError", "parseutils", 421},
      {true, "1.5", "invalid integer: 1.5", "parseInt", "strutils", 1137},
  };
  const failure::Error* first = nullptr;
  for (const auto& c : cases) {
    if (c.whole) {
      (void)console::parseInt(c.answer);
    } else {
      (void)console::parseFloat(c.answer);
    }
    ASSERT_TRUE(failure::take(failure::Kind::ValueError)) << c.answer;
    const failure::Error& e = *failure::currException();
    if (first == nullptr) first = &e;
    EXPECT_EQ(&e, first) << c.answer << ": a new object instead of the discarded one";
    EXPECT_EQ(e.kindName, "ValueError");
    EXPECT_EQ(e.message, c.message);
    ASSERT_EQ(e.trace.size(), 1u) << c.answer;
    EXPECT_EQ(e.trace[0].procedure, c.procedure);
    EXPECT_EQ(e.trace[0].file, c.file);
    EXPECT_EQ(e.trace[0].line, c.line);
    EXPECT_EQ(e.predecessor, nullptr);
    if (&c == &cases[std::size(cases) - 1]) break;
    failure::finishHandler();
    EXPECT_EQ(failure::currException(), nullptr);
  }
  // The read after the last rejection finds the end of the input.
  console::raiseEOF();
  const failure::Error& eof = *failure::currException();
  EXPECT_EQ(eof.message, "EOF reached");
  ASSERT_EQ(eof.trace.size(), 1u);
  EXPECT_EQ(eof.trace[0].procedure, "raiseEOF");
  ASSERT_NE(eof.predecessor, nullptr);
  EXPECT_EQ(eof.predecessor->message, "invalid integer: 1.5");
  takeRaised();
}

// A validated reader that rejects the same answer again and again: after the
// first rejection, the raise, the handler and the next raise allocate
// nothing, however many rejections follow.
TEST(Raising, RepeatedRejectionsAllocateNothing) {
  constexpr int kRejections = 1000;
  (void)console::parseInt("no");
  ASSERT_TRUE(failure::take(failure::Kind::ValueError));
  failure::finishHandler();
  const std::size_t before = testing_support::allocationsSoFar();
  for (int i = 0; i < kRejections; ++i) {
    (void)console::parseInt("no");
    ASSERT_TRUE(failure::take(failure::Kind::ValueError));
    failure::finishHandler();
  }
  EXPECT_EQ(testing_support::allocationsSoFar() - before, 0u)
      << "allocations in " << kRejections << " rejections";
  console::raiseEOF();
  takeRaised();
}

// A caller that misses its propagating() test, or a handler that finishes
// twice, stops a debug build at once with a message that names the site.
TEST(Guards, BrokenRulesOfTheFailureStateStopTheProgram) {
#ifndef WATTCOST_GUARDS
  GTEST_SKIP() << "the failure-state guards are compiled into debug builds only (this build "
                  "type is not Debug)";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        console::raiseEOF();
        (void)console::parseFloat("x");  // raises although EOFError still travels
      },
      "^wattcost: internal fault: parseFloat raised at strutils\\(1179\\) while EOFError is "
      "still propagating from syncio\\(158\\) raiseEOF\n");
  EXPECT_DEATH(
      {
        failure::raiseOverflow();
        failure::raiseOverflow();
      },
      "^wattcost: internal fault: raise at [^\n]*failure_test\\.cpp\\([0-9]+\\) while "
      "OverflowDefect is still propagating from fatal\\(53\\) sysFatal\n");
  // A message from the discarded object's own bytes, which the raise
  // overwrites as it copies.
  EXPECT_DEATH(
      {
        (void)console::parseInt("no");
        if (failure::take(failure::Kind::ValueError)) failure::finishHandler();
        const std::string& last = failure::state.spare->message;
        failure::raiseWithMessage(failure::Kind::IOError, std::string_view(last).substr(8),
                                  std::string(100, 'y'), "raiseEIO", "syncio", 155);
      },
      "^wattcost: internal fault: a message raised from the discarded object's own at "
      "syncio\\(155\\)\n");
  EXPECT_DEATH(failure::finishHandler(),
               "^wattcost: internal fault: handler finished with no current failure at "
               "[^\n]*failure_test\\.cpp\\([0-9]+\\)\n");
  EXPECT_DEATH(
      {
        console::raiseEOF();
        if (failure::take(failure::Kind::EOFError)) failure::finishHandler();
        failure::finishHandler();  // a second time: nothing is current any more
      },
      "handler finished with no current failure");
  // A handler that finishes while a failure raised inside it still travels
  // would drop that failure and report the handled one instead.
  EXPECT_DEATH(
      {
        (void)console::parseInt("abc");
        if (failure::take(failure::Kind::ValueError)) console::raiseEOF();
        failure::finishHandler();
      },
      "^wattcost: internal fault: handler finished at [^\n]*failure_test\\.cpp\\([0-9]+\\) while "
      "EOFError is still propagating from syncio\\(158\\) raiseEOF\n");
  // No read and no echo starts while a failure travels.
  EXPECT_DEATH(
      {
        console::raiseEOF();
        (void)console::readLine(stdin);
      },
      "^wattcost: internal fault: read at [^\n]*failure_test\\.cpp\\([0-9]+\\) while EOFError is "
      "still "
      "propagating from syncio\\(158\\) raiseEOF\n");
  EXPECT_DEATH(
      {
        (void)console::parseFloat("x");
        console::echoBinSafe({"x"});
      },
      "^wattcost: internal fault: echo at [^\n]*failure_test\\.cpp\\([0-9]+\\) while ValueError is "
      "still propagating from strutils\\(1179\\) parseFloat\n");
  // The top-level report with a taken failure still current: its handler
  // never finished.
  EXPECT_DEATH(
      {
        (void)console::parseInt("abc");
        if (failure::take(failure::Kind::ValueError)) failure::exitOnUnhandledError();
      },
      "^wattcost: internal fault: top-level report reached while a taken ValueError is still "
      "current \\(its handler never finished\\) at [^\n]*failure_test\\.cpp\\([0-9]+\\)\n");
  // The rules kept: raising inside a handler, after a take, is no fault.
  console::raiseEOF();
  ASSERT_TRUE(failure::take(failure::Kind::EOFError));
  console::raiseEIO("second");
  EXPECT_EQ(failure::currException()->predecessor->kindName, "EOFError");
  takeRaised();
#endif
}

TEST(Defects, Messages) {
  const struct {
    void (*raise)();
    failure::Kind kind;
    const char* kindName;
    const char* message;
  } cases[] = {
      {[] { failure::raiseOverflow(); }, failure::Kind::OverflowDefect, "OverflowDefect",
       "over- or underflow"},
  };
  for (const auto& c : cases) {
    c.raise();
    const auto raised = takeRaised();
    ASSERT_TRUE(raised) << c.message;
    EXPECT_EQ(raised->kind, c.kind);
    EXPECT_EQ(raised->kindName, c.kindName);
    EXPECT_EQ(raised->message, c.message);
    EXPECT_EQ(raised->procedure, "sysFatal");
    EXPECT_EQ(raised->file, "fatal");
    EXPECT_EQ(raised->line, 53);
  }
}

// `file` is a literal, as at every raise site: the record refers to it.
failure::Error errorAt(const char* file, std::int64_t line, std::string message) {
  failure::Error e{};
  e.kind = failure::Kind::EOFError;
  e.kindName = "EOFError";
  e.message = std::move(message);
  e.trace.push_back({"proc", line, file});
  return e;
}

TEST(Report, TraceColumns) {
  const struct {
    const char* file;
    std::int64_t line;
    const char* trace;
  } cases[] = {
      {"syncio", 158, "syncio(158)              proc\n"},               // 14 spaces
      {"fatal", 53, "fatal(53)                proc\n"},                 // 16 spaces
      {"abcdefghijklmnopqrstu", 1, "abcdefghijklmnopqrstu(1) proc\n"},  // 24 bytes: one space
      {"abcdefghijklmnopqrst", 1, "abcdefghijklmnopqrst(1)  proc\n"},   // 23 bytes: two
      {"abcdefghijklmnopqrstuvwxyz", 10, "abcdefghijklmnopqrstuvwxyz(10) proc\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure::renderTrace(errorAt(c.file, c.line, "m")), c.trace);
  }
}

std::string reportOf(const failure::Error& e) {
  testing::internal::CaptureStderr();
  failure::reportUnhandledError(e);
  return testing::internal::GetCapturedStderr();
}

TEST(Report, Composition) {
  EXPECT_EQ(reportOf(errorAt("syncio", 158, "EOF reached")),
            "syncio(158)              proc\nError: unhandled exception: EOF reached [EOFError]\n");
  // Each piece goes in only while the report stays below 2000 bytes; one
  // that does not fit is left out whole and the later ones are still tried.
  const std::string head = "syncio(158)              proc\nError: unhandled exception: ";
  const std::size_t longest = 2000 - 1 - head.size() - std::string(" [EOFError]\n").size();
  EXPECT_EQ(reportOf(errorAt("syncio", 158, std::string(longest, 'm'))),
            head + std::string(longest, 'm') + " [EOFError]\n");
  EXPECT_EQ(reportOf(errorAt("syncio", 158, std::string(longest + 1, 'm'))),
            head + std::string(longest + 1, 'm') + " [EOFError");
  EXPECT_EQ(reportOf(errorAt("syncio", 158, std::string(2000 - head.size(), 'm'))),
            head + " [EOFError]\n");
  EXPECT_EQ(reportOf(errorAt("syncio", 158, std::string(5000, 'm'))),
            "syncio(158)              proc\nError: unhandled exception:  [EOFError]\n");
}

// Debug builds stop at an index out of range where it happens, in the
// standard library's own containers (_GLIBCXX_ASSERTIONS), as the guards of
// the failure state stop at a broken rule.
TEST(Guards, AnIndexOutOfRangeStopsWhereItHappens) {
#ifndef WATTCOST_GUARDS
  GTEST_SKIP() << "the standard library checks its indices in debug builds only (this build "
                  "type is not Debug)";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string text = "ab";
  volatile std::size_t past = 3;
  EXPECT_DEATH((void)text[past], "Assertion '__pos <= size\\(\\)' failed");
  const std::vector<int> none;
  EXPECT_DEATH((void)none.front(), "Assertion '!this->empty\\(\\)' failed");
#endif
}

}  // namespace
