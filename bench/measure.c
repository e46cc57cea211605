/* Spawn-to-exit time and peak RSS of programs, interleaved run by run so that
 * drift of the machine falls on all of them alike.
 *
 *   measure RUNS INPUT PROGRAM...
 *
 * Each run starts the program with standard input from INPUT and standard
 * output and error on /dev/null, and waits for it. Prints one line per
 * program: its path, the median and the mean time in microseconds, and the
 * largest peak RSS in KiB. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: measure RUNS INPUT PROGRAM...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char* input = argv[2];
  const int programs = argc - 3;
  double* times = calloc((size_t)runs * programs, sizeof *times);
  long* rss = calloc(programs, sizeof *rss);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (int run = 0; run < runs; ++run) {
    for (int p = 0; p < programs; ++p) {
      char* args[] = {argv[3 + p], NULL};
      const double start = now();
      pid_t pid;
      if (posix_spawn(&pid, argv[3 + p], &actions, NULL, args, environ) != 0) {
        perror("posix_spawn");
        return 1;
      }
      int status;
      struct rusage usage;
      wait4(pid, &status, 0, &usage);
      times[p * runs + run] = now() - start;
      if (usage.ru_maxrss > rss[p]) rss[p] = usage.ru_maxrss;
    }
  }
  for (int p = 0; p < programs; ++p) {
    double *t = times + p * runs, sum = 0;
    for (int i = 0; i < runs; ++i)
      sum += t[i];
    qsort(t, runs, sizeof *t, compare);
    printf("%s %.2f %.2f %ld\n", argv[3 + p], t[runs / 2], sum / runs, rss[p]);
  }
  return 0;
}
