/*
 * Parses whole texts on top of the prefix scanners: a number is accepted only if the scan consumed
 * every character.
 */
#include "console/strutils.h"

#include <memory>

#include "console/parseutils.h"
#include "failure/error.h"

namespace console {

namespace {

void raiseInvalid(std::string_view prefix, std::string_view text, std::string_view procedure,
                  std::int64_t line) {
  std::unique_ptr<failure::Error> error = failure::newError(failure::Kind::ValueError);
  error->message.reserve(prefix.size() + text.size());
  error->message.append(prefix).append(text);
  failure::raiseExceptionEx(std::move(error), procedure, "strutils", line);
}

}  // namespace

std::int64_t parseInt(std::string_view text) {
  std::int64_t value = 0;
  const std::int64_t count = parseInt(text, value);
  // An out-of-range number has already raised, with count 0; going on would raise a second error.
  if (failure::propagating()) return 0;
  // An empty text gives count 0, equal to its size, hence the first test.
  if (!text.empty() && count == static_cast<std::int64_t>(text.size())) return value;
  raiseInvalid("invalid integer: ", text, "parseInt", 1137);
  return 0;
}

double parseFloat(std::string_view text) {
  double value = 0.0;
  const std::int64_t count = parseFloat(text, value);
  // The float scan raises nothing, so no pending error is checked; "1.5x" counts 3 of 4 and is
  // refused.
  if (!text.empty() && count == static_cast<std::int64_t>(text.size())) return value;
  raiseInvalid("invalid float: ", text, "parseFloat", 1179);
  return 0.0;
}

}  // namespace console
