// Every call of a dialogue failed on purpose, one at a time: each read of
// standard input, each write of standard output and error, each fcntl, and
// each allocation, with every error that changes what the program must do.
// What each run must give follows from the rules of the dialogue, never from
// what the program gave: an interrupted call is repeated and loses nothing, a
// descriptor made non-blocking waits, a failed read is an IOError with its
// errno, a failed write loses the rest of its line (and a completed dialogue
// then ends with status 1 and one line naming the error, unless the reader
// left), and exhausted memory is the out-of-memory stop.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/transcript.h"
#include "faults/dialogue.h"
#include "faults/tracer.h"
#include "tests/oracle/lines.h"
#include "tests/support/random_lines.h"
#include "tests/support/sweeps.h"

namespace faults {
namespace {

// The C library's descriptions of the errors the sweeps inject.
std::string textOf(int error) {
  switch (error) {
    case EAGAIN:
      return "Resource temporarily unavailable";
    case EIO:
      return "Input/output error";
    case ENOSPC:
      return "No space left on device";
    default:
      return "(not injected)";
  }
}

struct Expected {
  std::string out, err;
  int status;
};

std::string printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\x1b') {
      shown += "\\e";
    } else {
      shown += c;
    }
  }
  return shown;
}

// The outcome when nothing fails.
Expected normal(const Model& m) {
  return {m.out(), m.completes ? "" : expected::kEofReport, m.completes ? 0 : 1};
}

// A failed read with `error` while answer `answer` is read.
Expected failedRead(const Model& m, std::size_t answer, int error) {
  return {m.outBefore(answer), readErrorReport(error, textOf(error)), 1};
}

// A write that failed with `error` at byte `offset` of descriptor `fd`: the
// rest of its line is lost.
Expected failedWrite(const Model& m, int fd, std::size_t offset, int error) {
  Expected e = normal(m);
  if (fd == 2) {
    e.err.resize(offset);
    return e;
  }
  const std::string all = m.out();
  e.out = all.substr(0, offset) + all.substr(m.echoEnd(m.echoAt(offset)));
  if (m.completes && error != EPIPE) {
    e.err = writeErrorLine(textOf(error));
    e.status = 1;
  }
  return e;
}

const std::string& binary() {
  static const std::string path = WATTCOST_BINARY;
  return path;
}

// Counts the runs whose outcome differed from the rules, and tells each.
struct Sweep {
  int runs = 0;
  int differences = 0;
  void expect(const std::string& what, const Outcome& got, const Expected& want) {
    ++runs;
    const bool same =
        !got.timedOut && got.out == want.out && got.err == want.err && got.exited(want.status);
    if (same) return;
    ++differences;
    if (differences > 40) return;
    ADD_FAILURE() << what << ": " << got.describe() << "\n  wanted status " << want.status
                  << ", stderr \"" << printable(want.err) << "\""
                  << (got.out == want.out
                          ? ""
                          : "\n  stdout differs:\n    got    \"" + printable(got.out) +
                                "\"\n    wanted \"" + printable(want.out) + "\"");
  }
};

const Script kScripts[] = {completing(), endingEarly()};

class Injection : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = whyNoTracing(); !why.empty()) GTEST_SKIP() << why;
  }
};

// The dialogue with every read taking few bytes, so that its lines arrive in
// pieces, and nothing failed: that alone changes nothing.
Outcome clean(const Script& script, Sweep& sweep) {
  Plan plan;
  plan.input = model(script).input;
  const Outcome o = runTraced(binary(), plan);
  sweep.expect(std::string(script.name) + ", nothing failed", o, normal(model(script)));
  return o;
}

TEST_F(Injection, EveryRead) {
  const struct {
    const char* name;
    Action action;
    int error;
  } kinds[] = {
      {"EINTR", Action::fail, EINTR},
      {"EAGAIN, made non-blocking", Action::failNonBlocking, 0},
      {"EAGAIN, blocking", Action::fail, EAGAIN},
      {"EIO", Action::fail, EIO},
  };
  Sweep sweep;
  int failed = 0;
  for (const Script& script : kScripts) {
    const Model m = model(script);
    const int reads = clean(script, sweep).count(Call::read);
    ASSERT_GT(reads, 10) << script.name;
    for (int n = 1; n <= reads; ++n) {
      for (const auto& k : kinds) {
        Plan plan;
        plan.input = m.input;
        plan.faults = {{Call::read, n, k.action, k.error}};
        const Outcome o = runTraced(binary(), plan);
        ASSERT_GE(o.count(Call::read), n);
        const CallRecord* faulted = nullptr;
        for (const CallRecord& c : o.calls)
          if (c.call == Call::read && c.faulted) faulted = &c;
        ASSERT_NE(faulted, nullptr);
        ++failed;
        const std::size_t answer = m.answerAt(faulted->offset);
        const bool repeated = k.error == EINTR || k.action == Action::failNonBlocking;
        sweep.expect(std::string(script.name) + ", read " + std::to_string(n) + " (at byte " +
                         std::to_string(faulted->offset) + ", answer " +
                         std::to_string(answer + 1) + ") " + k.name,
                     o, repeated ? normal(m) : failedRead(m, answer, k.error));
      }
    }
  }
  RecordProperty("failed_reads", failed);
  std::printf("failed reads: %d, runs %d, outcomes other than the rules': %d\n", failed, sweep.runs,
              sweep.differences);
  EXPECT_EQ(sweep.differences, 0) << "of " << sweep.runs << " runs";
  EXPECT_GT(failed, 100);
}

// Random streams of answers (tests/support/random_lines.h), each read in
// pieces of a random size up to 64 bytes, first with nothing failed, then
// with one read at a random point failed on purpose (EINTR, EAGAIN of a
// descriptor made non-blocking and of a blocking one, EIO), so that the
// failure comes part-way through a line or between lines. What the program
// must write and how it must end follow from the reader's rule, on the
// stream with the failed read where it came (the tracer notes after how many
// bytes), and from the grammars (e2e/transcript.h).
TEST_F(Injection, RandomStreamsWithAFailedRead) {
  using Kind = oracle::ReadResult::Kind;
  const struct {
    const char* name;
    Action action;
    int error;
    oracle::ReadResult read;
  } kinds[] = {
      {"EINTR", Action::fail, EINTR, {Kind::interrupted, "", 0, false}},
      {"EAGAIN, made non-blocking", Action::failNonBlocking, 0, {Kind::wouldBlock, "", 0, true}},
      {"EAGAIN, blocking", Action::fail, EAGAIN, {Kind::wouldBlock, "", 0, false}},
      {"EIO", Action::fail, EIO, {Kind::error, "", EIO, false}},
  };
  constexpr int kStreams = static_cast<int>(testing_support::sweepCount(80)), kFaultsPerStream = 8;
  testing_support::printSweep("streams", kStreams, 80);
  testing_support::RandomLines random{{17}};
  Sweep sweep;
  std::size_t reads = 0, bytes = 0;
  const auto expectRules = [&sweep](const std::string& what, const Outcome& o,
                                    const oracle::ReadScript& script) {
    const expected::Transcript t = expected::transcript(oracle::linesAsAReaderSeesThem(script));
    // The cost, which the rules of the cost decide, is taken as it came once the output up to
    // it is right (e2e/transcript.h).
    sweep.expect(what, o, {t.sameOutput(o.out) ? o.out : t.out, t.err, t.status});
  };
  for (int s = 0; s < kStreams; ++s) {
    Plan plan;
    plan.input = random.stream(2 + random.below(10), 0, '0', true);
    plan.readCap = 1 + random.below(64);
    const std::string name = "stream " + std::to_string(s) + " (" +
                             std::to_string(plan.input.size()) + " bytes, reads of at most " +
                             std::to_string(plan.readCap) + ")";
    const Outcome clean = runTraced(binary(), plan);
    expectRules(name + ", nothing failed", clean, {{Kind::data, plan.input, 0, false}});
    const int cleanReads = clean.count(Call::read);
    ASSERT_GT(cleanReads, 0) << name;
    reads += static_cast<std::size_t>(cleanReads);
    bytes += plan.input.size();
    for (int f = 0; f < kFaultsPerStream; ++f) {
      const auto& k = kinds[random.below(std::size(kinds))];
      const int n = 1 + static_cast<int>(random.below(static_cast<std::size_t>(cleanReads)));
      plan.faults = {{Call::read, n, k.action, k.error}};
      const Outcome o = runTraced(binary(), plan);
      const CallRecord* faulted = nullptr;
      for (const CallRecord& c : o.calls)
        if (c.call == Call::read && c.faulted) faulted = &c;
      ASSERT_NE(faulted, nullptr) << name << ", read " << n;
      oracle::ReadScript script;
      const std::size_t at = faulted->offset;
      if (at > 0) script.push_back({Kind::data, plan.input.substr(0, at), 0, false});
      script.push_back(k.read);
      if (at < plan.input.size()) script.push_back({Kind::data, plan.input.substr(at), 0, false});
      expectRules(
          name + ", read " + std::to_string(n) + " (at byte " + std::to_string(at) + ") " + k.name,
          o, script);
    }
  }
  std::printf("%d streams, %zu reads, %zu bytes; runs %d, outcomes other than the rules': %d\n",
              kStreams, reads, bytes, sweep.runs, sweep.differences);
  EXPECT_EQ(sweep.differences, 0) << "of " << sweep.runs << " runs";
  EXPECT_EQ(sweep.runs, kStreams * (1 + kFaultsPerStream));
}

TEST_F(Injection, EveryWrite) {
  const struct {
    const char* name;
    Action action;
    int error;
    bool thenNoSpace;  // the next write fails with ENOSPC
  } kinds[] = {
      {"EINTR", Action::fail, EINTR, false},
      {"EAGAIN, made non-blocking", Action::failNonBlocking, 0, false},
      {"short", Action::shorten, 0, false},
      {"one byte short", Action::shortenByOne, 0, false},
      {"EAGAIN, blocking", Action::fail, EAGAIN, false},
      {"EIO", Action::fail, EIO, false},
      {"ENOSPC", Action::fail, ENOSPC, false},
      {"EPIPE", Action::fail, EPIPE, false},
      {"short, then ENOSPC", Action::shorten, 0, true},
  };
  Sweep sweep;
  int failed = 0;
  for (const Script& script : kScripts) {
    const Model m = model(script);
    const int writes = clean(script, sweep).count(Call::write);
    ASSERT_GE(writes, static_cast<int>(m.echoes.size())) << script.name;
    for (int n = 1; n <= writes; ++n) {
      for (const auto& k : kinds) {
        Plan plan;
        plan.input = m.input;
        plan.faults = {{Call::write, n, k.action, k.error}};
        if (k.thenNoSpace) plan.faults.push_back({Call::write, n + 1, Action::fail, ENOSPC});
        const Outcome o = runTraced(binary(), plan);
        ++failed;
        // The write that failed for good, if any (EINTR and EAGAIN of a
        // descriptor made non-blocking are to be repeated): its descriptor,
        // where it began and its error.
        const bool repeated = k.error == EINTR || k.action == Action::failNonBlocking;
        const CallRecord* failing = nullptr;
        for (const CallRecord& c : o.calls) {
          if (c.call == Call::write && c.faulted && c.result < 0 && !repeated) failing = &c;
        }
        const std::string what =
            std::string(script.name) + ", write " + std::to_string(n) + " " + k.name;
        if (failing == nullptr) {
          sweep.expect(what, o, normal(m));
        } else {
          sweep.expect(
              what + " (at byte " + std::to_string(failing->offset) + " of descriptor " +
                  std::to_string(failing->fd) + ")",
              o, failedWrite(m, failing->fd, failing->offset, static_cast<int>(-failing->result)));
        }
      }
    }
  }
  {
    // The line that tells of lost output is lost itself: the status stays 1.
    const Model m = model(completing());
    Plan plan;
    plan.input = m.input;
    const int writes = static_cast<int>(m.echoes.size());
    plan.faults = {{Call::write, 1, Action::fail, ENOSPC},
                   {Call::write, writes + 1, Action::fail, EIO}};
    const Outcome o = runTraced(binary(), plan);
    Expected e = failedWrite(m, 1, 0, ENOSPC);
    e.err = "";
    sweep.expect("the write-error line fails too", o, e);
  }
  RecordProperty("failed_writes", failed);
  std::printf("failed writes: %d, runs %d, outcomes other than the rules': %d\n", failed,
              sweep.runs, sweep.differences);
  EXPECT_EQ(sweep.differences, 0) << "of " << sweep.runs << " runs";
  EXPECT_GT(failed, 100);
}

TEST_F(Injection, EveryFcntl) {
  // The streams are non-blocking at the start, and once during the dialogue
  // a read and a write find their descriptor made non-blocking again, so
  // that the program clears the flag at the start and for that read and
  // that write. A failed fcntl at the start changes nothing here (all input
  // is there, and the output has room); one that leaves a read's or a
  // write's EAGAIN unrepaired makes that call a failed one.
  const Fault setFlags[] = {{Call::read, 3, Action::failNonBlocking, 0},
                            {Call::write, 5, Action::failNonBlocking, 0}};
  Sweep sweep;
  int failed = 0;
  for (const Script& script : kScripts) {
    const Model m = model(script);
    Plan base;
    base.input = m.input;
    base.nonBlocking = true;
    base.faults.assign(std::begin(setFlags), std::end(setFlags));
    const Outcome first = runTraced(binary(), base);
    sweep.expect(std::string(script.name) + ", nothing failed", first, normal(m));
    const int calls = first.count(Call::fcntl);
    ASSERT_GE(calls, 6) << script.name;
    for (int n = 1; n <= calls; ++n) {
      for (const int error : {EBADF, EINTR}) {
        Plan plan = base;
        plan.faults.push_back({Call::fcntl, n, Action::fail, error});
        const Outcome o = runTraced(binary(), plan);
        ++failed;
        const CallRecord* faulted = nullptr;
        for (const CallRecord& c : o.calls)
          if (c.call == Call::fcntl && c.faulted) faulted = &c;
        ASSERT_NE(faulted, nullptr);
        const std::string what = std::string(script.name) + ", fcntl " + std::to_string(n) +
                                 (error == EBADF ? " EBADF" : " EINTR");
        const CallRecord* repairing =
            faulted->after >= 0 ? &o.calls[static_cast<std::size_t>(faulted->after)] : nullptr;
        if (repairing == nullptr || repairing->result != -EAGAIN) {
          sweep.expect(what, o, normal(m));
        } else if (repairing->call == Call::read) {
          sweep.expect(what + " (after read EAGAIN)", o,
                       failedRead(m, m.answerAt(repairing->offset), EAGAIN));
        } else {
          sweep.expect(what + " (after write EAGAIN)", o,
                       failedWrite(m, repairing->fd, repairing->offset, EAGAIN));
        }
      }
    }
  }
  RecordProperty("failed_fcntls", failed);
  std::printf("failed fcntls: %d, runs %d, outcomes other than the rules': %d\n", failed,
              sweep.runs, sweep.differences);
  EXPECT_EQ(sweep.differences, 0) << "of " << sweep.runs << " runs";
  EXPECT_GT(failed, 20);
}

// Whether `out` is whole lines of the dialogue: the first `count` of them.
bool firstLines(const Model& m, const std::string& out, std::size_t& count) {
  std::string prefix;
  for (count = 0; count <= m.echoes.size(); ++count) {
    if (prefix == out) return true;
    if (count < m.echoes.size()) prefix += m.echoes[count];
  }
  return false;
}

// A number that the program that refuses allocations noted on descriptor 3
// after `what`, or -1.
long noted(const std::string& notes, const std::string& what) {
  const std::size_t at = notes.rfind(what + " ");
  if (at == std::string::npos) return -1;
  return std::stol(notes.substr(at + what.size() + 1));
}

TEST(Allocations, EveryAllocation) {
  // The program's own entry with each allocation refused in turn. Every one
  // of them is needed, and the stop comes at once: standard error receives
  // "out of memory\n" alone, the status is 1, and standard output holds
  // exactly the lines of the dialogue written before the refusal and nothing
  // after it. How many bytes those are, the refusing allocator notes at the
  // refusal; what they must be comes from the rules (the model's first lines
  // of that length), never from what the program wrote.
  Sweep sweep;
  int failed = 0;
  for (const Script& script : kScripts) {
    const Model m = model(script);
    const std::string all = m.out();
    Plan plan;
    plan.input = m.input;
    plan.traced = false;
    const Outcome first = runTraced(WATTCOST_FAILING_NEW, plan);
    sweep.expect(std::string(script.name) + ", nothing refused", first, normal(m));
    const long allocations = noted(first.notes, "allocations");
    ASSERT_GT(allocations, 5) << script.name << ": " << first.notes;
    std::size_t before = 0;
    for (long n = 1; n <= allocations; ++n) {
      plan.environment = {"WATTCOST_FAIL_ALLOCATION=" + std::to_string(n)};
      const Outcome o = runTraced(WATTCOST_FAILING_NEW, plan);
      ++failed;
      const std::string what = std::string(script.name) + ", allocation " + std::to_string(n);
      EXPECT_EQ(noted(o.notes, "refused"), n) << what << ": " << o.notes;
      const long written = noted(o.notes, "output before it");
      ASSERT_GE(written, 0) << what << ": " << o.notes;
      ASSERT_LE(static_cast<std::size_t>(written), all.size()) << what;
      const std::string wanted = all.substr(0, static_cast<std::size_t>(written));
      std::size_t lines = 0;
      EXPECT_TRUE(firstLines(m, wanted, lines))
          << what << ": the refusal came after " << written << " bytes, inside a line";
      EXPECT_GE(lines, before) << what;
      before = lines;
      sweep.expect(what, o, {wanted, expected::kOutOfMemory, 1});
    }
  }
  RecordProperty("failed_allocations", failed);
  std::printf("failed allocations: %d, runs %d, outcomes other than the rules': %d\n", failed,
              sweep.runs, sweep.differences);
  EXPECT_EQ(sweep.differences, 0) << "of " << sweep.runs << " runs";
  EXPECT_GT(failed, 10);
}

}  // namespace
}  // namespace faults
