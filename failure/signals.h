// Fatal signals: a one-line message on standard error, then death by the
// same signal under its default action.
#pragma once

namespace failure {

// Routes SIGINT, SIGSEGV, SIGABRT, SIGFPE and SIGILL to signalHandler, then
// ignores SIGPIPE. Touches no other disposition.
void registerSignalHandler();

// Writes the signal's message, restores its default action and raises it
// again; the process ends as the handler returns.
void signalHandler(int sig);

}  // namespace failure
