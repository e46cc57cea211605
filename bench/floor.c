/* The floor of the whole-process benchmarks: the work that the rules ask of a
 * wattcost dialogue, the system calls it makes, and nothing else. It sets up
 * the same signals and reads the same streams' flags at the start. It reads
 * each line as wattcost's reader must: an 80-byte first window filled with
 * "\n", then 128-byte windows that begin on the NUL that fgets stored in the
 * last byte of the one before, each filled with "\n" and read by one fgets,
 * the first "\n" found by memchr; a "\r" before it and a NUL of the line kept
 * apart as the rule keeps them; the whole line in one text that grows. It
 * writes the same bytes in the same writes: each line, built once, by one
 * write(2). But it validates nothing: an answer counts as accepted when its
 * first byte is a digit or a '-', which is true of every accepted answer in
 * the benchmark inputs, and the result line is the one for 100, 5, 30 and
 * 0.12. Built with FLOOR_CONVERSIONS, it also hands each accepted answer to
 * the number conversions that wattcost cannot do without (conversions.cpp),
 * so that they are linked in, for the memory measurement. */
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifdef FLOOR_CONVERSIONS
void floorConvert(const char* text, size_t length, int whole);
#else
static void floorConvert(const char* text, size_t length, int whole) {
  (void)text;
  (void)length;
  (void)whole;
}
#endif

/* Never called in the benchmarks: the signals are set up as wattcost sets
 * them up, for the same system calls. */
static void onSignal(int signal) {
  _exit(128 + signal);
}

/* The line read last, in a text that grows as a text grows: to twice its
 * room, or more when that is too little, into new storage, its bytes so far
 * copied, the old storage freed. */
static char* text;
static size_t capacity;

static void reserve(size_t size, size_t kept) {
  if (size <= capacity) return;
  capacity = size > 2 * capacity ? size : 2 * capacity;
  char* const grown = malloc(capacity);
  if (grown == NULL) _exit(1);
  if (kept > 0) memcpy(grown, text, kept);
  free(text);
  text = grown;
}

/* The next line by the reader's rule: its length, or -1 when the input has
 * ended before any byte of it. No read fails in the benchmarks. */
static long readLine(void) {
  size_t start = 0, size = 80;
  reserve(size, 0);
  memset(text, '\n', 80);
  for (;;) {
    if (fgets(text + start, (int)size, stdin) == NULL) return start > 0 ? (long)start : -1;
    const char* found = memchr(text + start, '\n', size);
    if (found == NULL) {
      start += size - 1;
      size = 128;
      reserve(start + size, start);
      memset(text + start, '\n', 128);
      continue;
    }
    const size_t nl = (size_t)(found - text);
    if (nl > 0 && text[nl - 1] == '\r') return (long)nl - 1;
    if (nl > 0 && text[nl - 1] == '\0')
      return nl < start + size - 1 && text[nl + 1] == '\0' ? (long)nl : (long)nl - 1;
    return (long)nl;
  }
}

/* A fixed line and its length, the "\n" that ends it included. */
struct Line {
  const char* bytes;
  size_t length;
};
#define LINE(literal) \
  { literal "\n", sizeof literal }

static void writeLine(const struct Line* line) {
  if (write(1, line->bytes, line->length) < 0) return;
}

/* Reads lines until one is accepted, writing the complaint and the question
 * after each other one; 0 at the end of the input. */
static int answer(const struct Line* question, const struct Line* complaint, int whole) {
  for (;;) {
    const long length = readLine();
    if (length < 0) return 0;
    if (length > 0 && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) {
      floorConvert(text, (size_t)length, whole);
      return 1;
    }
    writeLine(complaint);
    writeLine(question);
  }
}

int main(void) {
  static const int kFatal[] = {SIGINT, SIGSEGV, SIGABRT, SIGFPE, SIGILL};
  for (size_t i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i)
    signal(kFatal[i], onSignal);
  signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFL) < 0) return 1;
  static const struct Line kBanner = LINE(
      "\x1b[33m\n**** Whole numbers required for all inputs except electrical rate, which "
      "accepts a float/decimal number. ***\n\x1b[0m");
  static const struct Line kHint = LINE(
      "\x1b[33mHint: You can enter the total watts used by a device, or enter the difference in "
      "watts between two devices, to see how much more a second device will cost.\n\x1b[0m");
  static const struct Line kQuestions[] = {
      LINE("Watts?\n"), LINE("\nNumber of hours of usage per day?\n"),
      LINE("\nNumber of days of usage?\n"), LINE("\nElectrical rate per kilowatt hour?\n")};
  static const struct Line kComplaints[] = {
      LINE("\x1b[31m\nWatts must be a whole number.\n\x1b[0m"),
      LINE("\x1b[31m\nHours must be a whole number.\n\x1b[0m"),
      LINE("\x1b[31m\nDays must be a whole number.\n\x1b[0m"),
      LINE("\x1b[31m\nElectrical Rate must be a float/decimal number.\n\x1b[0m")};
  static const struct Line kResult = LINE("\n100 watts, used 5 hours a day, for 30 days = $1.8\n");
  writeLine(&kBanner);
  for (int i = 0; i < 4; ++i) {
    writeLine(&kQuestions[i]);
    if (i == 0) writeLine(&kHint);
    if (!answer(&kQuestions[i], &kComplaints[i], i < 3)) return 1;
  }
  writeLine(&kResult);
  return 0;
}
