/* The launcher of the whole-process benchmarks. Programs are interleaved run
 * by run, so that drift of the machine falls on all of them alike.
 *
 *   measure time RUNS INPUT PROGRAM...
 *     Starts each program with standard input from INPUT and standard output
 *     and error on /dev/null, and waits for it. Prints one line per program:
 *     its path, the median and the mean spawn-to-exit time in microseconds,
 *     and the median over the rounds of its time over the first program's.
 *
 *   measure memory RUNS ANSWERS MARKER PROGRAM...
 *     Gives each program the lines of ANSWERS through a pipe but holds back
 *     the last one, reads its standard output through another pipe until
 *     MARKER (the last question) has arrived and the program sleeps in its
 *     read of the last answer, and reads the program's own figures from
 *     /proc/PID/status and /proc/PID/smaps_rollup. Then it sends the last
 *     line, drains the output and checks that the program exits with 0.
 *     Prints one line per program: its path, then the medians in KiB of
 *     VmHWM, VmRSS, RssAnon, RssFile (from status) and of Rss, Anonymous
 *     (from smaps_rollup, a walk of the page tables).
 *
 *   measure maps ANSWERS MARKER PROGRAM
 *     One run as above, but what it reads is /proc/PID/smaps: one line per
 *     mapped file (and [heap], [stack], [anon] for the unnamed anonymous
 *     mappings, ...), with the resident and the anonymous KiB of that file's
 *     mappings, largest first.
 *
 * The figures come from the running program itself, so the launcher's own
 * memory cannot reach them, whatever the way it was started (wait4's
 * ru_maxrss would carry the launcher's high-water mark into a child started
 * by vfork or posix_spawn).
 *
 * Given first, -o FILE sends what it prints to FILE instead of standard
 * output, so that a test can keep the figures.
 *
 * Exits with 0, or with 2 and a line on standard error when a program could
 * not be run or did not end as it should. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static void fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("measure: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  exit(2);
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* Sorts the n values and returns their median. */
static double median(double* values, int n) {
  qsort(values, n, sizeof *values, compare);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

static void checkExit(const char* program, int status) {
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    fail("%s ended with %s %d", program, WIFEXITED(status) ? "status" : "signal",
         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
}

static int timeMain(int runs, const char* input, int programs, char** paths) {
  double* times = calloc((size_t)runs * programs, sizeof *times);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (int run = 0; run < runs; ++run) {
    for (int p = 0; p < programs; ++p) {
      char* args[] = {paths[p], NULL};
      const double start = now();
      pid_t pid;
      const int error = posix_spawn(&pid, paths[p], &actions, NULL, args, environ);
      if (error != 0) fail("cannot start %s: %s", paths[p], strerror(error));
      int status;
      if (waitpid(pid, &status, 0) < 0) fail("waitpid: %s", strerror(errno));
      times[p * runs + run] = now() - start;
      checkExit(paths[p], status);
    }
  }
  /* The ratio of each run's time to the first program's in the same round:
   * a change of the machine's pace between rounds falls on both sides of it.
   * All are taken before median() sorts the times. */
  double* ratios = calloc((size_t)runs * programs, sizeof *ratios);
  for (int p = 0; p < programs; ++p)
    for (int i = 0; i < runs; ++i)
      ratios[p * runs + i] = times[p * runs + i] / times[i];
  for (int p = 0; p < programs; ++p) {
    double *t = times + p * runs, sum = 0;
    for (int i = 0; i < runs; ++i)
      sum += t[i];
    printf("%s %.2f %.2f %.4f\n", paths[p], median(t, runs), sum / runs,
           median(ratios + p * runs, runs));
  }
  return 0;
}

static char* readFile(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) fail("cannot read %s: %s", path, strerror(errno));
  size_t capacity = 1 << 16, length = 0;
  char* bytes = malloc(capacity);
  for (size_t n; (n = fread(bytes + length, 1, capacity - length, f)) > 0;) {
    length += n;
    if (length == capacity) bytes = realloc(bytes, capacity *= 2);
  }
  fclose(f);
  *size = length;
  return bytes;
}

/* The value in KiB of the line "NAME: value kB" of a /proc file, or -1. */
static long procField(const char* text, const char* name) {
  const size_t length = strlen(name);
  for (const char* line = text; line != NULL && *line != '\0';) {
    if (strncmp(line, name, length) == 0 && line[length] == ':')
      return strtol(line + length + 1, NULL, 10);
    line = strchr(line, '\n');
    if (line != NULL) ++line;
  }
  return -1;
}

static void readProc(pid_t pid, const char* name, char* text, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/%s", (int)pid, name);
  FILE* f = fopen(path, "r");
  if (f == NULL) fail("cannot read %s: %s", path, strerror(errno));
  const size_t n = fread(text, 1, size - 1, f);
  text[n] = '\0';
  fclose(f);
}

/* The state letter of /proc/PID/stat: 'S' while the program sleeps in a
 * read. The command name in parentheses may hold any byte, so the state is
 * found after the last ')'. */
static char procState(pid_t pid) {
  char text[1024];
  readProc(pid, "stat", text, sizeof text);
  const char* end = strrchr(text, ')');
  return end != NULL && end[1] == ' ' ? end[2] : '?';
}

enum { kFields = 6 };
static const char* const kStatusFields[] = {"VmHWM", "VmRSS", "RssAnon", "RssFile"};
static const char* const kRollupFields[] = {"Rss", "Anonymous"};

/* Writes what it can of [*at, end) to fd without blocking. */
static void pump(int fd, const char** at, const char* end) {
  const ssize_t n = write(fd, *at, (size_t)(end - *at));
  if (n > 0)
    *at += n;
  else if (n < 0 && errno != EAGAIN && errno != EINTR)
    fail("write to the program: %s", strerror(errno));
}

/* What a run reads of the waiting program: figures holds kFields values. */
typedef void Snapshot(pid_t pid, double* figures);

static char procText[1 << 20];

static void readFigures(pid_t pid, double* figures) {
  readProc(pid, "status", procText, sizeof procText);
  for (int i = 0; i < 4; ++i)
    figures[i] = (double)procField(procText, kStatusFields[i]);
  readProc(pid, "smaps_rollup", procText, sizeof procText);
  for (int i = 0; i < 2; ++i)
    figures[4 + i] = (double)procField(procText, kRollupFields[i]);
}

struct Mapped {
  char name[256];
  long rss, anonymous;
};

static int byRss(const void* a, const void* b) {
  const struct Mapped *x = a, *y = b;
  return (y->rss > x->rss) - (y->rss < x->rss);
}

/* Sums Rss and Anonymous of /proc/PID/smaps by mapped file and prints them. A
 * mapping's header line starts with its address range in lower-case hex, its
 * field lines with a capitalised name. */
static void printMaps(pid_t pid, double* figures) {
  readProc(pid, "smaps", procText, sizeof procText);
  static struct Mapped files[256];
  int count = 0;
  struct Mapped* current = NULL;
  for (char* line = procText; *line != '\0';) {
    char* end = strchr(line, '\n');
    if (end != NULL) *end = '\0';
    if ((*line >= '0' && *line <= '9') || (*line >= 'a' && *line <= 'f')) {
      const char* name = line;
      for (int field = 0; field < 5; ++field) {
        name += strcspn(name, " ");
        name += strspn(name, " ");
      }
      if (*name == '\0') name = "[anon]";
      current = NULL;
      for (int i = 0; i < count && current == NULL; ++i)
        if (strcmp(files[i].name, name) == 0) current = &files[i];
      if (current == NULL && count < 256) {
        current = &files[count++];
        snprintf(current->name, sizeof current->name, "%s", name);
      }
    } else if (current != NULL) {
      if (strncmp(line, "Rss:", 4) == 0) current->rss += strtol(line + 4, NULL, 10);
      if (strncmp(line, "Anonymous:", 10) == 0) current->anonymous += strtol(line + 10, NULL, 10);
    }
    if (end == NULL) break;
    line = end + 1;
  }
  qsort(files, count, sizeof *files, byRss);
  for (int i = 0; i < count; ++i)
    if (files[i].rss > 0) printf("%s %ld %ld\n", files[i].name, files[i].rss, files[i].anonymous);
  for (int f = 0; f < kFields; ++f)
    figures[f] = 0;
}

/* One run of one program; stores what snapshot reads in figures. */
static void memoryRun(const char* program, const char* answers, size_t size, const char* marker,
                      Snapshot* snapshot, double* figures) {
  /* The last line is held back: everything up to the start of it goes first. */
  size_t split = size;
  if (split > 0 && answers[split - 1] == '\n') --split;
  while (split > 0 && answers[split - 1] != '\n')
    --split;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) fail("pipe: %s", strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* args[] = {(char*)program, NULL};
  pid_t pid;
  const int error = posix_spawn(&pid, program, &actions, NULL, args, environ);
  if (error != 0) fail("cannot start %s: %s", program, strerror(error));
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  /* Sends the first lines and reads the output until the marker is seen; the
   * last bytes of each read are kept so that a marker split between two
   * reads is found too. */
  const size_t markerLength = strlen(marker);
  if (markerLength == 0 || markerLength > 256) fail("the marker must have 1 to 256 bytes");
  char buffer[65536 + 256];
  size_t kept = 0;
  int seen = 0;
  const char* at = answers;
  while (!seen) {
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    const int count = at < answers + split ? 2 : 1;
    if (poll(fds, count, 10000) <= 0) fail("%s: no progress in 10 s", program);
    if (count == 2 && fds[1].revents) pump(in[1], &at, answers + split);
    if (fds[0].revents) {
      const ssize_t n = read(out[0], buffer + kept, 65536);
      if (n <= 0) fail("%s: output ended before \"%s\"", program, marker);
      const size_t length = kept + (size_t)n;
      seen = memmem(buffer, length, marker, markerLength) != NULL;
      kept = length < markerLength ? length : markerLength - 1;
      memmove(buffer, buffer + length - kept, kept);
    }
  }
  if (at != answers + split) fail("%s asked the last question early", program);
  /* The last question is out; wait until the program sleeps in its read. */
  const double start = now();
  while (procState(pid) != 'S') {
    if (now() - start > 10e6) fail("%s does not wait for the last answer", program);
    usleep(50);
  }
  snapshot(pid, figures);

  /* The last answer, then the rest of the output up to its end. */
  fcntl(in[1], F_SETFL, 0);
  at = answers + split;
  while (at < answers + size) {
    const ssize_t n = write(in[1], at, (size_t)(answers + size - at));
    if (n < 0) fail("write to %s: %s", program, strerror(errno));
    at += n;
  }
  close(in[1]);
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  int status;
  if (waitpid(pid, &status, 0) < 0) fail("waitpid: %s", strerror(errno));
  checkExit(program, status);
}

static int memoryMain(int runs, const char* input, const char* marker, int programs, char** paths) {
  size_t size;
  const char* answers = readFile(input, &size);
  double* figures = calloc((size_t)runs * programs * kFields, sizeof *figures);
  for (int run = 0; run < runs; ++run) {
    for (int p = 0; p < programs; ++p) {
      double one[kFields];
      memoryRun(paths[p], answers, size, marker, readFigures, one);
      for (int f = 0; f < kFields; ++f) {
        if (one[f] < 0) fail("%s: a /proc field is missing", paths[p]);
        figures[(p * kFields + f) * runs + run] = one[f];
      }
    }
  }
  for (int p = 0; p < programs; ++p) {
    printf("%s", paths[p]);
    for (int f = 0; f < kFields; ++f)
      printf(" %.0f", median(figures + (p * kFields + f) * runs, runs));
    printf("\n");
  }
  return 0;
}

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc >= 3 && strcmp(argv[1], "-o") == 0) {
    if (freopen(argv[2], "w", stdout) == NULL)
      fail("cannot write %s: %s", argv[2], strerror(errno));
    argc -= 2;
    argv += 2;
  }
  if (argc >= 5 && strcmp(argv[1], "time") == 0 && atoi(argv[2]) > 0)
    return timeMain(atoi(argv[2]), argv[3], argc - 4, argv + 4);
  if (argc >= 6 && strcmp(argv[1], "memory") == 0 && atoi(argv[2]) > 0)
    return memoryMain(atoi(argv[2]), argv[3], argv[4], argc - 5, argv + 5);
  if (argc == 5 && strcmp(argv[1], "maps") == 0) {
    size_t size;
    const char* answers = readFile(argv[2], &size);
    double figures[kFields];
    memoryRun(argv[4], answers, size, argv[3], printMaps, figures);
    return 0;
  }
  fprintf(stderr,
          "usage: measure [-o FILE] time RUNS INPUT PROGRAM...\n"
          "       measure [-o FILE] memory RUNS ANSWERS MARKER PROGRAM...\n"
          "       measure [-o FILE] maps ANSWERS MARKER PROGRAM\n");
  return 2;
}
