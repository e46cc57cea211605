// The static program's demangler: none. The C++ library's default terminate
// handler names the type of an uncaught exception through the C++ ABI's
// demangler, __cxa_demangle (<cxxabi.h>), and so a static link would take
// in the whole demangler (about 40 KiB of code and tables, all resident),
// although nothing of this program reaches std::terminate: its failures are
// error objects, and a refused allocation stops in the new-handler. A static
// link takes a symbol from an archive only when nothing before it defines
// it, so this definition keeps the library's out. Its answer, status -2 (not
// a name it can demangle), is one the interface allows for any name, and
// the one after which a caller shows the name as it is, as the handler
// would. Only in a static program (app/CMakeLists.txt):
// in a dynamic one it would stand in for the shared library's everywhere in
// the process. `Footprint.NoDemangler` fails if the demangler comes back.
#include <cstddef>

extern "C" char* __cxa_demangle(const char*, char*, std::size_t*, int* status) {
  if (status != nullptr) *status = -2;
  return nullptr;
}
