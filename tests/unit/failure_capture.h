// Unit tests look at a raised failure through this: it takes the travelling
// failure out of the failure state, so that every test starts clean.
#pragma once

#include <optional>
#include <string>

#include "failure/error.h"

namespace testing_support {

struct Raised {
  failure::Kind kind;
  std::string kindName;
  std::string message;
  std::string procedure;
  std::string file;
  std::int64_t line;
};

inline std::optional<Raised> takeRaised() {
  if (!failure::propagating()) return std::nullopt;
  const failure::Error& e = *failure::currException();
  Raised r{e.kind, std::string(e.kindName), e.message, {}, {}, 0};
  if (!e.trace.empty()) {
    r.procedure = e.trace.back().procedure;
    r.file = e.trace.back().file;
    r.line = e.trace.back().line;
  }
  failure::state = failure::FailureState{};
  return r;
}

}  // namespace testing_support
