// The dialogue's output as a user sees it, piece by piece, for comparisons.
#pragma once

#include <string>

namespace expected {

// Defined ahead of the strings that use them: these objects are initialized in order of
// definition, so a banner placed above its colours would be built from strings not yet
// constructed.
inline const std::string kYellow = "\x1b[33m";
inline const std::string kRed = "\x1b[31m";
inline const std::string kReset = "\x1b[0m";

// The coloured span opens with a line end and closes after the text's own line end, so the reset
// code starts a line that holds nothing else.
inline const std::string kBanner =
    kYellow +
    "\n**** Whole numbers required for all inputs except electrical rate, which accepts a "
    "float/decimal number. ***\n" +
    kReset + "\n";
// Comes after the first question, not before it, and only once: when a watts answer is rejected,
// the tests expect kWatts again without the hint.
inline const std::string kHint =
    kYellow +
    "Hint: You can enter the total watts used by a device, or enter the difference in watts "
    "between two devices, to see how much more a second device will cost.\n" +
    kReset + "\n";
// Has no leading line end, unlike the other three questions, because the banner before it already
// ends in one.
inline const std::string kWatts = "Watts?\n\n";
inline const std::string kHours = "\nNumber of hours of usage per day?\n\n";
inline const std::string kDays = "\nNumber of days of usage?\n\n";
inline const std::string kRate = "\nElectrical rate per kilowatt hour?\n\n";
// Everything up to the wait for the first answer.
inline const std::string kOpening = kBanner + kWatts + kHint;

// `field` is the label as printed, such as "Watts" or "Days". The question that follows a
// complaint is not included; callers append it.
inline std::string wholeComplaint(const std::string& field) {
  return kRed + "\n" + field + " must be a whole number.\n" + kReset + "\n";
}
inline std::string decimalComplaint(const std::string& field) {
  return kRed + "\n" + field + " must be a float/decimal number.\n" + kReset + "\n";
}
// Takes the numbers as finished text, so a test spells out the exact digits it wants, such as
// "1.8" or "-0.0", and no formatting done here can hide a difference. A negative cost puts its
// sign after the dollar: "$-1.2".
inline std::string result(const std::string& watts, const std::string& hours,
                          const std::string& days, const std::string& cost) {
  return "\n" + watts + " watts, used " + hours + " hours a day, for " + days + " days = $" + cost +
         "\n\n";
}
// The whole output of a dialogue whose four answers were all accepted.
inline std::string dialogue(const std::string& watts, const std::string& hours,
                            const std::string& days, const std::string& cost) {
  return kOpening + kHours + kDays + kRate + result(watts, hours, days, cost);
}

// The spaces pad the location to 25 columns, here 11 characters and 14 spaces, and are part of the
// byte-for-byte comparison.
inline const std::string kEofReport =
    "syncio(158)              raiseEOF\n"
    "Error: unhandled exception: EOF reached [EOFError]\n";
inline const std::string kOverflowReport =
    "fatal(53)                sysFatal\n"
    "Error: unhandled exception: over- or underflow [OverflowDefect]\n";
inline const std::string kOutOfMemory = "out of memory\n";
// After a completed dialogue whose output was lost.
inline const std::string kWriteErrorClosed = "wattcost: write error: Bad file descriptor\n";
inline const std::string kWriteErrorFull = "wattcost: write error: No space left on device\n";

}  // namespace expected
