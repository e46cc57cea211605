# Cross build for Windows on x86-64 with Debian's MinGW-w64 (the posix
# thread model: g++-mingw-w64-x86-64-posix), every program linked statically,
# so that it needs no DLL but the system's own (KERNEL32, msvcrt). ctest,
# gtest_discover_tests and the end-to-end tests start the programs under wine
# (wine, wine64) in a prefix of the build tree's own, which its first program
# creates: nothing of the host's own wine set-up is used or changed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(WATTCOST_LINK_MODE static CACHE STRING "How the program is linked: dynamic, static-runtime or static")
set(WATTCOST_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
# wine's own messages off, no offer to install Mono or Gecko, a 64-bit prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEARCH=win64 WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= /usr/bin/wine
    CACHE STRING "The emulator that runs the target's programs" FORCE)
# The program names its sources relative to the tree, wherever it is built.
string(APPEND CMAKE_CXX_FLAGS_INIT " -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")
