// The stop on exhausted memory.
#pragma once

namespace failure {

// Writes "out of memory\n" to standard error and exits with status 1. Needs
// no memory of its own.
[[noreturn]] void raiseOutOfMem();

// Makes every refusal of memory end in raiseOutOfMem, whichever part of the
// program or of the C++ library meets it, and any other C++ exception that
// escapes end in std::abort(): sets the new-handler and std::terminate's
// handler (terminateHandler).
void installOutOfMemoryStop();

// std::terminate's handler. The program's failures are error objects, never
// C++ exceptions (failure/error.h), so an exception that reaches it is one
// that the C++ library threw and nothing handles. A refusal of memory
// (std::bad_alloc, as the allocator throws it itself for a request above
// PTRDIFF_MAX without asking operator new, which 32-bit targets meet; or
// std::length_error, a text grown past its max_size()) is the out-of-memory
// stop; anything else, or no exception at all, std::abort(), whose SIGABRT
// the fatal-signal handler reports (failure/signals.h). It writes no text of
// its own.
[[noreturn]] void terminateHandler() noexcept;

}  // namespace failure
