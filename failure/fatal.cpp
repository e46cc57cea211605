#include "failure/fatal.h"

#include <memory>
#include <string>
#include <string_view>

#include "console/digitsutils.h"
#include "failure/error.h"

namespace failure {

namespace {

void raiseDefect(Kind kind, std::string_view kindName, std::string message, const char* sourceFile,
                 int sourceLine) {
  std::unique_ptr<Error> error = newError(kind);
  error->kindName = kindName;
  error->message = std::move(message);
  error->trace.push_back(RaiseSite{"sysFatal", 53, "fatal"});
  raiseExceptionAux(std::move(error), sourceFile, sourceLine);
}

}  // namespace

void raiseOverflow(const char* sourceFile, int sourceLine) {
  raiseDefect(Kind::OverflowDefect, "OverflowDefect", "over- or underflow", sourceFile, sourceLine);
}

void raiseIndexError2(std::int64_t index, std::int64_t highest, const char* sourceFile,
                      int sourceLine) {
  if (highest < 0) {
    raiseDefect(Kind::IndexDefect, "IndexDefect", "index out of bounds, the container is empty",
                sourceFile, sourceLine);
    return;
  }
  std::string message = "index ";
  console::addInt(message, index);
  message += " not in 0 .. ";
  console::addInt(message, highest);
  raiseDefect(Kind::IndexDefect, "IndexDefect", std::move(message), sourceFile, sourceLine);
}

void raiseIndexError4(std::int64_t first, std::int64_t last, std::int64_t length,
                      const char* sourceFile, int sourceLine) {
  std::string message = "index out of bounds: ";
  console::addInt(message, first);
  message += "..";
  console::addInt(message, last);
  message += " notin 0..";
  console::addInt(message, length - 1);
  raiseDefect(Kind::IndexDefect, "IndexDefect", std::move(message), sourceFile, sourceLine);
}

void raiseRangeErrorI(std::int64_t value, std::int64_t low, std::int64_t high,
                      const char* sourceFile, int sourceLine) {
  std::string message = "value out of range: ";
  console::addInt(message, value);
  message += " notin ";
  console::addInt(message, low);
  message += " .. ";
  console::addInt(message, high);
  raiseDefect(Kind::RangeDefect, "RangeDefect", std::move(message), sourceFile, sourceLine);
}

void raiseRangeErrorNoArgs(const char* sourceFile, int sourceLine) {
  raiseDefect(Kind::RangeDefect, "RangeDefect", "value out of range", sourceFile, sourceLine);
}

}  // namespace failure
