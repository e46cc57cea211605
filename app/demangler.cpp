// The static program's demangler: none. The C++ library's default terminate
// handler names the type of an uncaught exception through the C++ ABI's
// demangler, __cxa_demangle (<cxxabi.h>), and so a static link would take
// in the whole demangler (about 40 KiB of code and tables, all resident),
// although nothing of this program reaches std::terminate: its failures are
// error objects, and a refused allocation stops in the new-handler. A static
// link takes a symbol from an archive only when nothing before it defines
// it, so this definition keeps the library's out. Its answer, status -1 (an
// allocation failed), is one the interface allows for any name: the handler
// would show the mangled name. Only in a static program (app/CMakeLists.txt):
// in a dynamic one it would stand in for the shared library's everywhere in
// the process. `Footprint.NoDemangler` fails if the demangler comes back.
#include <cstddef>

extern "C" char* __cxa_demangle(const char*, char*, std::size_t*, int* status) {
  if (status != nullptr) *status = -1;
  return nullptr;
}
