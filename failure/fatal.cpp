/*
 * Fills the error object by hand and raises it through raiseExceptionAux, so that a guarded build
 * names the real caller, not sysFatal.
 */
#include "failure/fatal.h"

#include <memory>

#include "failure/error.h"

namespace failure {

void raiseOverflow(const char* sourceFile, int sourceLine) {
  std::unique_ptr<Error> error = newError(Kind::OverflowDefect);
  error->kindName = kindName(Kind::OverflowDefect);
  error->message = "over- or underflow";
  error->trace.push_back(RaiseSite{"sysFatal", 53, "fatal"});
  raiseExceptionAux(std::move(error), sourceFile, sourceLine);
}

}  // namespace failure
