// Micro-benchmarks of the console code against the standard library doing
// the same work: the parsers, the renderers, the line reader and the echo.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/dollars.h"
#include "console/strutils.h"
#include "console/syncio.h"

namespace {

const std::vector<std::string> kTypicalDecimals = {"0.12", "0.1345", "1500", "24",
                                                   "365",  "-200",   "1e-3"};
const std::vector<std::string> kLongDecimals = {"12345678901234567",     "0.12345678901234567",
                                                "-98765432109876543210", "1.5e300",
                                                "123456789e-30",         "2.2250738585072014e-308"};
const std::vector<std::string> kTypicalWholes = {"1500", "24", "365", "-200", "100", "5", "30"};
const std::vector<std::string> kLongWholes = {"9223372036854775807", "-9223372036854775808",
                                              "1234567890123456789", "-100000000000000000"};

void parseFloatOn(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state) {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(console::parseFloat(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
void strtodOn(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state) {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(std::strtod(t.c_str(), nullptr));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
template <typename Number>
void fromCharsOn(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state) {
    for (const std::string& t : texts) {
      Number value;
      benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
void fromCharsDouble(benchmark::State& state, const std::vector<std::string>& texts) {
  fromCharsOn<double>(state, texts);
}
void fromCharsWhole(benchmark::State& state, const std::vector<std::string>& texts) {
  fromCharsOn<std::int64_t>(state, texts);
}
void parseIntOn(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state) {
    for (const std::string& t : texts)
      benchmark::DoNotOptimize(console::parseInt(t));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

BENCHMARK_CAPTURE(parseFloatOn, typical, kTypicalDecimals);
BENCHMARK_CAPTURE(fromCharsDouble, typical, kTypicalDecimals);
BENCHMARK_CAPTURE(strtodOn, typical, kTypicalDecimals);
BENCHMARK_CAPTURE(parseFloatOn, long, kLongDecimals);
BENCHMARK_CAPTURE(fromCharsDouble, long, kLongDecimals);
BENCHMARK_CAPTURE(strtodOn, long, kLongDecimals);
BENCHMARK_CAPTURE(parseIntOn, typical, kTypicalWholes);
BENCHMARK_CAPTURE(fromCharsWhole, typical, kTypicalWholes);
BENCHMARK_CAPTURE(parseIntOn, long, kLongWholes);
BENCHMARK_CAPTURE(fromCharsWhole, long, kLongWholes);

const std::vector<std::int64_t> kWholes = {1500, 24, 365, -200, 100, 5, 30, 9223372036854775807};
const std::vector<double> kDoubles = {1.8, 18.76, 105.12, 0.07000000000000001, -1.2, 0.0, 1e300};

void toTextWhole(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::int64_t v : kWholes)
      benchmark::DoNotOptimize(console::toText(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWholes.size()));
}
// The same result as toText: a new std::string holding the digits.
void toCharsWhole(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::int64_t v : kWholes) {
      char buffer[24];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
      benchmark::DoNotOptimize(std::string(buffer, end));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWholes.size()));
}
void toTextDouble(benchmark::State& state) {
  for (auto _ : state) {
    for (const double v : kDoubles)
      benchmark::DoNotOptimize(console::toText(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDoubles.size()));
}
void snprintfDouble(benchmark::State& state) {
  for (auto _ : state) {
    for (const double v : kDoubles) {
      char buffer[65];
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.16g", v));
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDoubles.size()));
}
BENCHMARK(toTextWhole);
BENCHMARK(toCharsWhole);
BENCHMARK(toTextDouble);
BENCHMARK(snprintfDouble);

// A large in-memory stream of short lines, read line by line.
constexpr int kLines = 100000;
const std::string& shortLines() {
  static const std::string bytes = [] {
    std::string s;
    for (int i = 0; i < kLines; ++i)
      s += (i % 3 == 0) ? "0.12\n" : (i % 3 == 1) ? "1500\n" : "no\n";
    return s;
  }();
  return bytes;
}

void readLineStream(benchmark::State& state) {
  std::string bytes = shortLines();
  for (auto _ : state) {
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
    std::string line;
    while (console::readLine(f, line))
      benchmark::DoNotOptimize(line.data());
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
void fgetsStream(benchmark::State& state) {
  std::string bytes = shortLines();
  for (auto _ : state) {
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
    char buffer[80];
    while (std::fgets(buffer, sizeof buffer, f) != nullptr)
      benchmark::DoNotOptimize(buffer);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(readLineStream);
BENCHMARK(fgetsStream);

// One echoed line, to a stream on /dev/null: the complaint of a rejection.
constexpr std::string_view kLine = "\x1b[31m\nWatts must be a whole number.\n\x1b[0m";
void echoLine(benchmark::State& state) {
  std::FILE* devNull = std::freopen("/dev/null", "w", stdout);
  for (auto _ : state)
    console::echoBinSafe({kLine});
  benchmark::DoNotOptimize(devNull);
}
void fwriteLine(benchmark::State& state) {
  std::FILE* devNull = std::freopen("/dev/null", "w", stdout);
  for (auto _ : state) {
    std::fwrite(kLine.data(), kLine.size(), 1, stdout);
    std::fwrite("\n", 1, 1, stdout);
    std::fflush(stdout);
  }
  benchmark::DoNotOptimize(devNull);
}
BENCHMARK(echoLine);
BENCHMARK(fwriteLine);

}  // namespace

BENCHMARK_MAIN();
