/*
 * Runs a program in a child process with its standard streams and descriptor 3 on pipes, and
 * alters chosen system calls from outside by rewriting its x86-64 registers. The whole input is
 * written before the fork; the child then runs from one system call stop to the next. At a call's
 * entry the call is recorded and matching faults change its registers; at its exit the result is
 * stored, or replaced by an error. A pending index ties the two stops together. A second thread
 * kills a program that runs too long, and the output pipes are read once the program has ended.
 */
#include "faults/tracer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace faults {

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Standard error of the program under a sanitizer: a traced process cannot
// run LeakSanitizer, which traces the process itself (the leak check is the
// allocation sweep's, which runs untraced).
void prepareSanitizer() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string all = options != nullptr ? options : "";
  if (!all.empty()) all += ':';
  // Added behind options already set, which stay in force: "a=1" becomes "a=1:detect_leaks=0".
  all += "detect_leaks=0";
  setenv("ASAN_OPTIONS", all.c_str(), 1);
}

[[noreturn]] void execChild(const std::string& binary, const Plan& plan, int in, int out, int err,
                            int notes) {
  // The pipes were opened close-on-exec; copies made by dup2 do not inherit that flag, so 0 to 3
  // survive execv.
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  dup2(notes, 3);
  for (int fd = 4; fd < 1024; ++fd)
    close(fd);
  // An ignored signal stays ignored across execv, and runTraced ignores SIGPIPE before it forks.
  signal(SIGPIPE, SIG_DFL);
  // putenv keeps the pointer instead of copying, so the strings must live until execv; the plan
  // outlives it. This comes before prepareSanitizer, which extends an ASAN_OPTIONS set here.
  for (const std::string& setting : plan.environment)
    putenv(const_cast<char*>(setting.c_str()));
  if (plan.traced) {
    prepareSanitizer();
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    // Stops before execv so that the parent can set its trace options first; its first waitpid
    // expects this stop.
    raise(SIGSTOP);
  }
  const char* argv[] = {binary.c_str(), nullptr};
  execv(argv[0], const_cast<char* const*>(argv));
  _exit(127);
}

std::string readAll(int fd) {
  std::string all;
  char buffer[65536];
  // Ends only at end of file, which a pipe reports once every copy of its write end is closed.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    check(n > 0, "read");
    all.append(buffer, static_cast<std::size_t>(n));
  }
  return all;
}

// Kills the program once `timeoutMs` have passed, unless stopped first.
class Watchdog {
 public:
  Watchdog(pid_t pid, int timeoutMs)
      : thread_([this, pid, timeoutMs] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate covers spurious wakeups and a stop requested before the wait begins.
          if (!done_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return stop_; })) {
            fired_ = true;
            kill(pid, SIGKILL);
          }
        }) {}
  // The lock is released before the join, because the thread must take the mutex again to leave
  // its wait.
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  bool fired() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool stop_ = false;
  bool fired_ = false;
  // Declared last: members are initialised in this order, and the thread uses the mutex, the
  // condition and both flags as soon as it starts.
  std::thread thread_;
};

// The watched kind of a system call at its entry, or none.
bool watched(const __ptrace_syscall_info& info, Call& call, int& fd) {
  // For the three calls handled here the first argument is the descriptor. The caller uses `call`
  // and `fd` only when the result is true.
  fd = static_cast<int>(info.entry.args[0]);
  switch (info.entry.nr) {
    case SYS_read:
      call = Call::read;
      return fd == 0;
    case SYS_write:
      call = Call::write;
      return fd == 1 || fd == 2;
    case SYS_fcntl:
      call = Call::fcntl;
      return fd >= 0 && fd <= 2;
    default:
      return false;
  }
}

}  // namespace

int Outcome::count(Call call) const {
  int n = 0;
  for (const CallRecord& c : calls)
    n += c.call == call;
  return n;
}

bool Outcome::exited(int code) const {
  return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::string Outcome::describe() const {
  if (timedOut) return "hung (killed)";
  std::string d;
  if (WIFEXITED(status)) d = "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) d = "killed by signal " + std::to_string(WTERMSIG(status));
  return d + "; stderr: \"" + err + "\"";
}

std::string whyNoTracing() {
  // The probe forks a child once per process; later calls return the stored answer, empty when
  // tracing works.
  static const std::string why = [] {
    const pid_t pid = fork();
    if (pid < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
    return std::string("this host does not let a process trace its child (ptrace)");
  }();
  return why;
}

Outcome runTraced(const std::string& binary, const Plan& plan, int timeoutMs) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2], notes[2];
  check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0 &&
            pipe2(notes, O_CLOEXEC) == 0,
        "pipe");
  // Nobody reads the pipe yet, so input beyond its capacity (65536 bytes by default on Linux)
  // would block the write below forever.
  check(plan.input.size() <= 65536, "input larger than a pipe");
  check(
      write(in[1], plan.input.data(), plan.input.size()) == static_cast<ssize_t>(plan.input.size()),
      "write");
  close(in[1]);
  // The program's ends of its three streams, kept here so that a fault can
  // set O_NONBLOCK on the open files it shares with them.
  const int ends[3] = {in[0], out[1], err[1]};
  if (plan.nonBlocking) {
    for (const int fd : ends)
      check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
  }
  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) execChild(binary, plan, in[0], out[1], err[1], notes[1]);
  // Without this the final read of the notes would never see end of file.
  close(notes[1]);

  Outcome outcome;
  // Indexed by the kind of call, so writes to descriptors 1 and 2 share one count; `moved` is
  // indexed by descriptor.
  int counts[3] = {0, 0, 0};
  std::size_t moved[3] = {0, 0, 0};
  int lastReadWrite = -1;
  // The call between its entry and its exit, and what to do at its exit.
  int pending = -1;
  int pendingError = 0;
  bool execed = false;
  {
    Watchdog watchdog(pid, timeoutMs);
    int status = 0;
    if (!plan.traced) {
      while (waitpid(pid, &status, 0) != pid)
        check(errno == EINTR, "waitpid");
      outcome.status = status;
      outcome.timedOut = watchdog.fired();
    }
    if (plan.traced) {
      check(waitpid(pid, &status, 0) == pid && WIFSTOPPED(status), "waitpid");
      // TRACESYSGOOD marks system call stops with 0x80, which tells them from a real SIGTRAP;
      // EXITKILL ends the program if this process dies; TRACEEXEC reports the execv.
      check(ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                   PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC) == 0,
            "PTRACE_SETOPTIONS");
    }
    int deliver = 0;
    for (; plan.traced;) {
      // ESRCH is let through because the watchdog may have killed the program meanwhile; the
      // waitpid below then collects its status.
      if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0 && errno != ESRCH) {
        check(false, "PTRACE_SYSCALL");
      }
      deliver = 0;
      while (waitpid(pid, &status, 0) != pid)
        check(errno == EINTR, "waitpid");
      if (WIFEXITED(status) || WIFSIGNALED(status)) break;
      if (!WIFSTOPPED(status)) continue;
      if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
        execed = true;
        continue;
      }
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        deliver = WSTOPSIG(status);  // a signal for the program: it gets it
        continue;
      }
      __ptrace_syscall_info info{};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
      // Calls made before the execv belong to execChild and are not counted.
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY && execed) {
        Call call;
        int fd;
        if (!watched(info, call, fd)) continue;
        const int kind = static_cast<int>(call);
        const int nth = ++counts[kind];
        const std::size_t slot = call == Call::fcntl ? 0 : static_cast<std::size_t>(fd);
        outcome.calls.push_back(
            {call, fd, call == Call::fcntl ? 0 : moved[slot], 0, false, lastReadWrite});
        pending = static_cast<int>(outcome.calls.size()) - 1;
        pendingError = 0;
        user_regs_struct regs{};
        check(ptrace(PTRACE_GETREGS, pid, nullptr, &regs) == 0, "PTRACE_GETREGS");
        bool changed = false;
        // rdx holds the byte count, the third argument. The cap comes before the faults, so with a
        // cap of 32 a read of 4096 that is shortened asks for 16.
        if (call == Call::read && regs.rdx > plan.readCap) {
          regs.rdx = plan.readCap;
          changed = true;
        }
        for (const Fault& f : plan.faults) {
          if (f.call != call || f.nth != nth) continue;
          outcome.calls.back().faulted = true;
          if (f.action == Action::shorten) {
            regs.rdx = regs.rdx > 1 ? regs.rdx / 2 : 1;
          } else if (f.action == Action::shortenByOne) {
            regs.rdx = regs.rdx > 1 ? regs.rdx - 1 : 1;
          } else {
            if (f.action == Action::failNonBlocking) {
              // The flag belongs to the open file, which this end shares with the program's
              // descriptor, so the program sees it too.
              const int end = ends[fd];
              check(fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK) == 0, "fcntl");
            }
            pendingError = f.action == Action::failNonBlocking ? EAGAIN : f.error;
            // The kernel skips a call numbered -1; the error is put in place at the exit stop.
            regs.orig_rax = static_cast<unsigned long long>(-1);  // no such call: it does nothing
          }
          changed = true;
        }
        if (changed) check(ptrace(PTRACE_SETREGS, pid, nullptr, &regs) == 0, "PTRACE_SETREGS");
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && pending >= 0) {
        CallRecord& record = outcome.calls[static_cast<std::size_t>(pending)];
        long result = static_cast<long>(info.exit.rval);
        if (pendingError != 0) {
          user_regs_struct regs{};
          check(ptrace(PTRACE_GETREGS, pid, nullptr, &regs) == 0, "PTRACE_GETREGS");
          // The kernel returns a failure as a negative errno in rax, which the C library turns
          // into -1 and errno: EAGAIN (11) is stored as -11.
          regs.rax = static_cast<unsigned long long>(-static_cast<long>(pendingError));
          check(ptrace(PTRACE_SETREGS, pid, nullptr, &regs) == 0, "PTRACE_SETREGS");
          result = -pendingError;
        }
        record.result = result;
        if (record.call != Call::fcntl) {
          // Failures and end of file move nothing. After reads of 32 and 16 bytes, the next read
          // is recorded at offset 48.
          if (result > 0) moved[record.fd] += static_cast<std::size_t>(result);
          lastReadWrite = pending;
        }
        pending = -1;
      }
    }
    if (plan.traced) {
      outcome.status = status;
      outcome.timedOut = watchdog.fired();
    }
  }
  // These copies of the write ends must go before the reads below, which would otherwise wait
  // forever for end of file.
  for (const int fd : ends)
    close(fd);
  outcome.out = readAll(out[0]);
  outcome.err = readAll(err[0]);
  outcome.notes = readAll(notes[0]);
  close(out[0]);
  close(err[0]);
  close(notes[0]);
  return outcome;
}

}  // namespace faults
