// The error object, the failure state and the raise operations.
//
// A failure is raised as a new error object that becomes current and starts
// travelling. There are no C++ exceptions: every operation that can raise
// returns at once after the raise, and its caller tests `propagating()` right
// after the call and returns too, so no statement after a failing step runs.
// A handler takes a failure of its kind with `take` and ends with
// `finishHandler`.
//
// This header is the whole of the mechanism.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// The kind's name as the report prints it.
inline constexpr std::string_view kKindNames[] = {
    "ValueError", "EOFError", "IOError", "OverflowDefect", "IndexDefect", "RangeDefect",
};
[[nodiscard]] constexpr std::string_view kindName(Kind kind) noexcept {
  return kKindNames[static_cast<std::size_t>(kind)];
}

// The names refer to static text (string literals of the raise sites), which
// outlives every error object.
struct RaiseSite {
  std::string_view procedure;
  std::int64_t line;
  std::string_view file;
};

struct Error {
  Kind kind;
  std::string_view kindName;  // kindName(kind), set by the raise
  std::string message;
  std::vector<RaiseSite> trace;        // one record per raise
  std::unique_ptr<Error> predecessor;  // the failure current at the raise
};

struct FailureState {
  std::unique_ptr<Error> currException;
  bool propagating = false;
  // The storage of the last discarded object. A rejected answer raises and
  // discards one object each time, so the next raise fills it again instead
  // of allocating an object, a message and a trace anew.
  std::unique_ptr<Error> spare;
};

inline FailureState state;

[[nodiscard]] inline bool propagating() noexcept {
  return state.propagating;
}
[[nodiscard]] inline const Error* currException() noexcept {
  return state.currException.get();
}

// Debug builds check the rules that every caller must keep, and stop the
// program at once where one is broken, naming where it happened:
//  - nothing is raised, read or echoed while a failure travels (a caller that
//    missed its `propagating()` test);
//  - a handler finishes only while it has a failure that it took, not while
//    another travels (one raised inside the handler, which must leave it);
//  - the top-level report is never reached while a taken failure is still
//    current (a handler that never finished).
#ifdef WATTCOST_GUARDS
inline constexpr bool kGuarded = true;
#else
inline constexpr bool kGuarded = false;
#endif

[[noreturn]] inline void guardFailed(const char* what, std::string_view where, std::int64_t line) {
  std::fprintf(stderr, "wattcost: internal fault: %s at %.*s(%lld)", what,
               static_cast<int>(where.size()), where.data(), static_cast<long long>(line));
  if (const Error* travelling = state.currException.get(); state.propagating && travelling) {
    std::fprintf(stderr, " while %.*s is still propagating",
                 static_cast<int>(travelling->kindName.size()), travelling->kindName.data());
    if (!travelling->trace.empty()) {
      const RaiseSite& site = travelling->trace.back();
      std::fprintf(stderr, " from %.*s(%lld) %.*s", static_cast<int>(site.file.size()),
                   site.file.data(), static_cast<long long>(site.line),
                   static_cast<int>(site.procedure.size()), site.procedure.data());
    }
  }
  std::fputc('\n', stderr);
  std::abort();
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
// `sourceFile` and `sourceLine` name the caller for the debug check.
inline void raiseExceptionAux(std::unique_ptr<Error> error,
                              const char* sourceFile = __builtin_FILE(),
                              int sourceLine = __builtin_LINE()) {
  if (kGuarded && state.propagating) guardFailed("raise", sourceFile, sourceLine);
  error->predecessor = std::move(state.currException);
  state.currException = std::move(error);
  state.propagating = true;
}

// Raises `error` at a named site: sets its kind name from its kind, appends
// the site to its trace and starts its propagation.
inline void raiseExceptionEx(std::unique_ptr<Error> error, std::string_view procedure,
                             std::string_view file, std::int64_t line) {
  if (kGuarded && state.propagating) {
    guardFailed(std::string(procedure).append(" raised").c_str(), file, line);
  }
  error->kindName = kindName(error->kind);
  error->trace.push_back(RaiseSite{procedure, line, file});
  raiseExceptionAux(std::move(error));
}

// Raises a new failure of `kind` at a named site, its message `message`
// followed by `detail`: what newError, filling the message and
// raiseExceptionEx do, but in the storage of the object that the last handler
// discarded, filled again where it lies. A rejected answer raises one each
// time, with a message of about the same length and the same one record, so
// that the raise copies the message's bytes and allocates, clears and
// destroys nothing. Always inlined, as finishHandler is: each is a few
// stores where its arguments are constants, and a call of its own when the
// compiler chooses one (60 instructions more a rejected answer, measured).
[[gnu::always_inline]] inline void raiseWithMessage(Kind kind, std::string_view message,
                                                    std::string_view detail,
                                                    std::string_view procedure,
                                                    std::string_view file, std::int64_t line) {
  if (kGuarded && state.propagating) {
    guardFailed(std::string(procedure).append(" raised").c_str(), file, line);
  }
  if (state.spare == nullptr) state.spare = std::make_unique<Error>();
  Error& error = *state.spare;
  error.kind = kind;
  error.kindName = kindName(kind);
  // The message's bytes go where the last message's were; its length
  // changes only when the new one's differs. So neither `message` nor
  // `detail` may lie in those bytes (the last message, raised again): the
  // resize may move them, and the copy would overlap. No raise of the
  // program's does; a debug build stops one that would.
  std::string& text = error.message;
  if (kGuarded) {
    const auto within = [&text](std::string_view piece) {
      const std::less<const char*> before;
      return !piece.empty() && !before(piece.data(), text.data()) &&
             before(piece.data(), text.data() + text.size());
    };
    if (within(message) || within(detail)) {
      guardFailed("a message raised from the discarded object's own", file, line);
    }
  }
  if (const std::size_t length = message.size() + detail.size(); text.size() != length) {
    text.resize(length);
  }
  message.copy(text.data(), message.size());
  detail.copy(text.data() + message.size(), detail.size());
  const RaiseSite site{procedure, line, file};
  if (error.trace.size() == 1) {
    error.trace.front() = site;
  } else {
    error.trace.assign(1, site);
  }
  // The discarded object has no predecessor (finishHandler took it), so
  // these swaps move pointers and destroy nothing: the failure current before
  // becomes the predecessor, and the object the current one.
  error.predecessor.swap(state.currException);
  state.currException.swap(state.spare);
  state.propagating = true;
}

// The handler side. `take` ends the propagation of the travelling failure when
// it is of `kind` and reports whether it did; the object stays current while
// the handler runs, so that a failure raised there links to it.
[[nodiscard]] inline bool take(Kind kind) noexcept {
  if (!state.propagating || state.currException->kind != kind) return false;
  state.propagating = false;
  return true;
}

// The handler is done with the current failure: its predecessor is current
// again and the object is discarded.
[[gnu::always_inline]] inline void finishHandler(const char* sourceFile = __builtin_FILE(),
                                                 int sourceLine = __builtin_LINE()) noexcept {
  if (kGuarded && state.currException == nullptr) {
    guardFailed("handler finished with no current failure", sourceFile, sourceLine);
  }
  if (kGuarded && state.propagating) {
    guardFailed("handler finished", sourceFile, sourceLine);
  }
  // The object becomes the spare (the raise took the one before, if any),
  // and its predecessor current, leaving the object without one.
  Error& done = *state.currException;
  if (state.spare != nullptr) [[unlikely]] {
    state.spare.reset();
  }
  state.spare.swap(state.currException);
  state.currException.swap(done.predecessor);
}

// For the operations that must not start while a failure travels (a read,
// an echo): stops a guarded build when one does.
inline void guardNotPropagating(const char* what, const char* sourceFile = __builtin_FILE(),
                                int sourceLine = __builtin_LINE()) noexcept {
  if (kGuarded && state.propagating) guardFailed(what, sourceFile, sourceLine);
}

}  // namespace failure
