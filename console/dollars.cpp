/*
 * Builds each number's text by appending to an empty string, integers through addInt, doubles
 * through addFloatSprintf.
 */
#include "console/dollars.h"

#include "console/digitsutils.h"
#include "console/formatfloat.h"

namespace console {

std::string toText(std::int64_t value) {
  std::string text;
  addInt(text, value);
  return text;
}

std::string toText(double value) {
  std::string text;
  addFloatSprintf(text, value);
  return text;
}

}  // namespace console
