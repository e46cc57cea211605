// The dialogues that the fault sweeps run, and what the rules make of them:
// the lines the program echoes, in order, and which of them come before each
// line of input is read. Which answers are rejected is written down with the
// script, from the grammars of whole and decimal numbers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "e2e/expected.h"

namespace faults {

// One line of input, its line end (if any) included, and whether the
// question it answers accepts it.
struct Answer {
  std::string bytes;
  bool accepted;
};

struct Script {
  const char* name;
  std::vector<Answer> answers;
  // The result line's pieces after four accepted answers; the script ends
  // early (end of input) when fewer are accepted.
  std::string watts, hours, days, cost;
};

// Rejections at three of the questions, long lines (leading zeros of the
// watts; a rate whose value changes with any byte lost, converted through a
// buffer of its own), a line ended by "\r\n", and a last line without line
// end.
inline Script completing() {
  return {"completing",
          {{"abc\n", false},
           {std::string(300, '0') + "100\n", true},
           {"5\r\n", true},
           {"1.5\n", false},
           {"30\n", true},
           {"rate\n", false},
           {"0." + std::string(500, '0') + "12e500", true}},
          "100",
          "5",
          "30",
          "1.8"};
}

// The same without its last line: the input ends while the rate is asked
// again.
inline Script endingEarly() {
  Script s = completing();
  s.name = "input ends";
  s.answers.pop_back();
  return s;
}

// What the rules make of a script when nothing fails.
struct Model {
  std::string input;
  std::vector<std::string> echoes;        // every line written, in order, each with its "\n"
  std::vector<std::size_t> echoesBefore;  // per answer: echoes written before it is read
  std::size_t echoesAtEnd = 0;            // echoes written before the input runs out
  bool completes = false;
  std::vector<std::size_t> lineStart;  // per answer: its first byte in the input

  std::string out() const {
    std::string all;
    for (const std::string& e : echoes)
      all += e;
    return all;
  }
  // Everything written before answer `answer` is read (answers.size(): before
  // the read that finds the input's end).
  std::string outBefore(std::size_t answer) const {
    const std::size_t n = answer < echoesBefore.size() ? echoesBefore[answer] : echoesAtEnd;
    std::string all;
    for (std::size_t i = 0; i < n; ++i)
      all += echoes[i];
    return all;
  }
  // The answer being read when the input is read at `offset`: the one that
  // holds that byte, or at the input's end the last one when it has no line
  // end (its read looks for one), else the next one, past the last.
  std::size_t answerAt(std::size_t offset) const {
    std::size_t answer = 0;
    while (answer + 1 < lineStart.size() && lineStart[answer + 1] <= offset)
      ++answer;
    if (offset >= input.size() && !input.empty() && input.back() == '\n') return lineStart.size();
    return answer;
  }
  // The echo that holds byte `offset` of the whole output.
  std::size_t echoAt(std::size_t offset) const {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < echoes.size(); ++i) {
      if (offset < begin + echoes[i].size()) return i;
      begin += echoes[i].size();
    }
    return echoes.size();
  }
  // Where echo `echo` ends in the whole output.
  std::size_t echoEnd(std::size_t echo) const {
    std::size_t end = 0;
    for (std::size_t i = 0; i <= echo && i < echoes.size(); ++i)
      end += echoes[i].size();
    return end;
  }
};

inline Model model(const Script& script) {
  struct Question {
    std::string echo;
    std::string complaint;
  };
  const Question questions[] = {
      {expected::kWatts, expected::wholeComplaint("Watts")},
      {expected::kHours, expected::wholeComplaint("Hours")},
      {expected::kDays, expected::wholeComplaint("Days")},
      {expected::kRate, expected::decimalComplaint("Electrical Rate")},
  };
  Model m;
  m.echoes = {expected::kBanner, expected::kWatts, expected::kHint};
  std::size_t question = 0;
  for (const Answer& a : script.answers) {
    m.lineStart.push_back(m.input.size());
    m.input += a.bytes;
    m.echoesBefore.push_back(m.echoes.size());
    if (!a.accepted) {
      m.echoes.push_back(questions[question].complaint);
      m.echoes.push_back(questions[question].echo);
    } else if (++question < 4) {
      m.echoes.push_back(questions[question].echo);
    } else {
      m.echoes.push_back(expected::result(script.watts, script.hours, script.days, script.cost));
      m.completes = true;
      break;
    }
  }
  m.echoesAtEnd = m.echoes.size();
  return m;
}

// The report of a failed read with errno `error`, whose text is the C
// library's description of it.
inline std::string readErrorReport(int error, const std::string& text) {
  return "syncio(155)              raiseEIO\n"
         "Error: unhandled exception: errno: " +
         std::to_string(error) + " `" + text + "` [IOError]\n";
}

inline std::string writeErrorLine(const std::string& text) {
  return "wattcost: write error: " + text + "\n";
}

}  // namespace faults
