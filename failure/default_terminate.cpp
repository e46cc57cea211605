// The C++ library's default terminate handler, in a program linked
// statically: the program's own (failure/outofmem.h), which is also the one
// that installOutOfMemoryStop sets. The library's, which names the type of
// the exception and its what() on standard error, is then not linked, and
// with it the whole of the C++ ABI's demangler (__cxa_demangle) that it
// calls: about 40 KiB of code and tables, all resident. A static link takes
// a symbol from an archive only when nothing before it defines it. Not in a
// dynamic program, where it would stand in for the shared library's for the
// whole process (failure/CMakeLists.txt).
#include <exception>

#include "failure/outofmem.h"

void __gnu_cxx::__verbose_terminate_handler() {
  failure::terminateHandler();
}
