// Micro-benchmarks of the console code against the standard library doing
// the same work: the parsers, the renderers, the line reader and the echo.
//
// Each benchmark is a pair, measured in turns: a batch of wattcost's work,
// then a batch of the reference's (the order swapped every iteration), so
// that a change of the machine's pace, which on a shared machine can halve
// it for a while, falls on both. Its counters: "ratio", the median over the
// iterations of the two batches' time ratio, and "wattcost_ns" and
// "reference_ns", the median time of one piece of work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/dollars.h"
#include "console/strutils.h"
#include "console/syncio.h"
#include "platform/platform.h"

namespace {

const std::vector<std::string> kTypicalDecimals = {"0.12", "0.1345", "1500", "24",
                                                   "365",  "-200",   "1e-3"};
const std::vector<std::string> kLongDecimals = {"12345678901234567",     "0.12345678901234567",
                                                "-98765432109876543210", "1.5e300",
                                                "123456789e-30",         "2.2250738585072014e-308"};
const std::vector<std::string> kTypicalWholes = {"1500", "24", "365", "-200", "100", "5", "30"};
const std::vector<std::string> kLongWholes = {"9223372036854775807", "-9223372036854775808",
                                              "1234567890123456789", "-100000000000000000"};
const std::vector<std::int64_t> kWholes = {1500, 24, 365, -200, 100, 5, 30, 9223372036854775807};
const std::vector<double> kDoubles = {1.8, 18.76, 105.12, 0.07000000000000001, -1.2, 0.0, 1e300};

// A batch lasts some microseconds: short enough that the pace seldom changes
// within a pair of batches, long enough for the clock.
constexpr double kBatchSeconds = 20e-6;

template <typename Work>
double timed(Work& work, int batch) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < batch; ++i)
    work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Wattcost, typename Reference>
void paired(benchmark::State& state, Wattcost wattcost, Reference reference) {
  // As many pieces of work a batch as fill kBatchSeconds, from a first try.
  timed(wattcost, 1);
  timed(reference, 1);
  const double once = std::max(timed(wattcost, 1), timed(reference, 1));
  const int batch = std::clamp(static_cast<int>(kBatchSeconds / std::max(once, 1e-9)), 1, 100000);
  std::vector<double> ratios, wattcostTimes, referenceTimes;
  bool wattcostFirst = true;
  for (auto _ : state) {
    double w, r;
    if (wattcostFirst) {
      w = timed(wattcost, batch);
      r = timed(reference, batch);
    } else {
      r = timed(reference, batch);
      w = timed(wattcost, batch);
    }
    wattcostFirst = !wattcostFirst;
    ratios.push_back(w / r);
    wattcostTimes.push_back(w / batch);
    referenceTimes.push_back(r / batch);
  }
  if (ratios.empty()) return;
  state.counters["ratio"] = median(ratios);
  state.counters["wattcost_ns"] = median(wattcostTimes) * 1e9;
  state.counters["reference_ns"] = median(referenceTimes) * 1e9;
}

// The pieces of work: each goes once over its texts or numbers.
auto parseFloatOn(const std::vector<std::string>& texts) {
  return [&texts] {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(console::parseFloat(t));
  };
}
auto parseIntOn(const std::vector<std::string>& texts) {
  return [&texts] {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(console::parseInt(t));
  };
}
auto strtodOn(const std::vector<std::string>& texts) {
  return [&texts] {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(std::strtod(t.c_str(), nullptr));
  };
}
template <typename Number>
auto fromCharsOn(const std::vector<std::string>& texts) {
  return [&texts] {
    for (const std::string& t : texts) {
      Number value;
      benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
      benchmark::DoNotOptimize(value);
    }
  };
}
void toTextWhole() {
  for (const std::int64_t v : kWholes)
    benchmark::DoNotOptimize(console::toText(v));
}
// The same result as toText: a new std::string holding the digits.
void toCharsWhole() {
  for (const std::int64_t v : kWholes) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    benchmark::DoNotOptimize(std::string(buffer, end));
  }
}
void toTextDouble() {
  for (const double v : kDoubles)
    benchmark::DoNotOptimize(console::toText(v));
}
void snprintfDouble() {
  for (const double v : kDoubles) {
    char buffer[65];
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.16g", v));
    benchmark::DoNotOptimize(buffer);
  }
}

// A large in-memory stream of short lines, read line by line.
constexpr int kLines = 100000;
std::string& shortLines() {
  static std::string bytes = [] {
    std::string s;
    for (int i = 0; i < kLines; ++i)
      s += (i % 3 == 0) ? "0.12\n" : (i % 3 == 1) ? "1500\n" : "no\n";
    return s;
  }();
  return bytes;
}
void readLineStream() {
  std::string& bytes = shortLines();
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
  std::string line;
  while (console::readLine(f, line))
    benchmark::DoNotOptimize(line.data());
  std::fclose(f);
}
void fgetsStream() {
  std::string& bytes = shortLines();
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
  char buffer[80];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr)
    benchmark::DoNotOptimize(buffer);
  std::fclose(f);
}

// One echoed line, to standard output on /dev/null: the complaint of a rejection.
constexpr std::string_view kLine = "\x1b[31m\nWatts must be a whole number.\n\x1b[0m";
void echoLine() {
  console::echoBinSafe({kLine});
}
void fwriteLine() {
  std::fwrite(kLine.data(), kLine.size(), 1, stdout);
  std::fwrite("\n", 1, 1, stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  platform::useDoublePrecision();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The echo writes to standard output: the figures go to --benchmark_out.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  const auto pair = [](const char* name, auto wattcost, auto reference) {
    benchmark::RegisterBenchmark(
        name, [=](benchmark::State& state) { paired(state, wattcost, reference); });
  };
  pair("parseFloat-from_chars/typical", parseFloatOn(kTypicalDecimals),
       fromCharsOn<double>(kTypicalDecimals));
  pair("parseFloat-strtod/typical", parseFloatOn(kTypicalDecimals), strtodOn(kTypicalDecimals));
  pair("parseFloat-from_chars/long", parseFloatOn(kLongDecimals),
       fromCharsOn<double>(kLongDecimals));
  pair("parseFloat-strtod/long", parseFloatOn(kLongDecimals), strtodOn(kLongDecimals));
  pair("parseInt-from_chars/typical", parseIntOn(kTypicalWholes),
       fromCharsOn<std::int64_t>(kTypicalWholes));
  pair("parseInt-from_chars/long", parseIntOn(kLongWholes), fromCharsOn<std::int64_t>(kLongWholes));
  pair("toText-to_chars/whole", toTextWhole, toCharsWhole);
  pair("toText-snprintf/double", toTextDouble, snprintfDouble);
  pair("readLine-fgets/short_lines", readLineStream, fgetsStream);
  pair("echoBinSafe-fwrite/line", echoLine, fwriteLine);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
