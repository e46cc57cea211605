// The error object, the failure state and the raise operations.
//
// A failure is raised as a new error object that becomes current and starts
// travelling. There are no C++ exceptions: every operation that can raise
// returns at once after the raise, and its caller tests `propagating()` right
// after the call and returns too, so no statement after a failing step runs.
// A handler takes a failure of its kind with `take` and ends with
// `finishHandler`.
//
// This header is the whole of the mechanism, so that the console code that
// raises needs no link to the rest of failure/ (which renders its reports with
// the console's number rendering).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace failure {

// ValueError, EOFError and IOError are the catchable family; the defects
// report programming faults and no handler of this program takes them.
enum class Kind : std::uint8_t {
  ValueError,
  EOFError,
  IOError,
  OverflowDefect,
  IndexDefect,
  RangeDefect,
};

struct RaiseSite {
  std::string_view procedure;
  std::int64_t line;
  std::string_view file;
};

struct Error {
  Kind kind;
  std::string_view kindName;  // as the report prints it
  std::string message;
  std::vector<RaiseSite> trace;        // one record per raise
  std::unique_ptr<Error> predecessor;  // the failure current at the raise
};

struct FailureState {
  std::unique_ptr<Error> currException;
  bool propagating = false;
  // The storage of the last discarded object. A rejected answer raises and
  // discards one object each time, so the next raise reuses it instead of
  // allocating an object, a message and a trace anew.
  std::unique_ptr<Error> spare;
};

inline FailureState state;

inline bool propagating() noexcept {
  return state.propagating;
}
inline const Error* currException() noexcept {
  return state.currException.get();
}

// A new error object of `kind` with an empty message and trace, for the
// caller to fill before raising it.
inline std::unique_ptr<Error> newError(Kind kind) {
  std::unique_ptr<Error> error = std::move(state.spare);
  if (error == nullptr) {
    error = std::make_unique<Error>();
  } else {
    error->kindName = {};
    error->message.clear();
    error->trace.clear();
  }
  error->kind = kind;
  return error;
}

// Makes `error` current, linked to the failure current before it, and starts
// its propagation. Leaves the kind name and the trace as they are.
inline void raiseExceptionAux(std::unique_ptr<Error> error) {
  error->predecessor = std::move(state.currException);
  state.currException = std::move(error);
  state.propagating = true;
}

// Raises `error` at a named site: sets its kind name when it has none yet,
// appends the site to its trace and starts its propagation.
inline void raiseExceptionEx(std::unique_ptr<Error> error, std::string_view kindName,
                             std::string_view procedure, std::string_view file, std::int64_t line) {
  if (error->kindName.empty()) error->kindName = kindName;
  error->trace.push_back(RaiseSite{procedure, line, file});
  raiseExceptionAux(std::move(error));
}

// The handler side. `take` ends the propagation of the travelling failure when
// it is of `kind` and reports whether it did; the object stays current while
// the handler runs, so that a failure raised there links to it.
inline bool take(Kind kind) noexcept {
  if (!state.propagating || state.currException->kind != kind) return false;
  state.propagating = false;
  return true;
}

// The handler is done with the current failure: its predecessor is current
// again and the object is discarded.
inline void finishHandler() noexcept {
  std::unique_ptr<Error> done = std::move(state.currException);
  state.currException = std::move(done->predecessor);
  state.spare = std::move(done);
}

}  // namespace failure
