// The stop on exhausted memory.
#pragma once

namespace failure {

// Writes "out of memory\n" to standard error and exits with status 1. Needs
// no memory of its own.
[[noreturn]] void raiseOutOfMem();

// Makes every failed allocation of the program end in raiseOutOfMem.
void installOutOfMemoryStop();

}  // namespace failure
