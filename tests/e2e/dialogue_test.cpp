// The dialogue as a user meets it: the real binary over pipes, stdout,
// stderr and exit status compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/expected.h"
#include "support/process.h"

namespace {

using testing_support::Chunk;
using testing_support::run;
using testing_support::RunOptions;
using testing_support::runWithInput;

TEST(Dialogue, WholeOutputOfOneSession) {
  const auto r = runWithInput("100\n5\n30\n0.12\n");
  const std::string wanted = expected::kBanner + "Watts?\n\n" + expected::kHint +
                             "\nNumber of hours of usage per day?\n\n" +
                             "\nNumber of days of usage?\n\n" +
                             "\nElectrical rate per kilowatt hour?\n\n" +
                             "\n100 watts, used 5 hours a day, for 30 days = $1.8\n\n";
  EXPECT_EQ(r.out, wanted);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.exited(0)) << r.describe();
}

struct Session {
  const char* input;
  const char* watts;
  const char* hours;
  const char* days;
  const char* cost;
};

TEST(Dialogue, ResultLines) {
  const Session sessions[] = {
      {"1500\n3\n31\n0.1345\n", "1500", "3", "31", "18.76"},
      {"60\n24\n365\n0.2\n", "60", "24", "365", "105.12"},
      {"70\n1\n1\n1\n", "70", "1", "1", "0.07000000000000001"},
      {"-200\n4\n10\n0.15\n", "-200", "4", "10", "-1.2"},
      {"0\n5\n5\n0.3\n", "0", "5", "5", "0.0"},
      {"7\n1\n1\n0.01\n", "7", "1", "1", "0.0"},
      {"-7\n1\n1\n0.01\n", "-7", "1", "1", "-0.0"},
      {"1\n1\n1\nnan\n", "1", "1", "1", "nan"},
      {"1\n1\n1\n-inf\n", "1", "1", "1", "-inf"},
      {"+1_000\n007\n2\n1e-1\n", "1000", "7", "2", "1.4"},
      // The rate enters the product rounded to the 16 digits it shows.
      {"1000\n1\n1\n0.12345678901234567\n", "1000", "1", "1", "0.12"},
      {"9223372036854775807\n1\n1\n1\n", "9223372036854775807", "1", "1", "9223372036854776.0"},
      // Watt-hours above 2^53 are rounded to a double before the division
      // (divided exactly, they would give ...250.0 and ...915.0).
      {"3037000499\n3037000499\n1\n1\n", "3037000499", "3037000499", "1", "9223372030926248.0"},
      {"7266429169913914604\n1\n1\n1\n", "7266429169913914604", "1", "1", "7266429169913914.0"},
      // Halfway cents go away from zero (rounding to even would give 0.12,
      // -0.12, 0.0, -0.0 and 1.12).
      {"125\n1\n1\n1\n", "125", "1", "1", "0.13"},
      {"-125\n1\n1\n1\n", "-125", "1", "1", "-0.13"},
      {"5\n1\n1\n1\n", "5", "1", "1", "0.01"},
      {"-5\n1\n1\n1\n", "-5", "1", "1", "-0.01"},
      {"1125\n1\n1\n1\n", "1125", "1", "1", "1.13"},
      // The double nearest 2.675 lies below it, but its product with 100 rounds to 267.5.
      {"2675\n1\n1\n1\n", "2675", "1", "1", "2.68"},
      // The rate times (days times kWh), each product rounded once: (rate
      // times days) times kWh, or a product rounded twice, gives 0.23 and 23.0.
      {"25\n1\n30\n0.3\n", "25", "1", "30", "0.22"},
      {"75\n7\n365\n0.12\n", "75", "7", "365", "22.99"},
      // The sign of a zero rate reaches the result line (which texts give
      // -0.0 and which +0.0 is the parser's table).
      {"100\n5\n30\n-.0e40\n", "100", "5", "30", "-0.0"},
  };
  for (const Session& s : sessions) {
    const auto r = runWithInput(s.input);
    EXPECT_EQ(r.out, expected::dialogue(s.watts, s.hours, s.days, s.cost)) << s.input;
    EXPECT_EQ(r.err, "") << s.input;
    EXPECT_TRUE(r.exited(0)) << s.input << r.describe();
  }
}

TEST(Dialogue, RejectedAnswersAreAskedAgain) {
  struct Case {
    const char* input;
    std::string out;
  };
  const std::string tail = expected::kHours + expected::kDays + expected::kRate;
  const Case cases[] = {
      {"abc\n100\n5\n30\n0.12\n", expected::kOpening + expected::wholeComplaint("Watts") +
                                      expected::kWatts + tail +
                                      expected::result("100", "5", "30", "1.8")},
      {"1.5\n100\n5\n30\n1.5\n", expected::kOpening + expected::wholeComplaint("Watts") +
                                     expected::kWatts + tail +
                                     expected::result("100", "5", "30", "22.5")},
      {"100\n\n 5\n5\n30\n0.12\n",
       expected::kOpening + expected::kHours + expected::wholeComplaint("Hours") +
           expected::kHours + expected::wholeComplaint("Hours") + expected::kHours +
           expected::kDays + expected::kRate + expected::result("100", "5", "30", "1.8")},
      {"100\n5\n9223372036854775808\n30\n0.12\n",
       expected::kOpening + expected::kHours + expected::kDays + expected::wholeComplaint("Days") +
           expected::kDays + expected::kRate + expected::result("100", "5", "30", "1.8")},
      {"100\n5\n30\nx\n$1\n0.12\n",
       expected::kOpening + tail + expected::decimalComplaint("Electrical Rate") + expected::kRate +
           expected::decimalComplaint("Electrical Rate") + expected::kRate +
           expected::result("100", "5", "30", "1.8")},
  };
  for (const Case& c : cases) {
    const auto r = runWithInput(c.input);
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_TRUE(r.exited(0)) << c.input << r.describe();
  }
}

TEST(Dialogue, LineEnds) {
  const std::string good = expected::dialogue("100", "5", "30", "1.8");
  const std::string inputs[] = {
      "100\r\n5\r\n30\r\n0.12\r\n",  // CRLF
      "100\n5\n30\n0.12",            // no final line end
      "100\r\n5\n30\r\n0.12\r",      // a last line keeps a "\r" that no "\n" follows
  };
  EXPECT_EQ(runWithInput(inputs[0]).out, good);
  EXPECT_EQ(runWithInput(inputs[1]).out, good);
  // "0.12\r" without a line end keeps its "\r" and is rejected; the input then ends.
  const auto r = runWithInput(inputs[2]);
  EXPECT_EQ(r.out, expected::kOpening + expected::kHours + expected::kDays + expected::kRate +
                       expected::decimalComplaint("Electrical Rate") + expected::kRate);
  EXPECT_EQ(r.err, expected::kEofReport);
  EXPECT_TRUE(r.exited(1)) << r.describe();
}

TEST(Dialogue, NulBytesInsideAnAnswerAreRejected) {
  const auto r = runWithInput(std::string("10\0000\n100\n5\n30\n0.12\n", 19));
  EXPECT_EQ(r.out, expected::kOpening + expected::wholeComplaint("Watts") + expected::kWatts +
                       expected::kHours + expected::kDays + expected::kRate +
                       expected::result("100", "5", "30", "1.8"));
  EXPECT_TRUE(r.exited(0)) << r.describe();
}

TEST(Dialogue, VeryLongAnswerLines) {
  // Several hundred KB in one line: rejected as a whole, digits or not.
  for (const char filler : {'7', 'x'}) {
    RunOptions o;
    o.input = {{std::string(1, filler), 400'000}, {"\n100\n5\n30\n0.12\n"}};
    const auto r = run(o);
    EXPECT_EQ(r.out, expected::kOpening + expected::wholeComplaint("Watts") + expected::kWatts +
                         expected::kHours + expected::kDays + expected::kRate +
                         expected::result("100", "5", "30", "1.8"));
    EXPECT_TRUE(r.exited(0)) << r.describe();
  }
  // A long rate that is one number: 1 followed by 300000 zeros and e-300000.
  RunOptions o;
  o.input = {{"100\n5\n30\n1"}, {"0", 300'000}, {"e-300000\n"}};
  const auto r = run(o);
  EXPECT_EQ(r.out, expected::dialogue("100", "5", "30", "15.0"));
}

TEST(Dialogue, ManyRejectionsInARow) {
  constexpr std::size_t kRejections = 100'000;
  RunOptions o;
  o.input = {{"no\n", kRejections}, {"100\n5\n30\n0.12\n"}};
  o.keepOutput = 4096;
  const auto r = run(o);
  const std::string retry = expected::wholeComplaint("Watts") + expected::kWatts;
  EXPECT_EQ(r.outBytes, expected::kOpening.size() + kRejections * retry.size() +
                            (expected::kHours + expected::kDays + expected::kRate +
                             expected::result("100", "5", "30", "1.8"))
                                .size());
  EXPECT_EQ(r.out.substr(0, expected::kOpening.size() + retry.size()), expected::kOpening + retry);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.exited(0)) << r.describe();
}

}  // namespace
