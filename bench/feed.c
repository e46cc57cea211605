/* feed INPUT PROGRAM: runs PROGRAM with standard input from INPUT, for
 * hyperfine -N (no shell). Hyperfine 1.15 (Debian 12) gives its commands no
 * input; through a shell it would add the shell's start-up to every run and
 * subtract an estimate of it, and here sh takes longer to start than the
 * programs measured. This does only the redirection and is linked statically,
 * so that it adds little, and the same, to both programs of a pair. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: feed INPUT PROGRAM\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0 || dup2(fd, 0) < 0) {
    perror(argv[1]);
    return 2;
  }
  close(fd);
  execv(argv[2], argv + 2);
  perror(argv[2]);
  return 2;
}
