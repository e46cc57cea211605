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

// Writes exactly `length` bytes to standard error and flushes it.
void showErrorMessage(const char* text, std::size_t length);
void writeToStdErr(const char* text, std::size_t length);

// When a failure escaped: its report, then exit status 1. Otherwise returns.
void exitOnUnhandledError();

// After a dialogue that completed: when output to standard output was lost
// (other than to a reader that left), "wattcost: write error: " and the C
// library's text for the first such error on standard error, then exit
// status 1, so that a script does not take a lost result for a good one.
// Otherwise returns.
void exitOnLostOutput();

}  // namespace failure
