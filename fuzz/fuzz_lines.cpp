// The line reader on arbitrary byte streams, read through a real FILE*, must
// give what the step-by-step model of its window rules (oracle/rules.h) gives,
// and what a plain line splitter gives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/syncio.h"
#include "failure/error.h"
#include "tests/oracle/compare.h"

namespace {

// Lines end at "\n", which is removed with one "\r" before it; the bytes
// after the last "\n" form one more line when there are any.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    std::size_t end = i;
    if (end > start && bytes[end - 1] == '\r') --end;
    lines.push_back(bytes.substr(start, end - start));
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the length of the text handed to the filling form,
  // which sets the size of its first read window.
  const std::size_t firstWindow = data[0] * 3;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::FILE* stream = std::tmpfile();
  if (stream == nullptr) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::rewind(stream);

  std::vector<std::string> lines;
  std::string line(firstWindow, 'x');
  while (console::readLine(stream, line))
    lines.push_back(line);
  std::fclose(stream);
  if (failure::propagating() || !line.empty()) std::abort();
  oracle::compareLines(bytes, lines, firstWindow, oracle::abortOnDifference);
  if (lines != splitLines(bytes)) {
    std::fprintf(stderr, "line reader and splitter disagree\n");
    std::abort();
  }
  return 0;
}
