// The calculator's dialogue: four validated answers, the cost, one result line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calculator {

// Runs the dialogue once on standard input and output, from the banner to the
// result line. Returns early, with the failure propagating, on end of input, a
// read error or an overflow.
void runDialogue();

// The whole number in `answer`; after a rejected answer, a red complaint that
// names `fieldName`, `question` again and another line, as often as needed.
// Failures other than a rejected answer pass to the caller.
std::int64_t vInputInt(std::string answer, std::string_view question, std::string_view fieldName);

// The same for a decimal number.
double vInputFloat(std::string answer, std::string_view question, std::string_view fieldName);

}  // namespace calculator
