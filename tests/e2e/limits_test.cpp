// The program at the limits of memory and input, as users meet them: an
// address-space limit that runs out at any point, input that never ends a
// line or is garbage, and memory that stays bounded however many answers are
// rejected. (Output that goes nowhere is in stream_test.cpp; every call and
// allocation failed on purpose is in tests/faults.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "e2e/expected.h"
#include "support/process.h"
#include "support/sweeps.h"

namespace {

using testing_support::Chunk;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::RunResult;

constexpr rlim_t kKiB = 1024;

// Long answers that make the program allocate at every step: a rejected
// line, watts with leading zeros, a rate with many digits (converted through
// a buffer of its own), each `mib` MiB long.
RunOptions longAnswers(std::size_t mib) {
  RunOptions o;
  const std::size_t n = mib << 20;
  o.input = {{"x", n}, {"\n"}, {"0", n}, {"100\n5\n30\n0.12"}, {"0", n}, {"\n"}};
  return o;
}

TEST(Limits, OutOfMemoryAtEveryPoint) {
  if (testing_support::underSanitizer()) GTEST_SKIP() << "the sanitizer reserves address space";
  if (const std::string fault = testing_support::emulatorMemoryLimitFault(); !fault.empty()) {
    GTEST_SKIP() << fault;
  }
  // qemu-user keeps 32 MiB of the address space it gives the program free
  // for the heap until the program starts, so that at the first limit at
  // which it starts, answers of 1 MiB already fit: there the answers are of
  // 16 MiB, and the limit grows by 2 MiB a step (each run is slow there).
  // A build that draws one case in d of each sweep takes steps d times as
  // long.
  const bool emulated = testing_support::underEmulator();
  const rlim_t step = (emulated ? 2048 * kKiB : 64 * kKiB) * testing_support::kSweepDivisor;
  const std::string normal = expected::kOpening + expected::wholeComplaint("Watts") +
                             expected::kWatts + expected::kHours + expected::kDays +
                             expected::kRate + expected::result("100", "5", "30", "1.8");
  RunOptions o = longAnswers(emulated ? 16 : 1);
  ASSERT_EQ(run(o).out, normal);

  // Below some limit the program cannot even start (the kernel or the
  // dynamic loader gives up); from the first limit at which it starts, every
  // outcome is the complete output or the out-of-memory stop, up to a limit
  // at which the dialogue completes.
  rlim_t limit = step;
  for (;; limit += step) {
    ASSERT_LT(limit, 64 * 1024 * kKiB) << "never started";
    o.addressSpace = limit;
    if (!run(o).neverStarted()) break;
  }
  const rlim_t first = limit;
  int stops = 0;
  for (;; limit += step) {
    ASSERT_LT(limit, 256 * 1024 * kKiB) << "never completed";
    o.addressSpace = limit;
    const RunResult r = run(o);
    if (r.exited(0)) {
      EXPECT_EQ(r.out, normal);
      EXPECT_EQ(r.err, "");
      break;
    }
    ++stops;
    ASSERT_TRUE(r.exited(1)) << "at " << limit / kKiB << " KiB: " << r.describe();
    ASSERT_EQ(r.err, expected::kOutOfMemory) << "at " << limit / kKiB << " KiB";
    ASSERT_EQ(normal.compare(0, r.out.size(), r.out), 0) << "at " << limit / kKiB << " KiB";
  }
  std::printf(
      "limits from %lu KiB in steps of %lu KiB (one in %zu of the full sweep's): %d stops, "
      "complete at %lu KiB\n",
      static_cast<unsigned long>(first / kKiB), static_cast<unsigned long>(step / kKiB),
      testing_support::kSweepDivisor, stops, static_cast<unsigned long>(limit / kKiB));
  EXPECT_GT(stops, 0);

  // A whole number typed as the first answer that is twice as long as all
  // the memory of the limit at which the dialogue completed: the stop comes
  // while it is read, after the opening and before anything else.
  RunOptions tooLong;
  tooLong.input = {{std::string(1 << 20, '5'), 2 * (limit >> 20) + 1}, {"\n5\n30\n0.12\n"}};
  tooLong.addressSpace = limit;
  const RunResult r = run(tooLong);
  EXPECT_EQ(r.out, expected::kOpening);
  EXPECT_EQ(r.err, expected::kOutOfMemory);
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

TEST(Limits, InputThatNeverEndsALine) {
  if (testing_support::underSanitizer()) GTEST_SKIP() << "the sanitizer reserves address space";
  if (const std::string fault = testing_support::emulatorMemoryLimitFault(); !fault.empty()) {
    GTEST_SKIP() << fault;
  }
  RunOptions o;
  o.stdinPath = "/dev/zero";  // NUL bytes without end
  o.addressSpace = 64 * 1024 * kKiB;
  const RunResult r = run(o);
  EXPECT_EQ(r.out, expected::kOpening);
  EXPECT_EQ(r.err, expected::kOutOfMemory);
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

// A line longer than a 32-bit program's allocator gives a text: the text's
// growth asks for more than PTRDIFF_MAX (2^31 - 1) bytes, which the
// allocator refuses itself, without asking operator new. That refusal is the
// out-of-memory stop like any other, with and without a line end.
TEST(Limits, ALineLongerThanTheAllocatorGives) {
  if (sizeof(void*) > 4)
    GTEST_SKIP() << "a 64-bit program's allocator refuses only requests above 2^63 - 1 bytes, "
                    "more than any input can make it ask for (the 32-bit builds run this: i386, "
                    "armel, armhf)";
  const std::string mib(std::size_t(1) << 20, 'x');
  const struct {
    const char* name;
    const char* key;  // of its peak of resident memory, in the JUnit file
    std::vector<Chunk> input;
  } cases[] = {
      {"2^31 bytes, a line end, then answers",
       "peak_rss_kib_line_end",
       {{mib, 2048}, {"\n100\n5\n30\n0.12\n"}}},
      {"2^31 bytes and no line end", "peak_rss_kib_no_line_end", {{mib, 2048}}},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.input = c.input;
    const RunResult r = run(o);
    EXPECT_EQ(r.out, expected::kOpening) << c.name;
    EXPECT_EQ(r.err, expected::kOutOfMemory) << c.name;
    EXPECT_TRUE(r.exited(1)) << c.name << ": " << r.describe();
    RecordProperty(c.key, std::to_string(r.maxRssKiB));
  }
}

// What the C++ library refuses before it asks operator new, wherever in the
// program it happens, is the out-of-memory stop too: a program linked as
// wattcost is, with its start-up (e2e/uncaught.cpp), lets the library's
// exception escape with no handler. Nothing is unwound on the way (the
// program's witness writes nothing).
TEST(Limits, RefusalsOfTheCxxLibraryAreTheOutOfMemoryStop) {
  const struct {
    const char* argument;
    const char* what;
  } cases[] = {
      {"allocator", "a text of max_size() bytes: the allocator's own std::bad_alloc"},
      {"length", "a text grown past max_size(): std::length_error"},
  };
  for (const auto& c : cases) {
    RunOptions o;
    o.program = testing_support::uncaughtProgram();
    o.argument = c.argument;
    const RunResult r = run(o);
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err, expected::kOutOfMemory) << c.what;
    EXPECT_TRUE(r.exited(1)) << c.what << ": " << r.describe();
  }
}

TEST(Limits, BinaryGarbageIsRejectedLineByLine) {
  std::mt19937 random(20261222);
  std::string garbage;
  int lines = 0;
  for (int i = 0; i < 200000; ++i) {
    auto byte = static_cast<char>(random() & 0xff);
    if (byte >= '0' && byte <= '9') byte = static_cast<char>(byte + 0x80);  // no line is a number
    garbage += byte;
    if (byte == '\n') ++lines;
  }
  if (garbage.back() != '\n') ++lines;  // the last line has no line end
  RunOptions o;
  o.input = {{garbage}};
  const RunResult r = run(o);
  std::string wanted = expected::kOpening;
  for (int i = 0; i < lines; ++i)
    wanted += expected::wholeComplaint("Watts") + expected::kWatts;
  EXPECT_EQ(r.out, wanted);
  EXPECT_EQ(r.err, expected::kEofReport);
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

// Memory does not grow with the number of rejected answers, and a long line
// costs a small multiple of its size.
TEST(MemoryBounds, RejectionsAndLongLines) {
  if (testing_support::windowsProgram())
    GTEST_SKIP()
        << "POSIX: the kernel's count of the program's resident memory (under wine it is wine's)";
  if (testing_support::underSanitizer()) GTEST_SKIP() << "the sanitizer keeps freed memory";
  const auto peakWith = [](std::vector<Chunk> input) {
    RunOptions o;
    o.input = std::move(input);
    o.input.push_back({"100\n5\n30\n0.12\n"});
    o.keepOutput = 0;
    const RunResult r = run(o);
    EXPECT_TRUE(r.exited(0)) << r.describe();
    return r.maxRssKiB;
  };
  const long few = peakWith({{"no\n", 10}});
  const long many = peakWith({{"no\n", 1'000'000}});
  EXPECT_LE(many, few + 1024) << "10 rejections: " << few << " KiB, 1000000: " << many << " KiB";

  constexpr long kLine = 64 * 1024;  // KiB
  const long longLine = peakWith({{std::string(1 << 20, 'x'), 64}, {"\n"}});
  RecordProperty("peak_rss_kib_10_rejections", std::to_string(few));
  RecordProperty("peak_rss_kib_1000000_rejections", std::to_string(many));
  RecordProperty("peak_rss_kib_64mib_line", std::to_string(longLine));
  EXPECT_LT(longLine - few, 3 * kLine) << "baseline " << few << " KiB, 64 MiB line " << longLine;
}

}  // namespace
