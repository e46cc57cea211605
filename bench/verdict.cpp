// The verdict of the benchmarks. ctest measures every pair of programs in
// sets, one after the other (bench/CMakeLists.txt); this reads the figures
// of all the sets and prints each pair's ratio as its spread over the sets
// (min, median, max) beside its target. A target is missed only when the
// whole spread lies beyond it (or beyond its known bound), held only when the
// whole spread lies within it, and undecided otherwise.
//
//   verdict            the tables. Status 0: no target missed (some may be
//                      undecided or within a known bound); 1: a target
//                      missed; 2: figures missing or unreadable.
//   verdict --method   checks that the memory figures tell the floor from
//                      the floor with its 4 MiB ballast: status 0 or 1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Both values come from the build as macros: BENCH_SETS must be an integer constant and
// BENCH_FIGURES a string literal. kSets must not exceed the sets really measured, because readSets
// asks for a file of each number from 1 to kSets and a missing one ends the program.
constexpr int kSets = BENCH_SETS;
constexpr std::string_view kFigures = BENCH_FIGURES;

// The figures of one set of one measurement: "PROGRAM:FIELD" for the
// launcher's lines (PROGRAM the file name), "PAIR:FIELD" for the
// micro-benchmarks.
using Figures = std::map<std::string, double>;

// Ends the program with status 2, so the readers below need no error return and their callers can
// take the figures as complete. Tables already printed still come out, as exit flushes standard
// output.
[[noreturn]] void cannotRun(const std::string& why) {
  std::fprintf(stderr, "verdict: %s\n", why.c_str());
  std::exit(2);
}

// Gives at least one line or does not return. Blank lines are kept as empty strings, which
// readLauncher then rejects and readMicro skips.
std::vector<std::string> readLines(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) cannotRun("no figures in " + path + " (ctest --preset bench measures them)");
  std::vector<std::string> lines;
  std::string line;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
    line += buffer;
    // fgets returns at most 4095 bytes at a time, so a longer line comes in pieces; only a newline
    // at the end shows that the collected line is complete.
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  std::fclose(f);
  // A last line without a newline never met the test in the loop and is added here.
  if (!line.empty()) lines.push_back(line);
  if (lines.empty()) cannotRun("no figures in " + path);
  return lines;
}

// Empty parts are kept: "a,,b" by ',' gives "a", "" and "b", and an empty text gives one empty
// part. So parts[0] exists for every input, which readMicro relies on. Quotes have no meaning here
// and stay in the parts.
std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(by, at);
    parts.emplace_back(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

// Accepts a text only if strtod uses all of it: "12x" stops at the x and is refused. The empty
// text needs its own test, because there *end is '\0' too; isfinite refuses the "inf" and "nan"
// that strtod reads. The second argument only serves the message.
double number(const std::string& text, const std::string& where) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value))
    cannotRun("\"" + text + "\" in " + where + " is not a number");
  return value;
}

// The launcher's lines: the program's path, then its figures, named by fields.
Figures readLauncher(const std::string& path, const std::vector<std::string_view>& fields) {
  Figures figures;
  for (const std::string& line : readLines(path)) {
    std::vector<std::string> words = split(line, ' ');
    // Since split keeps empty parts, a doubled blank or a path with a blank in it changes the
    // count and stops the program here, before figures could be stored under the wrong field.
    if (words.size() != fields.size() + 1) cannotRun("unexpected line in " + path + ": " + line);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole word is kept. A line
    // of /some/dir/floor is stored under "floor:time" and so on; two programs with the same file
    // name in one file would share their keys.
    const std::string program = words[0].substr(words[0].rfind('/') + 1);
    for (std::size_t i = 0; i < fields.size(); ++i)
      figures[program + ":" + std::string(fields[i])] = number(words[i + 1], path);
  }
  return figures;
}

// The order is the order in which bench/measure.c prints its columns: median, mean and paired
// ratio. The names are given by position alone, so a change to that printf must be made here too.
const std::vector<std::string_view> kTimeFields = {"time", "mean", "ratio"};
// Again by position: VmHWM, VmRSS, RssAnon and RssFile from status, then Rss and Anonymous from
// smaps_rollup, as readFigures stores them in bench/measure.c.
const std::vector<std::string_view> kMemoryFields = {"hwm",  "rss",       "anon",
                                                     "file", "smaps-rss", "smaps-anon"};

// Google Benchmark's CSV of the pairs (bench/micro.cpp): of each pair, the
// medians over the repetitions of its counters, as "PAIR:ratio",
// "PAIR:wattcost" and "PAIR:reference" (ns).
Figures readMicro(const std::string& path) {
  Figures figures;
  std::vector<std::string> head;
  // The closing quote belongs to the suffix, because split leaves the quotes of the CSV's names in
  // the cells.
  constexpr std::string_view kMedian = "_median\"";
  for (const std::string& line : readLines(path)) {
    const std::vector<std::string> cells = split(line, ',');
    // Rows before the one whose first cell is the bare word name are skipped, as head is still
    // empty then. The header passes the test of the cell count below but drops out because its
    // name is too short.
    if (cells[0] == "name") head = cells;
    const std::string& name = cells[0];
    if (head.empty() || cells.size() != head.size() || name.size() <= kMedian.size() + 1 ||
        !name.ends_with(kMedian))
      continue;
    // Takes off the opening quote and the suffix of 8 characters: "a/b_median" with its quotes has
    // 12 characters, so 12 - 1 - 8 = 3 are kept from position 1, which is a/b.
    const std::string pair = name.substr(1, name.size() - 1 - kMedian.size());
    for (const auto& [column, key] :
         {std::pair{"\"ratio\"", ":ratio"}, std::pair{"\"wattcost_ns\"", ":wattcost"},
          std::pair{"\"reference_ns\"", ":reference"}}) {
      // The column is looked up by its name, so the order of the counters in the CSV does not
      // matter. The position found in the header is valid in this row because both have the same
      // number of cells.
      const auto found = std::find(head.begin(), head.end(), column);
      if (found == head.end()) cannotRun("no column " + std::string(column) + " in " + path);
      figures[pair + key] = number(cells[found - head.begin()], path);
    }
  }
  // If no row passed the filters the file would otherwise look like a set without figures, and the
  // message would come later and name only a key.
  if (figures.empty()) cannotRun("no medians in " + path);
  return figures;
}

std::string figuresPath(std::string_view name) {
  return std::string(kFigures) + "/" + std::string(name);
}

// Every set of one measurement.
std::vector<Figures> readSets(std::string_view stem, const std::vector<std::string_view>& fields) {
  std::vector<Figures> sets;
  // The files are numbered from 1 and the vector from 0: startup-1.txt becomes sets[0].
  for (int set = 1; set <= kSets; ++set) {
    // An empty list of fields stands for the micro-benchmarks: it selects both the .csv ending
    // here and readMicro below, while a list of fields selects .txt and readLauncher.
    const std::string path = figuresPath(std::string(stem) + "-" + std::to_string(set) +
                                         (fields.empty() ? ".csv" : ".txt"));
    sets.push_back(fields.empty() ? readMicro(path) : readLauncher(path, fields));
  }
  return sets;
}

// A missing figure stops the program with its key in the message. operator[] would instead add a
// 0, which as a ratio would count as a target held.
double at(const Figures& figures, std::string_view key) {
  const auto found = figures.find(std::string(key));
  if (found == figures.end()) cannotRun("no figure " + std::string(key));
  return found->second;
}

// Takes a copy, so sorting leaves the caller's values in the order of the sets. There must be at
// least one value. For 1.2, 1.0, 1.4 and 1.1 the result is (1.1 + 1.2) / 2 = 1.15.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The reasons of the rows without a target, shown by a letter under the table.
const std::map<std::string_view, std::string_view> kNoTarget = {
    {"debian-c",
     "the Debian build links the C++ runtime dynamically, as Debian's policy asks, and loading "
     "that runtime alone takes a program to about twice the C floor's figures: its targets are "
     "against the floor as C++ (the rows so named)"},
    {"floor-cxx",
     "a reference, not wattcost: the floor compiled as C++ with the Debian flags and the C++ "
     "runtime loaded, which bounds the Debian build's figures"},
    {"file",
     "the program's code and libraries as the page cache holds them: the figure follows the "
     "state of the cache, not the program (bench/README)"},
    {"float-long",
     "17 or more digits take the slow path, which builds the conversion text and calls strtod on "
     "it"},
    {"echo",
     "the row is for information; both make the same one write system call a line, which is most "
     "of their time"},
};

// One paired measurement: the program's figure (value) against the
// reference's, their ratio in each set either the launcher's paired ratio
// (ratio) or value / reference. A row with a target may have a known bound:
// a ceiling the method cannot get under on a machine like this one, and why.
struct Row {
  // More than a label: memoryRows drops rows by words in the name, and main compares its beginning
  // to choose which mappings to print. Reword a name only together with those tests.
  std::string_view name;
  std::string_view value;
  std::string_view reference;
  // Empty for the memory rows, since the launcher prints no paired ratio for memory; printTable
  // then divides value by reference.
  std::string_view ratio;
  double target = 0;  // 0: none; the reason is the note's key
  // 0 means no known bound. Otherwise it must lie above the target, as judge tries the target
  // first and the ceiling after it.
  double ceiling = 0;
  // Read in two ways: with target 0 it is a key of kNoTarget, with a ceiling it is the reason
  // itself and is printed as it stands. The views in a row do not own their text, so it must
  // outlive the row, as literals do.
  std::string_view note = {};
};

// The figures stay in the unit they were measured in; scale changes only the two columns of
// figures. The ratios are taken before the division, so a wrong scale would misstate the times but
// not the verdicts.
struct Table {
  std::string_view section;  // names the table in the summary
  std::string title;
  std::string_view unit;
  double scale;  // the figures are divided by it for display
  std::vector<Figures> sets;
  std::vector<Row> rows;
  std::string_view valueHead = "wattcost";
  std::string_view referenceHead = "floor";
};

// Each row gets exactly one mark from judge. kNone rows have no target and are not counted in the
// summary.
enum class Mark { kNone, kHeld, kBound, kUndecided, kMissed };

// One object is passed through all the printTable calls and adds up their marks. main prints it at
// the end and takes the exit status from whether missed is empty.
struct Outcome {
  int held = 0;
  std::vector<std::string> bounded, undecided, missed;
};

// The text is cut after 511 characters. The values go straight to snprintf, so they must be
// numbers or C strings that fit the pattern; a std::string or string_view has to be converted
// first.
std::string format(const char* pattern, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

// Memory is shown in whole KiB; other figures lose their decimal from 100 upwards, so 431.7 us
// becomes 432 and 12.34 us becomes 12.3.
std::string shown(double x, std::string_view unit) {
  return x >= 100 || unit == "KiB" ? format("%.0f", x) : format("%.1f", x);
}

// Prints a note folded to 92 columns, its following lines indented.
void printNote(const std::string& note) {
  std::string_view rest = note;
  bool first = true;
  while (!rest.empty()) {
    // The following lines have 88 columns of text because the 4 blanks of their indent make up the
    // 92.
    const std::size_t width = first ? 92 : 88;
    std::size_t cut = rest.size();
    if (cut > width) {
      // The search starts at position width, one past the last column, so a word that exactly
      // fills the line stays on it. A word longer than the line is cut at width; cut is therefore
      // never 0 and the loop always advances.
      cut = rest.rfind(' ', width);
      if (cut == std::string_view::npos || cut == 0) cut = width;
    }
    std::printf("%s%.*s\n", first ? "" : "    ", static_cast<int>(cut), rest.data());
    rest.remove_prefix(cut);
    // Drops the blank at which the line was cut, which would otherwise deepen the next line's
    // indent.
    while (!rest.empty() && rest.front() == ' ')
      rest.remove_prefix(1);
    first = false;
  }
}

// The order of the tests matters. With target 1.10 and ceiling 1.15, a spread of 1.07 to 1.10 is
// held, 1.08 to 1.14 is within the bound, 1.12 to 1.18 is undecided and 1.16 to 1.20 is missed.
// Without a ceiling, 1.12 to 1.18 is missed, because even its lowest set lies above the target.
Mark judge(const Row& row, double low, double high) {
  if (row.target == 0) return Mark::kNone;
  if (high <= row.target) return Mark::kHeld;
  if (low > (row.ceiling != 0 ? row.ceiling : row.target)) return Mark::kMissed;
  if (row.ceiling != 0 && high <= row.ceiling) return Mark::kBound;
  return Mark::kUndecided;
}

// Prints the table and adds its marks to the outcome; returns the names of
// its missed or undecided rows.
std::vector<std::string> printTable(const Table& table, Outcome& outcome) {
  std::printf("\n%s\n\n", table.title.c_str());
  std::printf("| %-56s | %13s | %13s | %6s | %6s | %6s | %-7s | %-9s |\n", "measure",
              std::string(table.valueHead).c_str(), std::string(table.referenceHead).c_str(), "min",
              "median", "max", "target", "verdict");
  std::printf(
      "|%s|---------------|---------------|--------|--------|--------|---------|-----------|\n",
      std::string(58, '-').c_str());
  // The notes wait until the table is complete, so that they do not break its rows. letters holds
  // the keys of kNoTarget in the order they first appear in this table, so the lettering starts
  // again at a with each table.
  std::vector<std::string> notes, letters, unsettled;
  for (const Row& row : table.rows) {
    std::vector<double> ratios, values, references;
    for (const Figures& set : table.sets) {
      const double value = at(set, row.value), reference = at(set, row.reference);
      // The launcher's ratio is the median of ratios taken round by round, in which drift of the
      // machine cancels out; dividing the two medians would lose that pairing.
      const double ratio = row.ratio.empty() ? value / reference : at(set, row.ratio);
      // Compared as printed, to three decimals.
      ratios.push_back(std::round(ratio * 1000) / 1000);
      values.push_back(value / table.scale);
      references.push_back(reference / table.scale);
    }
    // The extremes are those of the rounded ratios, so a set at 1.1004 counts as 1.100 and holds a
    // target of 1.10, in agreement with the figure the reader sees.
    const double low = *std::min_element(ratios.begin(), ratios.end());
    const double high = *std::max_element(ratios.begin(), ratios.end());
    const Mark mark = judge(row, low, high);
    std::string target, verdict;
    const std::string key = std::string(table.section) + ": " + std::string(row.name);
    const std::string spread = format("%.3f to %.3f", low, high);
    switch (mark) {
      case Mark::kNone: {
        // Rows with the same reason share a letter. For a new reason find returns the end, whose
        // distance from the start is the next free letter: with a and b in use it is 2, which
        // gives c. The letter must be worked out before emplace_back, which may invalidate the
        // iterator.
        const auto found = std::find(letters.begin(), letters.end(), row.note);
        const char letter = static_cast<char>('a' + (found - letters.begin()));
        if (found == letters.end()) {
          letters.emplace_back(row.note);
          // at() throws for an unknown key, so a row with target 0 has to name one of the reasons
          // in kNoTarget.
          notes.push_back(format("(%c) no target: ", letter) + std::string(kNoTarget.at(row.note)) +
                          ".");
        }
        target = format("none %c", letter);
        break;
      }
      case Mark::kHeld:
        verdict = "ok";
        ++outcome.held;
        break;
      case Mark::kBound:
        verdict = "bound";
        outcome.bounded.push_back(key + " (" + spread + ")");
        notes.push_back("bound: " + std::string(row.name) + ": " + std::string(row.note) + ".");
        break;
      case Mark::kUndecided:
        verdict = "undecided";
        outcome.undecided.push_back(key + " (" + spread + ")");
        unsettled.emplace_back(row.name);
        // Names the limit that the spread straddles. A row with a ceiling is undecided only if its
        // highest ratio passes the ceiling, since anything lower would be held or within the
        // bound; a row without one straddles its target.
        notes.push_back(
            "undecided: " + std::string(row.name) + ": " + spread + " over the sets, across " +
            (high > row.ceiling && row.ceiling != 0 ? format("its known bound %.2f", row.ceiling)
                                                    : format("the target %.2f", row.target)) +
            ": these sets do not settle it" +
            (row.ceiling != 0 ? std::string("; the bound: ") + std::string(row.note) : "") + ".");
        break;
      case Mark::kMissed:
        verdict = "MISS";
        outcome.missed.push_back(key + " (" + spread + ")");
        unsettled.emplace_back(row.name);
        // With a ceiling the row is missed only when the lowest set passes that ceiling, so the
        // note quotes the ceiling and its reason rather than the target.
        notes.push_back("MISS: " + std::string(row.name) + ": " + spread + ", every set above " +
                        (row.ceiling != 0
                             ? format("%.2f, more than its known bound explains: ", row.ceiling) +
                                   std::string(row.note)
                             : format("the target %.2f", row.target)) +
                        ".");
        break;
    }
    if (row.target != 0) target = format("<= %.2f", row.target);
    // Each median is taken by itself, so the middle ratio need not be the quotient of the two
    // figures shown. Values of 10, 12 and 20 against 10, 8 and 16 show 12 and 10, but their ratios
    // 1, 1.5 and 1.25 have the median 1.25.
    std::printf("| %-56s | %9s %-3s | %9s %-3s | %6.3f | %6.3f | %6.3f | %-7s | %-9s |\n",
                std::string(row.name).c_str(), shown(median(values), table.unit).c_str(),
                std::string(table.unit).c_str(), shown(median(references), table.unit).c_str(),
                std::string(table.unit).c_str(), low, median(ratios), high, target.c_str(),
                verdict.c_str());
  }
  if (!notes.empty()) std::printf("\n");
  for (const std::string& note : notes)
    printNote(note);
  return unsettled;
}

// The two sources of the memory figures, the counters of status and the
// page-table walk of smaps_rollup, agree to 8 KiB or say by how much not.
void compareSources(const std::vector<Figures>& sets) {
  // Keeps the largest difference over all sets, programs and both pairs of fields, so that at most
  // one note is printed per call.
  double most = 0;
  for (const Figures& set : sets)
    for (const auto& [key, value] : set) {
      const std::size_t colon = key.find(':');
      const std::string program = key.substr(0, colon), field = key.substr(colon + 1);
      // Only the keys from status start a comparison, and each looks up its partner from
      // smaps_rollup in the same set. VmHWM is left out because it is a peak, while smaps_rollup
      // gives the present state.
      if (field == "rss") most = std::max(most, std::fabs(value - at(set, program + ":smaps-rss")));
      if (field == "anon")
        most = std::max(most, std::fabs(value - at(set, program + ":smaps-anon")));
    }
  if (most > 8)
    std::printf("\nnote: VmRSS and RssAnon differ from smaps_rollup by up to %.0f KiB\n", most);
}

// The floor and the floor with its ballast: the memory figures must tell them
// apart by the ballast, or none of them can be trusted.
bool printMethod() {
  const Figures figures = readLauncher(figuresPath("method.txt"), kMemoryFields);
  std::printf("\nMemory method check (median of %d dialogues, KiB, at the last question):\n\n",
              BENCH_MEMORY_RUNS);
  std::printf("| %-28s | %9s | %14s | %10s | %-22s | %-4s |\n", "figure", "floor", "floor + 4 MiB",
              "difference", "expected", "");
  std::printf(
      "|------------------------------|-----------|----------------|------------|------------------"
      "------|------|\n");
  // low and high are the accepted difference in KiB, both included. The last field is only the
  // text shown for them and must be changed along with them.
  struct Check {
    const char* name;
    const char* field;
    long low, high;
    const char* expected;
  };
  // 4 MiB are 4096 KiB and 5 % of that is 204.8, so the limits 3891.2 and 4300.8 round to 3891 and
  // 4301. The ballast is expected in anonymous memory, so the file-backed figure should hardly
  // move.
  constexpr Check kChecks[] = {{"resident (VmHWM)", "hwm", 3891, 4301, "+4096 +-5 %"},
                               {"anonymous (RssAnon)", "anon", 3891, 4301, "+4096 +-5 %"},
                               {"file-backed (RssFile)", "file", -64, 64, "the same, +-64"}};
  bool sound = true;
  for (const Check& check : kChecks) {
    const long floor = std::lround(at(figures, std::string("floor:") + check.field));
    const long ballast = std::lround(at(figures, std::string("floor-4mib:") + check.field));
    const bool ok = ballast - floor >= check.low && ballast - floor <= check.high;
    // One failed check makes the result false for good, but the loop goes on so that the table
    // shows all the figures.
    sound = sound && ok;
    std::printf("| %-28s | %9ld | %14ld | %+10ld | %-22s | %-4s |\n", check.name, floor, ballast,
                ballast - floor, check.expected, ok ? "ok" : "MISS");
  }
  compareSources({figures});
  return sound;
}

// Where the memory of a program lies, mapping by mapping, beside the floor's.
void printMaps(std::string_view name, std::string_view label) {
  // Index 0 of both arrays is the program under test and index 1 the floor. The zeros remain for a
  // mapping that only one of the two has.
  struct Mapping {
    std::string name;
    long resident[2] = {0, 0}, anonymous[2] = {0, 0};
  };
  // A vector searched from the start keeps the order of the files: the program's mappings as the
  // launcher sorted them, largest first, then those that only the floor has.
  std::vector<Mapping> mappings;
  const std::string files[2] = {figuresPath("maps-" + std::string(name) + ".txt"),
                                figuresPath("maps-floor.txt")};
  for (int side = 0; side < 2; ++side)
    for (const std::string& line : readLines(files[side])) {
      const std::vector<std::string> words = split(line, ' ');
      // The figures are taken from the end of the line, because a mapping's name may itself
      // contain blanks; only the first word of the name is used.
      if (words.size() < 3) cannotRun("unexpected line in " + files[side] + ": " + line);
      std::string mapped = words[0].substr(words[0].rfind('/') + 1);
      // The programs' own files have different names; under one common name they share a row and
      // can be compared.
      if (mapped == "wattcost" || mapped == "wattcost-debian" || mapped == "floor")
        mapped = "(the program itself)";
      auto found = std::find_if(mappings.begin(), mappings.end(),
                                [&](const Mapping& m) { return m.name == mapped; });
      // insert returns the place of the new element, which is needed because growing the vector
      // may invalidate the old iterator.
      if (found == mappings.end()) found = mappings.insert(mappings.end(), Mapping{mapped});
      // Adds rather than assigns, since files from different directories can have the same last
      // part and then share a row.
      found->resident[side] += std::lround(number(words[words.size() - 2], files[side]));
      found->anonymous[side] += std::lround(number(words.back(), files[side]));
    }
  std::printf("\nWhere the memory of the %s lies, mapping by mapping, beside the floor's:\n\n",
              std::string(label).c_str());
  std::printf("| %-28s | %12s | %13s | %12s | %13s |\n", "mapping (KiB)", "resident", "of it anon.",
              "floor res.", "floor anon.");
  std::printf(
      "|------------------------------|--------------|---------------|--------------|--------------"
      "-|\n");
  Mapping total{"total"};
  for (const Mapping& m : mappings) {
    std::printf("| %-28s | %12ld | %13ld | %12ld | %13ld |\n", m.name.c_str(), m.resident[0],
                m.anonymous[0], m.resident[1], m.anonymous[1]);
    for (int side = 0; side < 2; ++side) {
      total.resident[side] += m.resident[side];
      total.anonymous[side] += m.anonymous[side];
    }
  }
  std::printf("| %-28s | %12ld | %13ld | %12ld | %13ld |\n", "total", total.resident[0],
              total.anonymous[0], total.resident[1], total.anonymous[1]);
}

std::vector<Row> memoryRows(bool withFile) {
  std::vector<Row> rows = {
      {"release build (static): resident (VmHWM)", "wattcost:hwm", "floor:hwm", "", 1.25},
      {"release build (static): anonymous (RssAnon)", "wattcost:anon", "floor:anon", "", 1.10},
      {"release build (static): file-backed (RssFile)", "wattcost:file", "floor:file", "", 0, 0,
       "file"},
      {"Debian build (dynamic, hardened): resident (VmHWM)", "wattcost-debian:hwm", "floor:hwm", "",
       0, 0, "debian-c"},
      {"Debian build (dynamic, hardened): anonymous (RssAnon)", "wattcost-debian:anon",
       "floor:anon", "", 0, 0, "debian-c"},
      {"Debian build (dynamic, hardened): file-backed (RssFile)", "wattcost-debian:file",
       "floor:file", "", 0, 0, "debian-c"},
      {"bound: floor as C++, Debian flags: resident (VmHWM)", "floor-cxx:hwm", "floor:hwm", "", 0,
       0, "floor-cxx"},
      {"bound: floor as C++, Debian flags: anonymous (RssAnon)", "floor-cxx:anon", "floor:anon", "",
       0, 0, "floor-cxx"},
      {"bound: floor as C++, Debian flags: file-backed (RssFile)", "floor-cxx:file", "floor:file",
       "", 0, 0, "floor-cxx"},
      {"Debian build against the floor as C++: resident", "wattcost-debian:hwm", "floor-cxx:hwm",
       "", 1.25},
      {"Debian build against the floor as C++: anonymous", "wattcost-debian:anon", "floor-cxx:anon",
       "", 1.10},
  };
  if (!withFile)
    std::erase_if(rows, [](const Row& row) {
      // The rows go by their names, and printTable looks up only the rows that are left. The floor
      // as C++ must still be in those figures, as the last two rows compare against it.
      return row.name.find("file-backed") != row.name.npos || row.name.starts_with("bound:");
    });
  return rows;
}

// Known bounds: targets this method cannot meet on a machine like this one.
constexpr std::string_view kRejectionsBound =
    "Debian's flags (-O2 without link-time optimisation, the hardening options) and the dynamic "
    "C++ runtime's "
    "start-up cost it about 0.03 over the release build of the same sources, which holds this "
    "target; the runs "
    "in bench/README gave 1.07 to 1.10";
// This text is a row's note and is printed inside a sentence to which printTable adds the full
// stop, so it ends without one. Its row has the ceiling 1.35, above the 1.22 quoted here.
constexpr std::string_view kParseIntTypicalBound =
    "both take a few ns a text, and the ratio spreads across the target from set to set and from "
    "run to run "
    "(0.69 to 1.22 in the runs in bench/README)";
// The highest ratio quoted, 1.32, lies under the ceiling of 1.35 in the row that uses this text;
// the two should be changed together.
constexpr std::string_view kParseIntLongBound =
    "past 18 digits every step is range-tested, as the rules want the failure at the first digit "
    "past the "
    "bound; the runs in bench/README gave 0.89 to 1.32";
// The ceiling of the row with this note is 2.50, which leaves room above the 2.03 quoted.
constexpr std::string_view kReadLineBound =
    "the reader fills its window with \"\\n\" before each fgets and searches it after: that is how "
    "it tells a "
    "line's own NUL bytes from the end fgets marks, which a bare fgets loop does not do; the runs "
    "in "
    "bench/README gave 1.41 to 2.03";

}  // namespace

int main(int argc, char** argv) {
  // On its own the check answers with status 0 or 1. In the full run below the same failure ends
  // with 2, because 1 there means that a target was missed.
  if (argc == 2 && std::strcmp(argv[1], "--method") == 0) return printMethod() ? 0 : 1;
  if (argc != 1) {
    std::fprintf(stderr, "usage: verdict [--method]\n");
    return 2;
  }
  if (!printMethod())
    cannotRun("the memory figures do not tell the ballast apart; they cannot be trusted");

  const std::string sets = format("%d sets", kSets);
  Outcome outcome;
  // The Debian build against the floor as C++ is a pair of its own, its keys
  // marked "cxx/".
  std::vector<Figures> startup = readSets("startup", kTimeFields);
  // The launcher's ratios are taken against the first program of its list, so a comparison with
  // another reference needs runs of its own rather than another column of the first ones.
  const std::vector<Figures> startupCxx = readSets("startup-cxx", kTimeFields);
  // The prefix keeps the two measurements apart: "wattcost-debian:time" occurs in both and would
  // be overwritten without it. Both vectors have kSets elements, so one index serves both.
  for (int set = 0; set < kSets; ++set)
    for (const auto& [key, value] : startupCxx[set])
      startup[set]["cxx/" + key] = value;
  printTable({"start-up",
              "Start-up and one dialogue, spawn to exit (" + sets +
                  format(" of %d runs", BENCH_STARTUP_RUNS) +
                  " of each program, interleaved; the Debian build against the floor as C++ in "
                  "sets of its own; "
                  "times: median over the sets of each set's median; ratio: each set's median of "
                  "the runs' paired "
                  "ratios; min, median and max over the sets):",
              "us",
              1,
              startup,
              {{"release build (static)", "wattcost:time", "floor:time", "wattcost:ratio", 1.10},
               {"Debian build (dynamic, hardened)", "wattcost-debian:time", "floor:time",
                "wattcost-debian:ratio", 0, 0, "debian-c"},
               {"bound: floor as C++, Debian flags", "floor-cxx:time", "floor:time",
                "floor-cxx:ratio", 0, 0, "floor-cxx"},
               {"Debian build against the floor as C++", "cxx/wattcost-debian:time",
                "cxx/floor-cxx:time", "cxx/wattcost-debian:ratio", 1.10}}},
             outcome);

  const std::vector<Figures> memory = readSets("memory", kMemoryFields);
  // Holds the names of undecided rows as well as missed ones; either is a reason to show where the
  // memory lies.
  std::vector<std::string> memoryMisses =
      printTable({"memory",
                  "Memory of one dialogue, read from the program at its last question (" + sets +
                      format(" of %d runs", BENCH_MEMORY_RUNS) +
                      "; KiB: median over the sets of each set's median; ratio: min, median and "
                      "max over the sets):",
                  "KiB", 1, memory, memoryRows(true)},
                 outcome);
  compareSources(memory);
  const std::vector<Figures> rejectionMemory = readSets("rejection-memory", kMemoryFields);
  const std::vector<std::string> more =
      printTable({"memory after rejections",
                  "Memory after 100,000 rejected answers, at the last question (" + sets +
                      format(" of %d runs", BENCH_REJECTION_MEMORY_RUNS) + "):",
                  "KiB", 1, rejectionMemory, memoryRows(false)},
                 outcome);
  compareSources(rejectionMemory);
  memoryMisses.insert(memoryMisses.end(), more.begin(), more.end());
  // The first of each pair completes the file name, as in maps-release.txt; the second is both the
  // label shown and the beginning of the row names it stands for. The maps files are read only
  // when a row of that build is unsettled.
  for (const auto& [name, label] : {std::pair{"release", "release build (static)"},
                                    std::pair{"debian", "Debian build (dynamic, hardened)"}}) {
    const std::string_view prefix = std::string_view(label);
    if (std::any_of(memoryMisses.begin(), memoryMisses.end(), [&](const std::string& miss) {
          // The rows that begin with the Debian label have no target and so are never unsettled.
          // That build's mappings are printed because of the rows "Debian build against the floor
          // as C++", which the second test finds.
          return miss.starts_with(prefix) ||
                 (std::string_view(name) == "debian" && miss.starts_with("Debian build against"));
        }))
      printMaps(name, label);
  }

  // The launcher gives microseconds, and the scale of 1000 shows them as ms. The second row has
  // the target 1.10 and the ceiling 1.15, so a spread of 1.07 to 1.12 is reported as bound and
  // does not change the exit status.
  printTable({"rejections",
              "100,000 rejected answers, then a dialogue, spawn to exit (" + sets +
                  format(" of %d runs", BENCH_REJECTION_RUNS) +
                  "; times: median over the sets of each set's median; ratio: each set's median of "
                  "the runs' "
                  "paired ratios):",
              "ms",
              1000,
              readSets("rejections", kTimeFields),
              {{"release build (static)", "wattcost:time", "floor:time", "wattcost:ratio", 1.10},
               {"Debian build (dynamic, hardened)", "wattcost-debian:time", "floor:time",
                "wattcost-debian:ratio", 1.10, 1.15, kRejectionsBound}}},
             outcome);

  // The empty list of fields makes readSets take the CSV files. The % in a row's name does no
  // harm, because names are printed as arguments and never used as a pattern. BENCH_MICRO_MIN_TIME
  // has to be a string, as it fills a %s.
  printTable(
      {"micro",
       "Micro-benchmarks (" + sets +
           format(" of %d repetitions of at least %s s, interleaved", BENCH_MICRO_REPETITIONS,
                  BENCH_MICRO_MIN_TIME) +
           "; each pair measured in turns, batch by batch; time of one pass over the texts: median "
           "over the sets of each set's median; ratio: each set's median of the batches' ratios):",
       "ns",
       1,
       readSets("micro", {}),
       {{"parseFloat vs from_chars, typical answers", "parseFloat-from_chars/typical:wattcost",
         "parseFloat-from_chars/typical:reference", "parseFloat-from_chars/typical:ratio", 1.00},
        {"parseFloat vs strtod, typical answers", "parseFloat-strtod/typical:wattcost",
         "parseFloat-strtod/typical:reference", "parseFloat-strtod/typical:ratio", 0.25},
        {"parseFloat vs from_chars, long texts", "parseFloat-from_chars/long:wattcost",
         "parseFloat-from_chars/long:reference", "parseFloat-from_chars/long:ratio", 0, 0,
         "float-long"},
        {"parseFloat vs strtod, long texts", "parseFloat-strtod/long:wattcost",
         "parseFloat-strtod/long:reference", "parseFloat-strtod/long:ratio", 0, 0, "float-long"},
        {"parseInt vs from_chars, typical answers", "parseInt-from_chars/typical:wattcost",
         "parseInt-from_chars/typical:reference", "parseInt-from_chars/typical:ratio", 1.00, 1.35,
         kParseIntTypicalBound},
        {"parseInt vs from_chars, long texts", "parseInt-from_chars/long:wattcost",
         "parseInt-from_chars/long:reference", "parseInt-from_chars/long:ratio", 1.00, 1.35,
         kParseIntLongBound},
        {"$ of whole numbers vs to_chars", "toText-to_chars/whole:wattcost",
         "toText-to_chars/whole:reference", "toText-to_chars/whole:ratio", 1.20},
        {"$ of doubles vs snprintf %.16g", "toText-snprintf/double:wattcost",
         "toText-snprintf/double:reference", "toText-snprintf/double:ratio", 1.10},
        {"readLine vs bare fgets, 100,000 short lines", "readLine-fgets/short_lines:wattcost",
         "readLine-fgets/short_lines:reference", "readLine-fgets/short_lines:ratio", 1.20, 2.50,
         kReadLineBound},
        {"echoBinSafe vs fwrite + fflush", "echoBinSafe-fwrite/line:wattcost",
         "echoBinSafe-fwrite/line:reference", "echoBinSafe-fwrite/line:ratio", 0, 0, "echo"}},
       "wattcost",
       "reference"},
      outcome);

  // The load is only shown as a hint to how busy the machine was and has no part in the verdict.
  // It stays at zeros if the file cannot be opened, and goes back to zeros if fewer than three
  // numbers are read.
  double load[3] = {0, 0, 0};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
      load[0] = load[1] = load[2] = 0;
    std::fclose(f);
  }
  std::printf("\nload average at the end: %.2f, %.2f, %.2f (1, 5, 15 minutes) on %ld CPUs\n",
              load[0], load[1], load[2], sysconf(_SC_NPROCESSORS_ONLN));
  // The four counts add up to the number of rows with a target, over all the tables.
  std::printf("verdict: %d targets held, %zu within a known bound, %zu undecided, %zu missed\n",
              outcome.held, outcome.bounded.size(), outcome.undecided.size(),
              outcome.missed.size());
  for (const std::string& key : outcome.missed)
    std::printf("  MISS %s\n", key.c_str());
  for (const std::string& key : outcome.undecided)
    std::printf("  undecided %s\n", key.c_str());
  for (const std::string& key : outcome.bounded)
    std::printf("  bound %s\n", key.c_str());
  // Undecided and bounded rows leave the status at 0, so a caller that needs a firm answer has to
  // read the summary too.
  return outcome.missed.empty() ? 0 : 1;
}
