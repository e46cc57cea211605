// Runs the real wattcost binary as a child process over real pipes and
// collects what it wrote and how it ended.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sanitizer.h"

namespace testing_support {

// A piece of standard input: `text` written `repeat` times in a row, after a
// pause of `delayMs` milliseconds once everything before it was written.
struct Chunk {
  std::string text;
  std::size_t repeat = 1;
  int delayMs = 0;
  // Before the chunk is written, O_NONBLOCK is set on the program's ends of
  // standard input and output, as another process that shares them may do.
  bool nonBlockingFirst = false;
  // When not empty, the chunk is written as soon as standard error holds
  // this text, however slowly the program got there (an emulator, a loaded
  // machine); `delayMs` is then only the longest wait, after which a program
  // that never wrote it gets the chunk all the same, and shows what it does
  // with it.
  std::string afterError = {};
  // When set, the chunk is written once the test has closed its end of the
  // program's standard output (a reader that left, stdoutLines), with
  // `delayMs` again only the longest wait.
  bool afterReaderLeft = false;
};

// How long a test waits at most for what a correct program does at once:
// long enough for any machine's load, and longer under an emulator.
int patienceMs();

// A chunk written once the program has reported `report` on standard error.
Chunk afterReport(std::string text, std::string report);

// A chunk written once the reader of standard output has left.
Chunk afterReaderLeft(std::string text);

struct RunOptions {
  std::vector<Chunk> input;
  // Another program of the build in place of the one under test, with one
  // argument when `argument` is not empty (started as it would be: through
  // the emulator, under the same limits).
  std::string program;
  std::string argument;
  // Standard input opened on this path instead of the input pipe.
  std::optional<std::string> stdinPath;
  // Standard output opened on this path instead of the output pipe.
  std::optional<std::string> stdoutPath;
  bool closeStdin = false;
  bool closeStdout = false;
  bool closeStderr = false;
  // Keep standard input open after the input was written (the program then
  // waits for more), for tests that end the program by a signal.
  bool keepStdinOpen = false;
  // Close standard input only this long after its last chunk was written,
  // so that a program that reads on finds it empty and open first.
  int stdinEndDelayMs = 0;
  // Send `signal` once standard output holds `signalWhen` this many times.
  int signal = 0;
  std::string signalWhen;
  int signalWhenCount = 1;
  // Written to standard input after the signal, which is then closed.
  std::string afterSignal;
  // Close the reading end of standard output after this many lines.
  std::optional<int> stdoutLines;
  // RLIMIT_AS of the child, in bytes.
  std::optional<rlim_t> addressSpace;
  bool ignoreSigint = false;
  // Hand the program non-blocking descriptors (O_NONBLOCK on its end of the
  // standard input or output).
  bool stdinNonBlocking = false;
  bool stdoutNonBlocking = false;
  // Standard input is a pseudo-terminal, the input typed on its master side
  // (kept open until the program has ended, as a terminal stays open).
  bool stdinTerminal = false;
  // Standard input is a socket whose receive timeout (SO_RCVTIMEO) is this
  // long, so that a read that waits longer fails with EAGAIN.
  int stdinSocketTimeoutMs = 0;
  // Start reading standard output and error only this long after the start.
  int readerDelayMs = 0;
  // Standard output is a stream socket, which takes part of a line when it
  // has room for no more.
  bool stdoutSocket = false;
  // Standard output is a pseudo-terminal, which goes away (its master side
  // is closed) once it has shown `hangUpWhen`.
  bool stdoutTerminal = false;
  std::string hangUpWhen;
  // Written to standard input once the terminal has hung up, which is then
  // closed (with keepStdinOpen, so that the program waits until then).
  std::string afterHangUp;
  // Standard error is a non-blocking pipe, and/or one that is full when the
  // program starts (one page, filled with `kStderrFill`).
  bool stderrNonBlocking = false;
  bool stderrFull = false;
  // Keep at most this many bytes of standard output (the rest is counted).
  std::size_t keepOutput = std::size_t(1) << 30;
};

// What a full standard error holds before the program writes to it.
inline constexpr char kStderrFill = '#';

struct RunResult {
  std::string out;
  std::string err;
  std::size_t outBytes = 0;  // all bytes read from standard output
  int status = 0;            // as waitpid gives it
  long maxRssKiB = 0;
  // With stdinNonBlocking: whether the program's standard input was still
  // non-blocking when it had ended (the flag belongs to the open file, which
  // other programs share).
  bool stdinLeftNonBlocking = false;
  bool exited(int code) const;
  bool killedBy(int signal) const;
  // Whether the program never ran under a limit of its memory, all before
  // its first output: the kernel killed it in exec, or the dynamic loader
  // gave up (exit status 127, whatever its text).
  bool neverStarted() const;
  std::string describe() const;  // for failure messages
};

RunResult run(const RunOptions& options);
RunResult runWithInput(const std::string& input);

// What Ctrl-C on a real terminal does: the program runs on a pseudo-terminal
// as its controlling terminal; once the terminal has shown `waitFor`, the
// terminal's interrupt character is typed. Standard error goes to a pipe.
RunResult runOnTerminalAndInterrupt(const std::string& typedFirst, const std::string& waitFor,
                                    int waitForCount);

// The path of the binary under test.
const char* binary();

// The path of the program of the same build that lets a C++ exception escape
// (e2e/uncaught.cpp).
const char* uncaughtProgram();

// Whether the binary is a cross build that runs under an emulator (qemu-user).
bool underEmulator();

// Whether the binary is a Windows program (wattcost.exe under wine), which
// the POSIX-only rows of the suite do not apply to: signals sent from
// outside, O_NONBLOCK, pseudo-terminals, sockets as standard streams,
// limits of the address space.
bool windowsProgram();

// Why the emulator cannot run the program under a limit of its address
// space, in its own words; empty when it can (and on real hardware).
// qemu-arm-static 7.2 aborts at start with every -R size (an assertion in
// page_set_flags), and ignores the program's own setrlimit of RLIMIT_AS; a
// static program at a high fixed address (ppc64el, mips64el) does not fit a
// space of 256 MiB.
std::string emulatorMemoryLimitFault();

}  // namespace testing_support
