// Every short text, checked against the models of the rules
// (tests/oracle/grammar.h, the grammars' tables of states, with the parsers'
// failures of tests/oracle/rules.h; tests/oracle/lines.h, the reader's rule
// without windows): both whole-text parsers, both prefix forms and both
// scanners on every text
// of length 0 to L over an alphabet with one member of each class of
// character that the grammars tell apart; and the line reader on every input
// of k bytes "a" around each read-window boundary followed by every tail of
// up to 6 bytes over "a", "\r", "\n" and NUL.
//
//   exhaustive_texts [--length L] [--jobs N]
//
// L defaults to 5, N to the number of processors it may run on; the texts are shared out
// among N processes (the failure state is one per process). Prints the
// counts and the first differences, and exits 1 when there is any.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "tests/support/compare.h"

namespace {

// Every digit (a zero, the first digits up to 8 and above it); the point,
// both exponent markers, both signs and the underscore; every letter of the
// two words in both cases and one other letter; the ASCII neighbours of each
// class ('/' and ':' of the digits, '@' and '[' of the capitals, '`' and '{'
// of the small letters, 'z' and 'Z'); a blank, a carriage return, NUL and a
// byte above 127.
constexpr char kAlphabet[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8',  '9',  '.',   'e', 'E',
                              '+', '-', '_', 'n', 'N', 'a', 'A', 'i', 'I',  'f',  'F',   'x', '/',
                              ':', '@', '[', '`', '{', 'z', 'Z', ' ', '\r', '\0', '\xe9'};
constexpr std::size_t kLetters = sizeof kAlphabet;

int differences = 0;

void differ(const char* what, std::string_view text, const std::string& got,
            const std::string& wanted) {
  if (++differences <= 20) {
    std::printf("%s of %s: product %s, rules %s\n", what, testing_support::shown(text).c_str(),
                got.c_str(), wanted.c_str());
  }
}

// Texts of length `length` whose index is `job` modulo `jobs`.
std::uint64_t checkTexts(std::size_t length, unsigned job, unsigned jobs) {
  std::uint64_t total = 1;
  for (std::size_t i = 0; i < length; ++i)
    total *= kLetters;
  std::uint64_t checked = 0;
  std::string text(length, '0');
  for (std::uint64_t index = job; index < total; index += jobs) {
    std::uint64_t rest = index;
    for (std::size_t i = 0; i < length; ++i) {
      text[i] = kAlphabet[rest % kLetters];
      rest /= kLetters;
    }
    testing_support::compareParsers(text, differ);
    ++checked;
  }
  return checked;
}

std::uint64_t checkLines(unsigned job, unsigned jobs) {
  std::vector<std::size_t> heads = {0, 1, 2, 3};
  for (const std::size_t boundary : {79, 206, 333}) {  // where each read window ends
    for (std::size_t k = boundary - 3; k <= boundary + 2; ++k)
      heads.push_back(k);
  }
  constexpr char kTail[] = {'a', '\r', '\n', '\0'};
  std::uint64_t checked = 0, index = 0;
  for (const std::size_t head : heads) {
    for (std::size_t tailLength = 0; tailLength <= 6; ++tailLength) {
      const std::size_t tails = std::size_t{1} << (2 * tailLength);
      for (std::size_t t = 0; t < tails; ++t) {
        if (index++ % jobs != job) continue;
        std::string input(head, 'a');
        for (std::size_t i = 0, rest = t; i < tailLength; ++i, rest >>= 2)
          input += kTail[rest & 3];
        for (const std::size_t first : {0, 100})
          testing_support::compareLines(input, testing_support::productLines(input, first), differ);
        ++checked;
      }
    }
  }
  return checked;
}

}  // namespace

int main(int argc, char** argv) {
  platform::useDoublePrecision();
  std::size_t length = 5;
  cpu_set_t allowed;  // the processors this process may run on
  long jobs = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed)
                                                                  : sysconf(_SC_NPROCESSORS_ONLN);
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--length") == 0) length = std::strtoul(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--jobs") == 0) jobs = std::strtol(argv[i + 1], nullptr, 10);
  }
  if (jobs < 1) jobs = 1;
  const auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);

  // Each process checks its share and reports its counts through a pipe.
  std::vector<pid_t> children;
  std::vector<int> reports;
  for (long job = 0; job < jobs; ++job) {
    int ends[2];
    if (pipe(ends) != 0) return 2;
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      close(ends[0]);
      std::uint64_t counts[3] = {0, 0, 0};
      for (std::size_t l = 0; l <= length; ++l)
        counts[0] += checkTexts(l, static_cast<unsigned>(job), static_cast<unsigned>(jobs));
      counts[1] = checkLines(static_cast<unsigned>(job), static_cast<unsigned>(jobs));
      counts[2] = static_cast<std::uint64_t>(differences);
      std::fflush(stdout);
      _exit(write(ends[1], counts, sizeof counts) == sizeof counts ? 0 : 2);
    }
    close(ends[1]);
    children.push_back(pid);
    reports.push_back(ends[0]);
  }
  std::uint64_t texts = 0, inputs = 0, found = 0;
  bool broken = false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    std::uint64_t counts[3];
    broken |= read(reports[i], counts, sizeof counts) != sizeof counts;
    int status = 0;
    waitpid(children[i], &status, 0);
    broken |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (!broken) {
      texts += counts[0];
      inputs += counts[1];
      found += counts[2];
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%llu texts of length 0 to %zu and %llu line-reader inputs checked in %.1f s by %ld "
      "processes: %llu differences\n",
      static_cast<unsigned long long>(texts), length, static_cast<unsigned long long>(inputs),
      seconds, jobs, static_cast<unsigned long long>(found));
  if (broken) std::printf("a checking process failed\n");
  return broken || found != 0 ? 1 : 0;
}
