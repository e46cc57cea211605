// What the reads of a stream's descriptor give, one result a read: the script that the model of
// the line reader (lines.h) and the scripted streams of the tests share.
#pragma once

#include <string>
#include <vector>

namespace oracle {

// What one read(2) of the stream's descriptor gives the C library, in the order a script lists
// them. After the last one the input has ended.
struct ReadResult {
  enum class Kind {
    data,         // these bytes (at least one)
    interrupted,  // EINTR: a signal came first
    wouldBlock,   // EAGAIN
    error,        // a failed read with errno `error` (EIO, EISDIR, ...)
    end,          // end of input (0)
  };
  Kind kind = Kind::end;
  std::string bytes;
  int error = 0;
  // For EAGAIN: the descriptor had been made non-blocking (by another process that shares it),
  // as against a blocking one whose receive timeout ran out.
  bool nonBlocking = false;
};

using ReadScript = std::vector<ReadResult>;

}  // namespace oracle
