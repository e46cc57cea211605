// The raiser of the one defect that the program's rules call for: an
// overflow-tested operation that overflowed. It raises a new object from the
// defects' one site ("sysFatal", "fatal", 53). The source file and line of the
// call default to the caller's; debug builds name them when the raise breaks
// a rule of the failure state.
#pragma once

namespace failure {

// "over- or underflow": an overflow-tested signed 64-bit operation overflowed.
void raiseOverflow(const char* sourceFile = __builtin_FILE(), int sourceLine = __builtin_LINE());

}  // namespace failure
