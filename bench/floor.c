/* The floor for the whole-process benchmarks: the system calls of a wattcost
 * dialogue and nothing else. It writes the same bytes with the same flushed
 * writes (one write per line) and reads the same lines with the same stdio
 * reads, but validates nothing: an answer counts as accepted when its first
 * byte is a digit or a '-', which is true of every accepted answer in the
 * benchmark inputs, and the result line is the one for 100, 5, 30 and 0.12.
 *
 * Built with -DFLOOR_BALLAST_KIB=N, it also writes to every page of an N KiB
 * static buffer before the dialogue: a program of known larger footprint, to
 * show that the memory figures of the benchmarks tell such programs apart. */
#include <stdio.h>
#include <string.h>

#ifdef FLOOR_BALLAST_KIB
static volatile char ballast[FLOOR_BALLAST_KIB * 1024];

static void touchBallast(void) {
  for (size_t i = 0; i < sizeof ballast; i += 4096)
    ballast[i] = 1;
}
#else
static void touchBallast(void) {}
#endif

static void line(const char* text) {
  fwrite(text, strlen(text), 1, stdout);
  fwrite("\n", 1, 1, stdout);
  fflush(stdout);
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
  touchBallast();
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
