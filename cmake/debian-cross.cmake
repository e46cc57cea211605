# Cross build for one of Debian's architectures with Debian's cross compiler,
# named by its GNU triplet in WATTCOST_TRIPLET (the presets set it):
#
#   aarch64-linux-gnu        arm64     qemu-aarch64-static
#   arm-linux-gnueabi        armel     qemu-arm-static
#   arm-linux-gnueabihf      armhf     qemu-arm-static
#   i686-linux-gnu           i386      none: runs on an x86-64 kernel as it is
#   mips64el-linux-gnuabi64  mips64el  qemu-mips64el-static
#   powerpc64le-linux-gnu    ppc64el   qemu-ppc64le-static
#   s390x-linux-gnu          s390x     qemu-s390x-static
#   riscv64-linux-gnu        riscv64   qemu-riscv64-static
#
# The emulated programs are linked dynamically, as Debian links them, and
# load the target's loader and libraries from the cross compiler's own
# sysroot, /usr/<triplet> (libc6-<arch>-cross, libstdc++6-<arch>-cross),
# given to qemu with -L: no multiarch package is needed (Debian cannot
# install every architecture's libc6 beside the host's). Two architectures
# are linked statically instead, every program of the build:
#  - i386, whose programs run natively on a host without an i386 loader;
#  - arm64, where a program forked under qemu-aarch64-static -L (qemu 7.2)
#    spins before it can exec the emulator again, so that every end-to-end
#    test hangs; the other emulators run the same forks as they should.
# A static link is not the way for the others: Debian's glibc has no
# static-pie there, and a static program at its fixed address (0x10000000
# on ppc64el, 0x120000000 on mips64el) does not fit a small qemu -R space.
#
# GoogleTest is built from its sources with the same compiler
# (WATTCOST_GTEST_SOURCE). ctest, gtest_discover_tests and the end-to-end
# tests start the programs through CMAKE_CROSSCOMPILING_EMULATOR; i386 has
# none, and keeps the architecture's own baseline (i686, x87 floating point,
# no SSE2).
set(triplet "${WATTCOST_TRIPLET}")
if(NOT triplet)
  set(triplet "$ENV{WATTCOST_TRIPLET}")
endif()
# The compiler checks run this file again in projects of their own.
set(ENV{WATTCOST_TRIPLET} "${triplet}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WATTCOST_TRIPLET)

# triplet, processor, qemu-user's name of it, link.
set(processors
  aarch64-linux-gnu aarch64 aarch64 static
  arm-linux-gnueabi arm arm dynamic
  arm-linux-gnueabihf arm arm dynamic
  i686-linux-gnu i686 - static
  mips64el-linux-gnuabi64 mips64 mips64el dynamic
  powerpc64le-linux-gnu ppc64le ppc64le dynamic
  s390x-linux-gnu s390x s390x dynamic
  riscv64-linux-gnu riscv64 riscv64 dynamic)
list(FIND processors "${triplet}" at)
if(triplet STREQUAL "" OR at LESS 0)
  message(FATAL_ERROR "WATTCOST_TRIPLET must name a Debian cross compiler's triplet "
                      "(aarch64-linux-gnu, arm-linux-gnueabihf, ...), not '${triplet}'")
endif()
math(EXPR at1 "${at} + 1")
math(EXPR at2 "${at} + 2")
math(EXPR at3 "${at} + 3")
list(GET processors ${at1} processor)
list(GET processors ${at2} qemu)
list(GET processors ${at3} link)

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
set(WATTCOST_LINK_MODE ${link} CACHE STRING "How the program is linked: dynamic, static-runtime or static")
if(link STREQUAL "static")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
endif()
set(WATTCOST_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
set(emulator)
if(NOT qemu STREQUAL "-")
  set(emulator /usr/bin/qemu-${qemu}-static)
  if(link STREQUAL "dynamic")
    list(APPEND emulator -L /usr/${triplet})
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${emulator} CACHE STRING "The emulator that runs the target's programs" FORCE)
endif()
