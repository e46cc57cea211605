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
# Every program is linked statically against the cross compiler's own C and
# C++ libraries (libc6-dev-<arch>-cross, libstdc++-12-dev-<arch>-cross), so
# that it needs no target library at run time: no multiarch packages (which
# Debian cannot install beside the host's for every architecture) and no
# loader prefix for the emulator. GoogleTest is built from its sources with
# the same compiler (WATTCOST_GTEST_SOURCE). ctest, gtest_discover_tests and
# the end-to-end tests start the programs through
# CMAKE_CROSSCOMPILING_EMULATOR; i386 has none and runs natively, with the
# architecture's own baseline (i686, x87 floating point, no SSE2).
set(triplet "${WATTCOST_TRIPLET}")
if(NOT triplet)
  set(triplet "$ENV{WATTCOST_TRIPLET}")
endif()
# The compiler checks run this file again in projects of their own.
set(ENV{WATTCOST_TRIPLET} "${triplet}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WATTCOST_TRIPLET)

set(processors
  aarch64-linux-gnu aarch64 aarch64
  arm-linux-gnueabi arm arm
  arm-linux-gnueabihf arm arm
  i686-linux-gnu i686 -
  mips64el-linux-gnuabi64 mips64 mips64el
  powerpc64le-linux-gnu ppc64le ppc64le
  s390x-linux-gnu s390x s390x
  riscv64-linux-gnu riscv64 riscv64)
list(FIND processors "${triplet}" at)
if(triplet STREQUAL "" OR at LESS 0)
  message(FATAL_ERROR "WATTCOST_TRIPLET must name a Debian cross compiler's triplet "
                      "(aarch64-linux-gnu, arm-linux-gnueabihf, ...), not '${triplet}'")
endif()
math(EXPR at1 "${at} + 1")
math(EXPR at2 "${at} + 2")
list(GET processors ${at1} processor)
list(GET processors ${at2} qemu)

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
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(WATTCOST_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
if(NOT qemu STREQUAL "-")
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-${qemu}-static)
endif()
