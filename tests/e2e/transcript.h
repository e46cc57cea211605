// What the dialogue must write and how it must end, worked out from the rules
// alone: the lines that its reads give, as the reader's rule gives them
// (tests/oracle/lines.h), each answer accepted or rejected by the grammars'
// tables (tests/oracle/grammar.h), a question asked again after each
// rejection, and the end: the result line after four accepted answers, the
// overflow report when watts times hours does not fit in 64 bits, the report
// of a failed read, or that of the end of input. The cost itself is left to
// the tests of the cost: after four accepted answers the output must hold the
// result line up to its "$", then the cost and the line's end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/expected.h"
#include "tests/oracle/grammar.h"

namespace expected {

struct Transcript {
  std::string out;           // all of standard output; with costFollows, up to the cost
  bool costFollows = false;  // the result line's cost, one line, comes after `out`
  std::string err;
  int status = 0;

  // Whether `got` is this standard output.
  bool sameOutput(const std::string& got) const {
    if (!costFollows) return got == out;
    if (got.compare(0, out.size(), out) != 0) return false;
    const std::string cost = got.substr(out.size());
    return cost.size() > 2 && cost.find('\n') == cost.size() - 2 && cost.back() == '\n';
  }
};

// `results` as oracle::linesAsAReaderSeesThem gives them: lines, and failed reads as
// "(IOError " + message + ")".
inline Transcript transcript(const std::vector<std::string>& results) {
  const std::string questions[] = {kWatts, kHours, kDays, kRate};
  const std::string complaints[] = {wholeComplaint("Watts"), wholeComplaint("Hours"),
                                    wholeComplaint("Days"), decimalComplaint("Electrical Rate")};
  const std::string failedRead = "(IOError ";
  Transcript t{kOpening, false, kEofReport, 1};
  std::int64_t answers[3] = {0, 0, 0};
  std::size_t question = 0;
  for (const std::string& result : results) {
    if (result.compare(0, failedRead.size(), failedRead) == 0 && result.back() == ')') {
      t.err = "syncio(155)              raiseEIO\nError: unhandled exception: " +
              result.substr(failedRead.size(), result.size() - failedRead.size() - 1) +
              " [IOError]\n";
      return t;
    }
    const oracle::grammar::Whole whole = oracle::grammar::whole(result);
    const bool accepted = question < 3 ? whole.accepted : oracle::grammar::decimal(result).accepted;
    if (!accepted) {
      t.out += complaints[question] + questions[question];
      continue;
    }
    if (question < 3) answers[question] = whole.value;
    if (++question < 4) {
      t.out += questions[question];
      continue;
    }
    std::int64_t product = 0;
    if (__builtin_mul_overflow(answers[0], answers[1], &product)) {
      t.err = kOverflowReport;
      return t;
    }
    t.out += "\n" + std::to_string(answers[0]) + " watts, used " + std::to_string(answers[1]) +
             " hours a day, for " + std::to_string(answers[2]) + " days = $";
    t.costFollows = true;
    t.err = "";
    t.status = 0;
    return t;
  }
  return t;
}

}  // namespace expected
