// What differs between the systems the program runs on, and nothing else:
// the standard streams' set-up, the allocator's use of freed memory, the
// test of a stream's error indicator, the writer of bytes to a descriptor,
// the end of input that a console's user types, the routing of the fatal
// signals, and the precision of double arithmetic. platform_posix.cpp (Linux
// and the other POSIX systems) and platform_windows.cpp (Windows, built with
// MinGW-w64) are its two sides, of which the build compiles one;
// precision.cpp is the same for both. This is the ground floor: it uses
// nothing of the program's other folders, and no other file of the program
// asks which system it runs on.
#pragma once

#include <cstddef>
#include <cstdio>

namespace platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Prepares the three standard streams before anything is read or written.
// POSIX: clears O_NONBLOCK on each, as shells do for their own input, so that
// a stream that another program left non-blocking waits instead of failing
// with EAGAIN. Windows: binary mode on each, so that every byte goes in and
// out as it is (no "\r\n" for "\n", no end of input at a 0x1A byte), and on a
// console the colour sequences turned on (ENABLE_VIRTUAL_TERMINAL_PROCESSING).
void setUpStandardStreams() noexcept;

// Has the allocator take every block, the large ones too, from the heap
// that it keeps, and none from a mapping of its own that it hands back to
// the system when the block is freed (glibc: mallopt M_MMAP_MAX 0). A long
// line's text grows by copies, each one freeing the last; the message that
// quotes a rejected line then goes into memory that those freed and that
// the process has touched already, not into fresh pages that the kernel
// supplies one fault at a time (24,000 of them for a line of 100 MB, a
// third of the line's CPU time). Where the C library has no such control
// (Windows), nothing.
void keepFreedMemory() noexcept;

// Clears O_NONBLOCK on the descriptor of `stream`; whether it was set and is
// now cleared. Always false where descriptors have no such flag (Windows).
[[nodiscard]] bool clearNonBlocking(std::FILE* stream) noexcept;

// Whether the error indicator of `stream` is set, as ferror tells, but
// without the stream's lock where the C library can (ferror_unlocked): the
// line reader asks after every read, on the one thread that reads.
[[nodiscard]] bool streamFailed(std::FILE* stream) noexcept;

// Writes the `size` bytes at `data` to descriptor `fd`, with the system's
// write alone, which a signal handler may call. A write is repeated after a
// partial write or EINTR, and, when another process that shares the
// descriptor made it non-blocking and it is full (EAGAIN), the flag is
// cleared and the write waits as on a blocking one, from the first byte not
// yet written. EAGAIN from a blocking descriptor (a send timeout that ran
// out) is a failed write like any other. Returns 0, or the errno of the
// write that failed, after which the rest of the bytes is not written.
int writeAll(int fd, const char* data, std::size_t size) noexcept;

// Whether a line that begins with `firstByte`, read from `stream`, is the end
// of input that a user types on a console: on Windows a Ctrl-Z (0x1A) at the
// start of a line read from a console. From a pipe or a file every byte is a
// byte; on POSIX always false (the terminal's Ctrl-D needs no help).
[[nodiscard]] bool typedEndOfInput(std::FILE* stream, char firstByte) noexcept;

// Routes SIGINT, SIGSEGV, SIGABRT, SIGFPE and SIGILL to `handler` and ignores
// SIGPIPE where there is one. On Windows a console's Ctrl-C and Ctrl-Break
// reach `handler` as SIGINT, on the thread that Windows runs them on.
void routeFatalSignals(void (*handler)(int)) noexcept;

// The end of the process by `sig`, from its handler, after its message.
// POSIX: the default action is restored and the signal raised again; it stays
// blocked while the handler runs, so the process ends as the handler returns.
// Windows: the process ends at once with the status that Windows gives a
// program ended by Ctrl-C or by that fault (see the manual page).
void endBySignal(int sig) noexcept;

// Called before the failure report of an unhandled failure is written. On
// Windows a Ctrl-C ends the input of a console or of a pipe whose writer it
// also ended, on this thread, while its handler starts on another: when the
// input is such a one, this waits a moment for that handler, which then ends
// the process, and from then on a Ctrl-C no longer interrupts the report.
// Nothing on POSIX, where the handler runs on this thread.
void settleInterrupts() noexcept;

// Makes every operation on doubles round once to a double's precision, as
// the number parsing and the cost need (console/doubleops.h), before
// anything is read. Where doubles are computed in wider registers (x87, the
// floating point of i386: 64 mantissa bits), the precision control is set to
// 53 bits, which std::from_chars needs as much as the parser's own fast
// path; elsewhere nothing. The control belongs to the thread that sets it
// (and the threads it starts later), so every program that parses calls
// this at the top of its main.
void useDoublePrecision() noexcept;

}  // namespace platform
