// The line reader on arbitrary scripts of read results (bytes, EINTR, EAGAIN
// of a descriptor made non-blocking and of a blocking one, read errors, the
// end of input), read through a real FILE* of the C library, must give what
// the reader's rule without windows (oracle/lines.h) gives on the same
// script: the same lines, failures and errnos, call by call. A script
// without failures must also give what a plain line splitter gives.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/syncio.h"
#include "failure/error.h"
#include "tests/support/compare.h"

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

constexpr int kErrors[] = {EIO, EISDIR, EBADF, EINVAL};

// The script the input encodes: after the byte that sets the first window,
// each byte c gives one read result. c % 8 of 0 to 3 is the data of the next
// c / 8 + 1 input bytes; 4 is EINTR; 5 EAGAIN of a descriptor made
// non-blocking; 6 EAGAIN of a blocking one; 7 the end of input when c / 8
// is even, else a failed read with one of kErrors.
oracle::ReadScript scriptOf(const std::uint8_t* data, std::size_t size, bool& failures) {
  using Kind = oracle::ReadResult::Kind;
  oracle::ReadScript script;
  failures = false;
  for (std::size_t i = 0; i < size;) {
    const unsigned c = data[i++];
    switch (c % 8) {
      case 4:
        script.push_back({Kind::interrupted, "", 0, false});
        break;
      case 5:
        script.push_back({Kind::wouldBlock, "", 0, true});
        break;
      case 6:
        script.push_back({Kind::wouldBlock, "", 0, false});
        failures = true;
        break;
      case 7:
        if ((c / 8) % 2 == 0) {
          script.push_back({Kind::end, "", 0, false});
        } else {
          script.push_back({Kind::error, "", kErrors[(c / 16) % 4], false});
        }
        failures = true;  // an end in the middle ends the input early
        break;
      default: {
        const std::size_t n = std::min<std::size_t>(c / 8 + 1, size - i);
        if (n == 0) break;
        script.push_back(
            {Kind::data, std::string(reinterpret_cast<const char*>(data) + i, n), 0, false});
        i += n;
      }
    }
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the length of the text handed to the filling form,
  // which sets the size of its first read window.
  const std::size_t firstWindow = data[0] * 3;
  bool failures = false;
  const oracle::ReadScript script = scriptOf(data + 1, size - 1, failures);
  const std::vector<std::string> lines =
      testing_support::compareScript(script, firstWindow, testing_support::abortOnDifference);
  if (failure::propagating()) std::abort();
  if (!failures) {
    std::string bytes;
    for (const oracle::ReadResult& r : script)
      bytes += r.bytes;
    if (lines != splitLines(bytes)) {
      std::fprintf(stderr, "line reader and splitter disagree on %s\n",
                   testing_support::shownScript(script).c_str());
      std::abort();
    }
  }
  return 0;
}
