// The console's conversions and line reader against the standard functions
// that do the same work. Each pair is two benchmarks of one set, "OURS/SET"
// and "REFERENCE/SET"; Google Benchmark repeats and interleaves them, and the
// verdict pairs their repetitions. Every benchmark goes over all the texts
// (or numbers) of its set once per iteration; the counter "items" says how
// many that is.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/dollars.h"
#include "console/strutils.h"
#include "console/syncio.h"
#include "platform/platform.h"

namespace {

// Rates as users type them.
const std::vector<std::string> kRates = {"0.12", "0.1345", "0.08", "0.2999",
                                         "1.5",  "0.07",   "12",   "0.115"};
// Seventeen significant digits: the shortest text of some doubles.
const std::vector<std::string> kDigits17 = {
    "0.12345678901234567", "12345678901234567",      "3.1415926535897932",     "2.7182818284590452",
    "0.30000000000000004", "1.7976931348623157e308", "2.2250738585072014e-308"};
// Eight hundred significant digits: a pasted long number.
std::vector<std::string> digits800() {
  std::vector<std::string> texts;
  std::uint32_t seed = 12345;
  for (const std::string_view head : {"0.", "1.", "9.", "0.000"}) {
    std::string text(head);
    for (int i = 0; i < 800; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += static_cast<char>('1' + (seed >> 16) % 9);
    }
    texts.push_back(text);
  }
  return texts;
}
const std::vector<std::string> kDigits800 = digits800();
// Whole answers: watts, hours, days.
const std::vector<std::string> kWholes = {"1500", "24", "365", "-200", "100", "5", "30", "60"};
// Numbers as the result line shows them.
const std::vector<double> kDoubles = {1.8,  18.76, 105.12, 0.07000000000000001,
                                      0.12, 1e16,  -1.2,   360.0};
const std::vector<std::int64_t> kIntegers = {100, 5, 30, 1500, -200, 24, 9223372036854775807};

template <typename Items, typename Work>
void each(benchmark::State& state, const Items& items, Work work) {
  for (auto _ : state)
    for (const auto& item : items)
      work(item);
  state.counters["items"] = static_cast<double>(items.size());
}

void parseFloatOn(benchmark::State& state, const std::vector<std::string>* texts) {
  each(state, *texts,
       [](const std::string& t) { benchmark::DoNotOptimize(console::parseFloat(t)); });
}
void fromCharsFloatOn(benchmark::State& state, const std::vector<std::string>* texts) {
  each(state, *texts, [](const std::string& t) {
    double value;
    benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
    benchmark::DoNotOptimize(value);
  });
}
void parseIntOn(benchmark::State& state) {
  each(state, kWholes,
       [](const std::string& t) { benchmark::DoNotOptimize(console::parseInt(t)); });
}
void fromCharsIntOn(benchmark::State& state) {
  each(state, kWholes, [](const std::string& t) {
    std::int64_t value;
    benchmark::DoNotOptimize(std::from_chars(t.data(), t.data() + t.size(), value));
    benchmark::DoNotOptimize(value);
  });
}

// The references give what toText gives: a new std::string of the text.
void toTextDouble(benchmark::State& state) {
  each(state, kDoubles, [](double v) { benchmark::DoNotOptimize(console::toText(v)); });
}
void toCharsDouble(benchmark::State& state) {
  each(state, kDoubles, [](double v) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 16);
    benchmark::DoNotOptimize(std::string(buffer, end.ptr));
  });
}
void snprintfDouble(benchmark::State& state) {
  each(state, kDoubles, [](double v) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.16g", v);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(n)));
  });
}
void toTextWhole(benchmark::State& state) {
  each(state, kIntegers, [](std::int64_t v) { benchmark::DoNotOptimize(console::toText(v)); });
}
void toCharsWhole(benchmark::State& state) {
  each(state, kIntegers, [](std::int64_t v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v);
    benchmark::DoNotOptimize(std::string(buffer, end.ptr));
  });
}

// Short lines from memory, read one by one: the reader's own work, without
// the system's.
constexpr int kLines = 10000;
std::string& shortLines() {
  static std::string bytes = [] {
    std::string s;
    for (int i = 0; i < kLines; ++i)
      s += (i % 3 == 0) ? "0.12\n" : (i % 3 == 1) ? "1500\n" : "no\n";
    return s;
  }();
  return bytes;
}
template <typename Read>
void linesBy(benchmark::State& state, Read read) {
  std::string& bytes = shortLines();
  for (auto _ : state) {
    std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
    read(f);
    std::fclose(f);
  }
  state.counters["items"] = kLines;
}
void readLineLines(benchmark::State& state) {
  linesBy(state, [](std::FILE* f) {
    std::string line;
    while (console::readLine(f, line))
      benchmark::DoNotOptimize(line.data());
  });
}
void fgetsLines(benchmark::State& state) {
  linesBy(state, [](std::FILE* f) {
    char buffer[80];
    while (std::fgets(buffer, sizeof buffer, f) != nullptr)
      benchmark::DoNotOptimize(buffer);
  });
}

}  // namespace

int main(int argc, char** argv) {
  platform::useDoublePrecision();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Names "WHAT/SET": the verdict pairs the program's with the reference's.
  benchmark::RegisterBenchmark("parseFloat/rates", parseFloatOn, &kRates);
  benchmark::RegisterBenchmark("from_chars/rates", fromCharsFloatOn, &kRates);
  benchmark::RegisterBenchmark("parseFloat/digits17", parseFloatOn, &kDigits17);
  benchmark::RegisterBenchmark("from_chars/digits17", fromCharsFloatOn, &kDigits17);
  benchmark::RegisterBenchmark("parseFloat/digits800", parseFloatOn, &kDigits800);
  benchmark::RegisterBenchmark("from_chars/digits800", fromCharsFloatOn, &kDigits800);
  benchmark::RegisterBenchmark("parseInt/wholes", parseIntOn);
  benchmark::RegisterBenchmark("from_chars/wholes", fromCharsIntOn);
  benchmark::RegisterBenchmark("toText/doubles", toTextDouble);
  benchmark::RegisterBenchmark("to_chars/doubles", toCharsDouble);
  benchmark::RegisterBenchmark("snprintf/doubles", snprintfDouble);
  benchmark::RegisterBenchmark("toText/integers", toTextWhole);
  benchmark::RegisterBenchmark("to_chars/integers", toCharsWhole);
  benchmark::RegisterBenchmark("readLine/lines", readLineLines);
  benchmark::RegisterBenchmark("fgets/lines", fgetsLines);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
