#include "calculator/dialogue.h"

#include <cstdio>

#include "calculator/cost.h"
#include "calculator/termstyle.h"
#include "console/dollars.h"
#include "console/strutils.h"
#include "console/syncio.h"
#include "failure/error.h"

namespace calculator {

namespace {

constexpr std::string_view kBanner =
    "\n**** Whole numbers required for all inputs except electrical rate, which accepts a "
    "float/decimal number. ***\n";
constexpr std::string_view kHint =
    "Hint: You can enter the total watts used by a device, or enter the difference in watts "
    "between two devices, to see how much more a second device will cost.\n";
constexpr std::string_view kQuestionWatts = "Watts?\n";
constexpr std::string_view kQuestionHours = "\nNumber of hours of usage per day?\n";
constexpr std::string_view kQuestionDays = "\nNumber of days of usage?\n";
constexpr std::string_view kQuestionRate = "\nElectrical rate per kilowatt hour?\n";
constexpr std::string_view kWholeTail = " must be a whole number.\n";
constexpr std::string_view kDecimalTail = " must be a float/decimal number.\n";

// The dialogue state: each number is written once, in this order.
struct Dialogue {
  std::string_view prompt;
  std::int64_t watts = 0;
  std::int64_t hours = 0;
  std::int64_t days = 0;
  double kwRate = 0.0;
  Cost cost;  // watthrsPerDay, kwh, kwhUsage, energyCost, roundedEnergyCost
};

// Hot: a flood of rejected answers runs this loop without end. GCC takes what
// main runs once for cold and, at link time, leaves the text's and the
// writer's functions in the read and the echo of syncio.h as calls, at every
// rejected answer (bench/README.md counts what they cost).
template <typename Number, Number (*parse)(std::string_view)>
[[gnu::hot]] Number validatedInput(std::string answer, std::string_view question,
                                   std::string_view fieldName, std::string_view tail) {
  // The same two lines at every rejection: built at the first.
  console::EchoLine complaint;
  console::EchoLine again;
  std::FILE* const input = stdin;  // loaded once, not at every read
  for (;;) {
    const Number value = parse(answer);
    if (!failure::propagating()) return value;
    if (!failure::take(failure::Kind::ValueError)) return Number{};
    if (complaint.bytes.empty()) {
      complaint = console::makeLine({red({"\n", fieldName, tail})});
      again = console::makeLine({question});
    }
    console::echoLine(complaint);
    console::echoLine(again);
    // A failure of this read is not ours: it leaves with the rejected answer
    // as its predecessor.
    if (!console::readNextLine(input, answer)) return Number{};
    failure::finishHandler();
  }
}

// Asks `question`, shows `hint` in yellow when there is one, and reads the
// answer; false when a failure is propagating.
[[nodiscard]] bool ask(Dialogue& dialogue, std::string_view question, std::string& answer,
                       std::string_view hint = {}) {
  dialogue.prompt = question;
  console::echoBinSafe({dialogue.prompt});
  if (!hint.empty()) console::echoBinSafe({yellow({hint})});
  answer = console::readLine(stdin);
  return !failure::propagating();
}

}  // namespace

std::int64_t vInputInt(std::string answer, std::string_view question, std::string_view fieldName) {
  return validatedInput<std::int64_t, console::parseInt>(std::move(answer), question, fieldName,
                                                         kWholeTail);
}

double vInputFloat(std::string answer, std::string_view question, std::string_view fieldName) {
  return validatedInput<double, console::parseFloat>(std::move(answer), question, fieldName,
                                                     kDecimalTail);
}

void runDialogue() {
  Dialogue d;
  std::string answer;
  console::echoBinSafe({yellow({kBanner})});

  // The hint goes out once, after the first question; a retry does not repeat it.
  if (!ask(d, kQuestionWatts, answer, kHint)) return;
  d.watts = vInputInt(std::move(answer), d.prompt, "Watts");
  if (failure::propagating()) return;

  if (!ask(d, kQuestionHours, answer)) return;
  d.hours = vInputInt(std::move(answer), d.prompt, "Hours");
  if (failure::propagating()) return;

  if (!ask(d, kQuestionDays, answer)) return;
  d.days = vInputInt(std::move(answer), d.prompt, "Days");
  if (failure::propagating()) return;

  if (!ask(d, kQuestionRate, answer)) return;
  d.kwRate = vInputFloat(std::move(answer), d.prompt, "Electrical Rate");
  if (failure::propagating()) return;

  d.cost = computeCost(d.watts, d.hours, d.days, d.kwRate);
  if (failure::propagating()) return;
  console::echoBinSafe({"\n", console::toText(d.watts), " watts, used ", console::toText(d.hours),
                        " hours a day, for ", console::toText(d.days), " days = $",
                        console::toText(d.cost.roundedEnergyCost), "\n"});
}

}  // namespace calculator
