// Fatal signals: a one-line message on standard error, then death by the
// same signal under its default action.
#pragma once

namespace failure {

// Routes SIGINT, SIGSEGV, SIGABRT, SIGFPE and SIGILL to signalHandler, then
// ignores SIGPIPE (platform/platform.h: routeFatalSignals). Touches no other
// disposition.
void registerSignalHandler();

// Writes the signal's message and ends the process by the signal
// (platform/platform.h: endBySignal): on POSIX its default action is restored
// and it is raised again, and the process ends as the handler returns.
void signalHandler(int sig);

}  // namespace failure
