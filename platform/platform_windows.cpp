// The Windows side of the platform layer (platform/platform.h), for the
// Microsoft C runtime that MinGW-w64 links against.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "platform/platform.h"

namespace platform {

namespace {

// The status that Windows itself gives a program ended so: Ctrl-C's when the
// console's default handler ends it, each fault's exception code when no
// handler takes it, and 3 for abort, as the C runtime ends such a program.
struct EndStatus {
  int sig;
  DWORD status;
};

constexpr EndStatus kEndStatuses[] = {
    {SIGINT, 0xC000013A},   // STATUS_CONTROL_C_EXIT
    {SIGSEGV, 0xC0000005},  // STATUS_ACCESS_VIOLATION
    {SIGABRT, 3},           // the C runtime's abort
    {SIGFPE, 0xC0000094},   // STATUS_INTEGER_DIVIDE_BY_ZERO, x86-64's arithmetic fault
    {SIGILL, 0xC000001D},   // STATUS_ILLEGAL_INSTRUCTION
};

// A Ctrl-C waits at most this long for its handler to start when it ended
// the input first (settleInterrupts).
constexpr DWORD kInterruptWaitMs = 100;

void (*fatalHandler)(int) = nullptr;
// Set by the console control handler as it starts.
HANDLE interruptStarted = nullptr;
// Whoever takes this first ends the process: the console control handler
// with the signal's message, or the main thread with the failure report.
std::atomic<bool> endClaimed{false};

[[nodiscard]] bool claimEnd() noexcept {
  bool expected = false;
  return endClaimed.compare_exchange_strong(expected, true);
}

[[nodiscard]] bool isConsole(HANDLE handle) noexcept {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

void useColours(DWORD which) noexcept {
  const HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) return;
  (void)SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// The errno of a failed write with this system error, as the C runtime
// gives it, except that every form of a reader that went away is EPIPE, as
// on POSIX: the pipe's other end closed (ERROR_BROKEN_PIPE), the pipe being
// closed (ERROR_NO_DATA), or no process at its other end any more
// (ERROR_PIPE_NOT_CONNECTED, which wine reports for a reader that exited).
int errnoOf(DWORD error) noexcept {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    default:
      return EIO;
  }
}

// Ctrl-C and Ctrl-Break, on a thread that Windows starts for them.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (interruptStarted != nullptr) (void)SetEvent(interruptStarted);
  if (claimEnd() && fatalHandler != nullptr) fatalHandler(SIGINT);
  // The failure report is under way and ends the process.
  return TRUE;
}

}  // namespace

void setUpStandardStreams() noexcept {
  for (const int fd : {kStandardInput, kStandardOutput, kStandardError})
    (void)_setmode(fd, _O_BINARY);
  useColours(STD_OUTPUT_HANDLE);
  useColours(STD_ERROR_HANDLE);
}

bool clearNonBlocking(std::FILE*) noexcept {
  return false;
}

bool streamFailed(std::FILE* stream) noexcept {
  return std::ferror(stream) != 0;
}

int writeAll(int fd, const char* data, std::size_t size) noexcept {
  // WriteFile on the descriptor's handle: no lock of the C runtime, which the
  // console control handler's thread could find held.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  while (size > 0) {
    const DWORD piece = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, piece, &written, nullptr)) return errnoOf(GetLastError());
    data += written;
    size -= written;
  }
  return 0;
}

bool typedEndOfInput(std::FILE* stream, char firstByte) noexcept {
  if (firstByte != '\x1a') return false;
  const int fd = _fileno(stream);
  return fd >= 0 && isConsole(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

void routeFatalSignals(void (*handler)(int)) noexcept {
  fatalHandler = handler;
  interruptStarted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  (void)SetConsoleCtrlHandler(onConsoleControl, TRUE);
  for (const int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL})
    std::signal(sig, handler);
}

void endBySignal(int sig) noexcept {
  DWORD status = 3;
  for (const EndStatus& row : kEndStatuses) {
    if (row.sig == sig) status = row.status;
  }
  // At once, from whichever thread: no exit handlers, no flushing, no wait
  // for the main thread's read.
  (void)TerminateProcess(GetCurrentProcess(), status);
  ExitProcess(status);
}

void keepFreedMemory() noexcept {}

void settleInterrupts() noexcept {
  const DWORD type = GetFileType(GetStdHandle(STD_INPUT_HANDLE));
  const bool interruptible = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
  if (interruptible && interruptStarted != nullptr &&
      WaitForSingleObject(interruptStarted, kInterruptWaitMs) == WAIT_OBJECT_0) {
    // The handler ends the process.
    Sleep(INFINITE);
  }
  if (!claimEnd()) Sleep(INFINITE);
}

}  // namespace platform
