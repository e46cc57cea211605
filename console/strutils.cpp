/*
 * Each wrapper runs a parser that returns a count, and accepts the value only if that count equals
 * the text's size.
 */
#include "console/strutils.h"

#include "console/parseutils.h"
#include "failure/error.h"

namespace console {

std::int64_t parseInt(std::string_view text) {
  std::int64_t value = 0;
  const std::int64_t count = parseInt(text, value);
  // A failure raised inside the call is already travelling; raising a second one here would stop a
  // guarded build.
  if (failure::propagating()) return 0;
  if (!text.empty() && count == static_cast<std::int64_t>(text.size())) return value;
  failure::raiseWithMessage(failure::Kind::ValueError, "invalid integer: ", text, "parseInt",
                            "strutils", 1137);
  return 0;
}

double parseFloat(std::string_view text) {
  double value = 0.0;
  const std::int64_t count = parseFloat(text, value);
  // Without the emptiness test, a count of 0 would match size 0 and empty text would pass as 0.0.
  if (!text.empty() && count == static_cast<std::int64_t>(text.size())) return value;
  failure::raiseWithMessage(failure::Kind::ValueError, "invalid float: ", text, "parseFloat",
                            "strutils", 1179);
  return 0.0;
}

}  // namespace console
