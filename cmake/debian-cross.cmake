# Cross build for one of Debian's architectures with Debian's cross compiler,
# named by the architecture in WATTCOST_DEBIAN_ARCH (the presets set it to
# their own name):
#
#   arm64     aarch64-linux-gnu        qemu-aarch64-static
#   armel     arm-linux-gnueabi        qemu-arm-static
#   armhf     arm-linux-gnueabihf      qemu-arm-static
#   i386      i686-linux-gnu           none: runs on an x86-64 kernel as it is
#   mips64el  mips64el-linux-gnuabi64  qemu-mips64el-static
#   ppc64el   powerpc64le-linux-gnu    qemu-ppc64le-static
#   s390x     s390x-linux-gnu          qemu-s390x-static
#   riscv64   riscv64-linux-gnu        qemu-riscv64-static
#
# (these and the rest of each row: debian-architectures.cmake)
#
# The program, wattcost, is linked statically on every architecture: it is
# the release program, which the release archive (dist/) packs from this
# very build, stripped. The test programs are linked dynamically, as Debian
# links them, and load the target's loader and libraries from the cross
# compiler's own sysroot, /usr/<triplet> (libc6-<arch>-cross,
# libstdc++6-<arch>-cross), given to qemu with -L: no multiarch package is
# needed (Debian cannot install every architecture's libc6 beside the
# host's). Two architectures link every program of the build statically:
#  - i386, whose programs run natively on a host without an i386 loader;
#  - arm64, where a program forked under qemu-aarch64-static -L (qemu 7.2)
#    spins before it can exec the emulator again, so that every end-to-end
#    test hangs; the other emulators run the same forks as they should.
# A static link is not the way for the others' test programs: Debian's
# glibc has no static-pie there, and a static program at its fixed address
# (0x10000000 on ppc64el, 0x120000000 on mips64el) does not fit a small qemu
# -R space; the tests that limit the program's address space say so there
# and skip.
#
# GoogleTest is built from its sources with the same compiler
# (WATTCOST_GTEST_SOURCE). ctest, gtest_discover_tests and the end-to-end
# tests start the programs through CMAKE_CROSSCOMPILING_EMULATOR; i386 has
# none, and keeps the architecture's own baseline (i686, x87 floating point,
# no SSE2).
set(arch "${WATTCOST_DEBIAN_ARCH}")
if(NOT arch)
  set(arch "$ENV{WATTCOST_DEBIAN_ARCH}")
endif()
# The compiler checks run this file again in projects of their own.
set(ENV{WATTCOST_DEBIAN_ARCH} "${arch}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WATTCOST_DEBIAN_ARCH)

include(${CMAKE_CURRENT_LIST_DIR}/debian-architectures.cmake)
list(FIND architectures "${arch}" at)
math(EXPR column "${at} % ${architecture_fields}")
if(arch STREQUAL "" OR at LESS 0 OR NOT column EQUAL 0)
  message(FATAL_ERROR "WATTCOST_DEBIAN_ARCH must name one of Debian's architectures "
                      "(arm64, armhf, ...), not '${arch}'")
endif()
foreach(field triplet processor qemu link release)
  math(EXPR at "${at} + 1")
  list(GET architectures ${at} ${field})
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(WATTCOST_LINK_MODE static CACHE STRING "How the program is linked: dynamic, static-runtime or static")
if(link STREQUAL "static")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()
set(WATTCOST_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
# The processor in the name of the release archive (app/CMakeLists.txt).
set(WATTCOST_RELEASE_TARGET ${release})
set(emulator)
if(NOT qemu STREQUAL "-")
  set(emulator /usr/bin/qemu-${qemu}-static)
  if(link STREQUAL "dynamic")
    list(APPEND emulator -L /usr/${triplet})
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator} CACHE STRING "The emulator that runs the target's programs" FORCE)
endif()
