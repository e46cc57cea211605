// Runs the real program with its calls of read (standard input), write
// (standard output and error) and fcntl (on any of the three) watched, and
// chosen ones failed, from outside: the program runs under ptrace(2), which
// stops it at every system call, so that the C library's own reads inside
// fgets fail as surely as the program's own writes, in the very binary that
// users run (static or not).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace faults {

enum class Call { read, write, fcntl };

enum class Action {
  fail,             // the call fails with `error` and does nothing
  shorten,          // a write takes only half of its bytes (at least one)
  shortenByOne,     // a write takes all of its bytes but the last (at least one)
  failNonBlocking,  // O_NONBLOCK is set on the descriptor, as another process
                    // that shares it may do, and the call fails with EAGAIN
};

// The `nth` call (from 1) of its kind is treated so.
struct Fault {
  Call call;
  int nth;
  Action action;
  int error = 0;
};

struct Plan {
  std::string input;  // all of standard input, in a pipe closed behind it
  std::vector<Fault> faults;
  // Every read of standard input takes at most this many bytes, so that a
  // line arrives in pieces and a fault can come after part of it.
  std::size_t readCap = 32;
  // Standard input, output and error are non-blocking when the program starts.
  bool nonBlocking = false;
  // Without tracing the program runs as it would elsewhere (no fault then).
  bool traced = true;
  // NAME=value settings added to the program's environment.
  std::vector<std::string> environment;
};

// One watched call, as the program made it.
struct CallRecord {
  Call call;
  int fd;
  std::size_t offset;  // bytes that earlier calls moved on that descriptor
  long result;         // as the program saw it (-errno for a failure)
  bool faulted;
  int after;  // index of the last read or write before it, -1 for none
};

struct Outcome {
  std::string out, err;
  int status = 0;  // as waitpid gives it; meaningless when timedOut
  bool timedOut = false;
  std::vector<CallRecord> calls;
  // What the program wrote to descriptor 3, a pipe of its own (for a build of
  // the program that tells what it failed).
  std::string notes;
  int count(Call call) const;
  bool exited(int code) const;
  std::string describe() const;
};

// Whether this process may trace a child of its own; the reason when not.
std::string whyNoTracing();

// Runs `binary` under `plan`. A program that has not ended after `timeoutMs`
// is killed and the outcome says so.
Outcome runTraced(const std::string& binary, const Plan& plan, int timeoutMs = 20000);

}  // namespace faults
