#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

int countOf(const std::string& haystack, const std::string& needle) {
  if (needle.empty()) return 0;
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Reads what `fd` has now into `chunk`. At the end of the stream (or on an
// error) closes `fd`, sets it to -1 and leaves `chunk` empty.
void readChunk(int& fd, std::string& chunk) {
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  chunk.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n <= 0) {
    close(fd);
    fd = -1;
  }
}

// Child side after fork: the file descriptors and limits, then exec.
[[noreturn]] void execChild(const RunOptions& o, int in, int out, int err) {
  // The program starts as from an interactive shell: every signal with its
  // default action and none blocked, whatever the test runner inherited (a
  // background job of a non-interactive shell has SIGINT and SIGQUIT ignored).
  for (int sig = 1; sig < NSIG; ++sig)
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (o.ignoreSigint) signal(SIGINT, SIG_IGN);
  if (o.stdinPath) in = open(o.stdinPath->c_str(), O_RDONLY);
  if (o.stdoutPath) out = open(o.stdoutPath->c_str(), O_WRONLY);
  if (in >= 0) dup2(in, 0);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  if (o.closeStdin) close(0);
  if (o.closeStdout) close(1);
  if (o.closeStderr) close(2);
  for (int fd = 3; fd < 1024; ++fd)
    close(fd);
#ifdef WATTCOST_EMULATOR
  // A cross-built program runs as the emulator's argument. This test program
  // runs under qemu-user as well, which ignores its setrlimit of RLIMIT_AS
  // (the limit would bind qemu's own allocations too); qemu's -R, the size of
  // the address space it gives the program, is the limit there.
  const char* const emulator[] = {WATTCOST_EMULATOR};
  const char* argv[std::size(emulator) + 5] = {};
  std::size_t argc = 0;
  for (const char* word : emulator)
    argv[argc++] = word;
  char size[32];
  if (o.addressSpace) {
    std::snprintf(size, sizeof size, "%llu", static_cast<unsigned long long>(*o.addressSpace));
    argv[argc++] = "-R";
    argv[argc++] = size;
  }
#else
  if (o.addressSpace) {
    const rlimit limit{*o.addressSpace, *o.addressSpace};
    setrlimit(RLIMIT_AS, &limit);
  }
  const char* argv[3] = {};
  std::size_t argc = 0;
#endif
  argv[argc++] = o.program.empty() ? binary() : o.program.c_str();
  if (!o.argument.empty()) argv[argc] = o.argument.c_str();
  execv(argv[0], const_cast<char* const*>(argv));
  _exit(127);
}

// After a fatal signal of the program, qemu-user writes a line of its own,
// "qemu: uncaught target signal 11 (Segmentation fault) - core dumped", to
// standard error as it kills itself. Under the emulator exactly that line,
// the last one of a process killed by a signal, is removed, so that the
// program's own output is compared as on real hardware.
void dropEmulatorLine(std::string& err, int status) {
  if (!underEmulator() || !WIFSIGNALED(status)) return;
  const std::string prefix = "qemu: uncaught target signal ";
  const std::size_t at = err.rfind(prefix);
  if (at == std::string::npos || (at > 0 && err[at - 1] != '\n')) return;
  const std::size_t end = err.find('\n', at);
  if (end == std::string::npos || end + 1 != err.size()) return;
  err.erase(at);
}

// Feeds the chunks of standard input a piece at a time.
struct InputFeed {
  const std::vector<Chunk>& chunks;
  std::size_t chunk = 0, repeat = 0, offset = 0;
  bool done() const { return chunk >= chunks.size(); }
  // The pause due before the next piece: the delay of a chunk not yet begun.
  int delayDue() const { return !done() && repeat == 0 && offset == 0 ? chunks[chunk].delayMs : 0; }
  // Whether the next piece begins a chunk that sets O_NONBLOCK first.
  bool nonBlockingDue() const {
    return !done() && repeat == 0 && offset == 0 && chunks[chunk].nonBlockingFirst;
  }
  // What standard error must hold before the next piece: that of a chunk
  // not yet begun.
  std::string errorDue() const {
    return !done() && repeat == 0 && offset == 0 ? chunks[chunk].afterError : std::string();
  }
  // Whether the next piece waits for the reader of standard output to leave.
  bool readerLeftDue() const {
    return !done() && repeat == 0 && offset == 0 && chunks[chunk].afterReaderLeft;
  }
  // The next bytes to write, up to a buffer's worth; a chunk with a delay
  // starts a piece of its own.
  std::string next() {
    std::string piece;
    while (!done() && piece.size() < 65536) {
      const Chunk& c = chunks[chunk];
      if (repeat >= c.repeat || c.text.empty()) {
        ++chunk;
        repeat = offset = 0;
        continue;
      }
      if (!piece.empty() &&
          (delayDue() > 0 || nonBlockingDue() || !errorDue().empty() || readerLeftDue()))
        break;
      const std::size_t take = std::min(c.text.size() - offset, 65536 - piece.size());
      piece.append(c.text, offset, take);
      offset += take;
      if (offset == c.text.size()) {
        offset = 0;
        ++repeat;
      }
    }
    return piece;
  }
};

}  // namespace

// The build's program, or the one WATTCOST_BINARY names (an installed
// /usr/bin/wattcost, for debian/tests).
const char* binary() {
  const char* chosen = std::getenv("WATTCOST_BINARY");
  return chosen != nullptr && *chosen != '\0' ? chosen : WATTCOST_BINARY;
}

const char* uncaughtProgram() {
  return WATTCOST_UNCAUGHT;
}

bool windowsProgram() {
#ifdef WATTCOST_WINDOWS_PROGRAM
  return true;
#else
  return false;
#endif
}

bool underEmulator() {
#ifdef WATTCOST_EMULATOR
  return true;
#else
  return false;
#endif
}

int patienceMs() {
  return underEmulator() ? 120'000 : 30'000;
}

Chunk afterReport(std::string text, std::string report) {
  return {std::move(text), 1, patienceMs(), false, std::move(report)};
}

Chunk afterReaderLeft(std::string text) {
  return {std::move(text), 1, patienceMs(), false, {}, true};
}

std::string emulatorMemoryLimitFault() {
  if (windowsProgram())
    return "a Windows program has no RLIMIT_AS, and wine's memory is not the program's";
  if (!underEmulator()) return {};
  static const std::string fault = [] {
    RunOptions o;
    o.input = {{"100\n5\n30\n0.12\n"}};
    o.addressSpace = rlim_t{256} << 20;
    const RunResult r = run(o);
    // The static program of ppc64el and mips64el lies at a fixed address
    // beyond that space (0x10000000, 0x120000000): qemu cannot place it
    // within any limit that such a test could still step through.
    if (const std::size_t at = r.err.find("requires more than reserved virtual address space");
        !r.exited(0) && at != std::string::npos) {
      const std::size_t end = r.err.find('\n', at);
      return "the static program does not fit a small address space of the emulator: " +
             r.err.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    if (r.exited(0) || r.err.find("Assertion") == std::string::npos) return std::string();
    const std::size_t end = r.err.find('\n', r.err.find("Assertion"));
    const std::size_t begin = r.err.rfind('\n', r.err.find("Assertion"));
    return "the emulator cannot limit the address space: " +
           r.err.substr(begin == std::string::npos ? 0 : begin + 1,
                        end == std::string::npos ? std::string::npos : end - begin - 1);
  }();
  return fault;
}

bool RunResult::neverStarted() const {
  if (!out.empty()) return false;
  if (WIFSIGNALED(status)) return true;
  // Under qemu-user, the emulator itself gives up before the program runs:
  // the program does not fit the address space it was given, or its stack
  // does not.
  if (underEmulator() && WIFEXITED(status) &&
      ((WEXITSTATUS(status) == 1 &&
        err.find(": requires more than reserved virtual address space") != std::string::npos) ||
       (WEXITSTATUS(status) == 255 && err == "mmap stack: Cannot allocate memory\n"))) {
    return true;
  }
  // Status 127 with no output is the dynamic loader's (or the exec's): under a
  // memory limit the loader gives up before the program runs, with a text of
  // its own that differs by build and C library ("error while loading shared
  // libraries", "cannot allocate TLS data structures for initial thread",
  // "out of memory"). The program itself never ends with 127.
  return WIFEXITED(status) && WEXITSTATUS(status) == 127;
}
bool RunResult::exited(int code) const {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}
bool RunResult::killedBy(int signal) const {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}
std::string RunResult::describe() const {
  std::string d;
  if (WIFEXITED(status)) d = "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) d = "killed by signal " + std::to_string(WTERMSIG(status));
  return d + "; stderr: \"" + err + "\"";
}

// A pseudo-terminal whose two sides this process does not hand on to the
// program by accident.
void openTerminal(int& master, int& slave) {
  check(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
}

// The two ends of the program's standard input: the program's, and the one
// this side writes to.
void makeStdin(const RunOptions& o, int ends[2]) {
  if (o.stdinTerminal) {
    openTerminal(ends[1], ends[0]);
  } else if (o.stdinSocketTimeoutMs > 0) {
    check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
    const timeval timeout{o.stdinSocketTimeoutMs / 1000, (o.stdinSocketTimeoutMs % 1000) * 1000};
    check(setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0,
          "setsockopt");
  } else {
    check(pipe2(ends, O_CLOEXEC) == 0, "pipe");
  }
}

void setNonBlocking(int fd) {
  check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
}

// The program's standard output and the end this side reads from.
void makeStdout(const RunOptions& o, int ends[2]) {
  if (o.stdoutTerminal) {
    openTerminal(ends[0], ends[1]);
  } else if (o.stdoutSocket) {
    check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "socketpair");
  } else {
    check(pipe2(ends, O_CLOEXEC) == 0, "pipe");
  }
}

// Shrinks the pipe to one page and fills it; returns the bytes written.
std::size_t fillPipe(int writeEnd) {
  check(fcntl(writeEnd, F_SETPIPE_SZ, 4096) >= 0, "F_SETPIPE_SZ");
  const int flags = fcntl(writeEnd, F_GETFL);
  setNonBlocking(writeEnd);
  const std::string fill(4096, kStderrFill);
  std::size_t filled = 0;
  for (ssize_t n; (n = write(writeEnd, fill.data(), fill.size())) > 0;)
    filled += static_cast<std::size_t>(n);
  check(errno == EAGAIN, "write");
  check(fcntl(writeEnd, F_SETFL, flags) == 0, "fcntl");
  return filled;
}

int millisecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
}

RunResult run(const RunOptions& o) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  makeStdin(o, in);
  makeStdout(o, out);
  check(pipe2(err, O_CLOEXEC) == 0, "pipe");
  if (o.stderrFull) fillPipe(err[1]);
  if (o.stdinNonBlocking) setNonBlocking(in[0]);
  // The program's standard input as an open file, kept to see its flag at the end.
  const int stdinCopy = o.stdinNonBlocking ? fcntl(in[0], F_DUPFD_CLOEXEC, 3) : -1;
  if (o.stdoutNonBlocking) setNonBlocking(out[1]);
  if (o.stderrNonBlocking) setNonBlocking(err[1]);
  const auto start = std::chrono::steady_clock::now();
  // The program's ends, kept while a chunk is due to make them non-blocking.
  int programEnds[2] = {-1, -1};
  for (const Chunk& c : o.input) {
    if (c.nonBlockingFirst && programEnds[0] < 0) {
      programEnds[0] = fcntl(in[0], F_DUPFD_CLOEXEC, 3);
      programEnds[1] = fcntl(out[1], F_DUPFD_CLOEXEC, 3);
    }
  }
  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) execChild(o, in[0], out[1], err[1]);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  RunResult result;
  InputFeed feed{o.input};
  // A delayed piece may be written from this time on (milliseconds since start).
  int writeFrom = feed.delayDue();
  bool pendingNonBlocking = feed.nonBlockingDue();
  std::string pendingAfterError = feed.errorDue();
  bool pendingAfterReaderLeft = feed.readerLeftDue();
  std::string pending = feed.next();
  std::size_t pendingAt = 0;
  int inFd = in[1], outFd = out[0], errFd = err[0];
  int outLines = 0;
  bool signalled = false;
  const auto closeFd = [](int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  };
  const auto releaseProgramEnds = [&] {
    for (int& fd : programEnds)
      closeFd(fd);
  };
  bool holdOpen = o.keepStdinOpen || o.stdinTerminal;
  // When the last chunk was written (milliseconds since start), -1 before.
  int allWrittenAt = pending.empty() ? 0 : -1;
  const auto closeDue = [&](int now) {
    return allWrittenAt >= 0 && !holdOpen && now >= allWrittenAt + o.stdinEndDelayMs;
  };
  if (pending.empty() && closeDue(0)) closeFd(inFd);

  while (outFd >= 0 || errFd >= 0) {
    const int now = millisecondsSince(start);
    const bool mayWrite =
        pendingAt < pending.size() &&
        (now >= writeFrom ||
         (!pendingAfterError.empty() && result.err.find(pendingAfterError) != std::string::npos) ||
         (pendingAfterReaderLeft && outFd < 0));
    const bool mayRead = now >= o.readerDelayMs;
    int timeout = -1;
    if (pendingAt < pending.size() && !mayWrite) timeout = writeFrom - now;
    if (!mayRead && (timeout < 0 || o.readerDelayMs - now < timeout)) {
      timeout = o.readerDelayMs - now;
    }
    const int closeIn = allWrittenAt + o.stdinEndDelayMs - now;
    if (inFd >= 0 && allWrittenAt >= 0 && !holdOpen && (timeout < 0 || closeIn < timeout)) {
      timeout = closeIn < 0 ? 0 : closeIn;
    }
    pollfd fds[3] = {{inFd, static_cast<short>(mayWrite ? POLLOUT : 0), 0},
                     {mayRead ? outFd : -1, POLLIN, 0},
                     {mayRead ? errFd : -1, POLLIN, 0}};
    if (poll(fds, 3, timeout) < 0) {
      if (errno == EINTR) continue;
      check(false, "poll");
    }
    if (inFd >= 0 && (fds[0].revents & (POLLERR | POLLHUP))) {
      closeFd(inFd);  // the program closed its standard input or died
    } else if (inFd >= 0 && (fds[0].revents & POLLOUT)) {
      if (pendingNonBlocking && pendingAt == 0) {
        for (const int fd : programEnds)
          setNonBlocking(fd);
        releaseProgramEnds();  // the flag stays on the program's open files
        pendingNonBlocking = false;
      }
      const ssize_t n = write(inFd, pending.data() + pendingAt, pending.size() - pendingAt);
      if (n < 0 && errno != EAGAIN) {
        closeFd(inFd);  // the program stopped reading
      } else if (n > 0) {
        pendingAt += static_cast<std::size_t>(n);
        if (pendingAt == pending.size()) {
          writeFrom = millisecondsSince(start) + feed.delayDue();
          pendingNonBlocking = feed.nonBlockingDue();
          pendingAfterError = feed.errorDue();
          pendingAfterReaderLeft = feed.readerLeftDue();
          pending = feed.next();
          pendingAt = 0;
        }
      }
    }
    std::string chunk;
    if (outFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      readChunk(outFd, chunk);
      const std::size_t room = o.keepOutput - std::min(o.keepOutput, result.out.size());
      result.out.append(chunk, 0, room);
      result.outBytes += chunk.size();
      if (outFd >= 0 && o.stdoutLines) {
        outLines += countOf(chunk, "\n");
        if (outLines >= *o.stdoutLines) closeFd(outFd);
      }
      if (outFd >= 0 && !o.hangUpWhen.empty() && countOf(result.out, o.hangUpWhen) > 0) {
        closeFd(outFd);
        pending.erase(0, pendingAt);
        pending += o.afterHangUp;
        pendingAt = 0;
        holdOpen = false;
      }
    }
    if (errFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      readChunk(errFd, chunk);
      result.err += chunk;
    }
    if (o.signal != 0 && !signalled && countOf(result.out, o.signalWhen) >= o.signalWhenCount) {
      // Give the program a moment to go from its flush into the read.
      usleep(20000);
      kill(pid, o.signal);
      signalled = true;
      pending.erase(0, pendingAt);
      pending += o.afterSignal;
      pendingAt = 0;
      holdOpen = false;
    }
    if (inFd >= 0 && pendingAt == pending.size()) {
      const int later = millisecondsSince(start);
      if (allWrittenAt < 0) allWrittenAt = later;
      if (closeDue(later)) closeFd(inFd);
    }
    if (inFd < 0) releaseProgramEnds();  // else the program's output would never end
  }
  closeFd(inFd);
  releaseProgramEnds();
  rusage usage{};
  check(wait4(pid, &result.status, 0, &usage) == pid, "wait4");
  result.maxRssKiB = usage.ru_maxrss;
  if (stdinCopy >= 0) {
    result.stdinLeftNonBlocking = (fcntl(stdinCopy, F_GETFL) & O_NONBLOCK) != 0;
    close(stdinCopy);
  }
  dropEmulatorLine(result.err, result.status);
  return result;
}

RunResult runWithInput(const std::string& input) {
  RunOptions options;
  options.input = {{input}};
  return run(options);
}

RunResult runOnTerminalAndInterrupt(const std::string& typedFirst, const std::string& waitFor,
                                    int waitForCount) {
  int err[2];
  check(pipe2(err, O_CLOEXEC) == 0, "pipe");
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  check(pid >= 0, "forkpty");
  if (pid == 0) {
    RunOptions none;
    execChild(none, -1, -1, err[1]);
  }
  close(err[1]);
  RunResult result;
  std::string screen;
  if (!typedFirst.empty()) check(write(master, typedFirst.data(), typedFirst.size()) >= 0, "write");
  bool typed = false;
  int errFd = err[0];
  while (errFd >= 0 || master >= 0) {
    pollfd fds[2] = {{master, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (poll(fds, 2, patienceMs()) <= 0) break;
    std::string chunk;
    if (master >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      readChunk(master, chunk);
      screen += chunk;
    }
    if (errFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      readChunk(errFd, chunk);
      result.err += chunk;
    }
    if (!typed && countOf(screen, waitFor) >= waitForCount) {
      usleep(20000);
      const char interrupt = 0x03;  // the terminal's default VINTR, Ctrl-C
      check(write(master, &interrupt, 1) == 1, "write");
      typed = true;
    }
  }
  if (master >= 0) close(master);
  if (errFd >= 0) close(errFd);
  rusage usage{};
  check(wait4(pid, &result.status, 0, &usage) == pid, "wait4");
  dropEmulatorLine(result.err, result.status);
  result.out = screen;
  return result;
}

}  // namespace testing_support
