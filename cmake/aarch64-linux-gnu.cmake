# Cross build for 64-bit ARM with Debian's cross compiler
# (crossbuild-essential-arm64) and the target's libraries from multiarch
# (libgtest-dev:arm64). What it builds runs here under qemu-user-static:
# ctest, gtest_discover_tests and the end-to-end tests start the programs
# through CMAKE_CROSSCOMPILING_EMULATOR. The emulated programs load the arm64
# loader and libraries that multiarch installs (libc6:arm64, libstdc++6:arm64,
# libgcc-s1:arm64) from their usual places; qemu's -L prefix is not used, as
# a program forked under it hangs before it can exec.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64-static)
