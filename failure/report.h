// The report of a failure that no handler took, and the exit that follows it.
#pragma once

#include <cstddef>
#include <string>

#include "failure/error.h"

namespace failure {

// One line per raise site: the file name, "(line)", spaces up to column 26
// (at least one), the procedure name.
std::string renderTrace(const Error& error);

// Composes the trace and "Error: unhandled exception: <message> [<kind>]\n" in
// a fixed buffer of 2001 bytes, leaving out whole any piece that would take it
// to 2000 bytes or more, and writes it to standard error.
void reportUnhandledError(const Error& error);

// Writes exactly `length` bytes to standard error (platform/platform.h).
void showErrorMessage(const char* text, std::size_t length);
void writeToStdErr(const char* text, std::size_t length);

// When a failure escaped: its report, then exit status 1. Otherwise returns.
// The source file and line of the call default to the caller's; debug builds
// name them when a taken failure is still current there.
void exitOnUnhandledError(const char* sourceFile = __builtin_FILE(),
                          int sourceLine = __builtin_LINE());

// After a dialogue that completed: when output to standard output was lost
// (`error`, the errno of the first lost write, is not 0), "wattcost: write
// error: " and the C library's text for it on standard error, then exit
// status 1, so that a script does not take a lost result for a good one.
// Otherwise returns.
void exitOnLostOutput(int error);

}  // namespace failure
