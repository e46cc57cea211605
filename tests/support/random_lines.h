// Random input for the line reader: lines at and around the ends of its read
// windows (the first takes 79 bytes of a line, or one less than the text
// handed to the reader; each further one 127 more, beginning on the last
// byte of the one before), with now and then a "\r", a NUL or a "\n" among
// their last bytes or anywhere, every kind of line end, and a last line that
// may have none; and that input cut into random pieces. The same from the
// same seed on every machine (splitmix64).
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/splitmix64.h"

namespace testing_support {

struct RandomLines {
  SplitMix64 random;

  std::size_t below(std::size_t n) { return static_cast<std::size_t>(random.next() % n); }

  // Where the read windows of a line end when the text handed to the reader holds `textLength`
  // bytes: after window k (from 0), this many bytes of the line have been read.
  static std::size_t windowEnd(std::size_t textLength, std::size_t k) {
    return (textLength < 80 ? 80 : textLength) - 1 + 127 * k;
  }

  // One line of `filler` bytes, its end included (none when `last` and so chosen). Its length
  // lies within two bytes of the end of one of the first four windows, for a text of
  // `textLength` bytes, or is below 6. With `digit`, its last byte is a digit from 1 to 9 before
  // anything else may change it.
  std::string line(std::size_t textLength, char filler, bool digit, bool last) {
    const std::size_t length =
        below(4) == 0 ? below(6) : windowEnd(textLength, below(4)) + below(5) - 2;
    std::string bytes(length, filler);
    if (digit && length > 0) bytes.back() = static_cast<char>('1' + below(9));
    static constexpr char kOdd[] = {'\r', '\0', '\r', '\0', 'x', '\n'};
    for (std::size_t odd = below(3); odd > 0 && length > 0; --odd) {
      const std::size_t at =
          below(2) == 0 ? length - 1 - below(length < 3 ? length : 3) : below(length);
      bytes[at] = kOdd[below(sizeof kOdd)];
    }
    static const char* const kEnds[] = {"\n", "\n", "\r\n", "\r\r\n", "\r\n\n"};
    if (last && below(3) == 0) return bytes;
    return bytes + kEnds[below(std::size(kEnds))];
  }

  // `lines` such lines. The text handed to the reader for the first holds `textLength` bytes;
  // for each later one, the previous line's, or again `textLength`, as a reader that reuses its
  // text or one that starts anew.
  std::string stream(std::size_t lines, std::size_t textLength, char filler, bool digits) {
    std::string all;
    std::size_t text = textLength;
    for (std::size_t k = 0; k < lines; ++k) {
      const std::string next = line(text, filler, digits, k + 1 == lines);
      all += next;
      text = below(2) == 0 ? textLength : next.size();
    }
    return all;
  }

  // `bytes` cut into pieces of 1 to 3 bytes, or up to 160.
  std::vector<std::string> pieces(const std::string& bytes) {
    std::vector<std::string> cut;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = below(3) == 0 ? 1 + below(3) : 1 + below(160);
      cut.push_back(bytes.substr(at, size));
      at += cut.back().size();
    }
    return cut;
  }
};

}  // namespace testing_support
