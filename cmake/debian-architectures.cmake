# The Debian architectures that the project cross-builds, a row each, read
# by the toolchain file of their cross builds (debian-cross.cmake) and by
# the release build, which makes a Linux archive for each (dist/):
#  - the architecture, as Debian names it;
#  - the GNU triplet of Debian's cross compiler;
#  - the processor (CMAKE_SYSTEM_PROCESSOR);
#  - qemu-user's name of it, "-" for none (i386 runs natively);
#  - how the test build links its test programs (debian-cross.cmake says
#    why; the program itself is static everywhere);
#  - the processor in the release archive's name, as uname -m names it;
#    armv7 (armhf: ARMv7 with hard float) and armv5te (armel: any 32-bit
#    ARM) tell Debian's two 32-bit ARM architectures apart, mips64el the
#    byte order that uname -m's mips64 leaves open.
set(architecture_fields 6)
set(architectures
  arm64 aarch64-linux-gnu aarch64 aarch64 static aarch64
  armel arm-linux-gnueabi arm arm dynamic armv5te
  armhf arm-linux-gnueabihf arm arm dynamic armv7
  i386 i686-linux-gnu i686 - static i686
  mips64el mips64el-linux-gnuabi64 mips64 mips64el dynamic mips64el
  ppc64el powerpc64le-linux-gnu ppc64le ppc64le dynamic ppc64le
  s390x s390x-linux-gnu s390x s390x dynamic s390x
  riscv64 riscv64-linux-gnu riscv64 riscv64 dynamic riscv64)
