/* The floor of the whole-process benchmarks: the system calls of a wattcost
 * dialogue, and as little else as makes them. It sets up the same signals and
 * reads the same streams' flags at the start, reads the same lines through
 * the same stdio reads (fgets), and writes the same bytes in the same writes
 * (one write(2) a line, as wattcost's echo does); but it validates nothing:
 * an answer counts as accepted when its first byte is a digit or a '-', which
 * is true of every accepted answer in the benchmark inputs, and the result
 * line is the one for 100, 5, 30 and 0.12. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* Never called in the benchmarks: the signals are set up as wattcost sets
 * them up, for the same system calls. */
static void onSignal(int signal) {
  _exit(128 + signal);
}

static void line(const char* text) {
  char buffer[256];
  const size_t length = strlen(text);
  memcpy(buffer, text, length);
  buffer[length] = '\n';
  if (write(1, buffer, length + 1) < 0) return;
}

/* Reads lines until one is accepted, writing the complaint and the question
 * after each other one; 0 at the end of the input. */
static int answer(const char* question, const char* complaint) {
  char buffer[4096];
  for (;;) {
    if (fgets(buffer, sizeof buffer, stdin) == NULL) return 0;
    if ((buffer[0] >= '0' && buffer[0] <= '9') || buffer[0] == '-') return 1;
    line(complaint);
    line(question);
  }
}

int main(void) {
  static const int kFatal[] = {SIGINT, SIGSEGV, SIGABRT, SIGFPE, SIGILL};
  for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i)
    signal(kFatal[i], onSignal);
  signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFL) < 0) return 1;
  static const char* const questions[] = {"Watts?\n", "\nNumber of hours of usage per day?\n",
                                          "\nNumber of days of usage?\n",
                                          "\nElectrical rate per kilowatt hour?\n"};
  static const char* const complaints[] = {
      "\x1b[31m\nWatts must be a whole number.\n\x1b[0m",
      "\x1b[31m\nHours must be a whole number.\n\x1b[0m",
      "\x1b[31m\nDays must be a whole number.\n\x1b[0m",
      "\x1b[31m\nElectrical Rate must be a float/decimal number.\n\x1b[0m"};
  line(
      "\x1b[33m\n**** Whole numbers required for all inputs except electrical rate, which "
      "accepts a float/decimal number. ***\n\x1b[0m");
  for (int i = 0; i < 4; ++i) {
    line(questions[i]);
    if (i == 0)
      line(
          "\x1b[33mHint: You can enter the total watts used by a device, or enter the "
          "difference in watts between two devices, to see how much more a second device "
          "will cost.\n\x1b[0m");
    if (!answer(questions[i], complaints[i])) return 1;
  }
  line("\n100 watts, used 5 hours a day, for 30 days = $1.8\n");
  return 0;
}
