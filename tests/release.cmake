# The tests of the release files that the dist build made in ${release}
# (dist/CMakeLists.txt), label "release":
#  - each Linux archive as a user meets it (linux_archive.cmake): its
#    files and their dates, its program of the processor that its name
#    says, static and stripped, and a whole dialogue of it alone in a root
#    of its own, the same bytes as the x86-64 program's;
#  - the x86-64 archive built again in another folder: the same bytes;
#  - SHA256SUMS: every release file, and the right sums.
# The names users look for, each with what readelf must show of its
# program and the emulator that runs it here, if any:
# name|class|byte order|machine|attribute|qemu-user.
set(linux_targets
  "x86_64|ELF64|little|Advanced Micro Devices X86-64||"
  "i686|ELF32|little|Intel 80386||"
  "aarch64|ELF64|little|AArch64||aarch64"
  "armv5te|ELF32|little|ARM|soft-float ABI.*Tag_CPU_arch: v5TE|arm"
  "armv7|ELF32|little|ARM|hard-float ABI.*Tag_CPU_arch: v7|arm"
  "mips64el|ELF64|little|MIPS R3000|mips64r2|mips64el"
  "ppc64le|ELF64|little|PowerPC64|abiv2|ppc64le"
  "s390x|ELF64|big|IBM S/390||s390x"
  "riscv64|ELF64|little|RISC-V|double-float ABI|riscv64")
set(scratch ${CMAKE_CURRENT_BINARY_DIR}/scratch)
set(expected SHA256SUMS SIZES wattcost-${version}-windows-x86_64.zip wattcost-${version}.tar.gz
             wattcost_${version}_${deb_arch}.deb)
foreach(row ${linux_targets})
  string(REPLACE "|" ";" fields "${row}")
  list(POP_FRONT fields target)
  list(POP_BACK fields qemu)
  list(JOIN fields "|" elf)
  set(archive wattcost-${version}-linux-${target}.tar.gz)
  list(APPEND expected ${archive})
  set(test Release.LinuxArchive.${target})
  set(emulator)
  if(qemu)
    set(emulator /usr/bin/qemu-${qemu}-static)
  endif()
  set(reference)
  if(NOT target STREQUAL "x86_64")
    set(reference ${scratch}/dialogue.x86_64)
  endif()
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DARCHIVE=${release}/${archive} "-DELF=${elf}"
                   -DEMULATOR=${emulator} -DDATE=${WATTCOST_DATE} -DSCRATCH=${scratch}/${target}
                   -DOUTPUT=${scratch}/dialogue.${target} -DREFERENCE=${reference}
                   -P ${CMAKE_CURRENT_LIST_DIR}/linux_archive.cmake)
  set_tests_properties(${test} PROPERTIES LABELS release TIMEOUT 300)
  if(reference)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED linux_dialogue)
  else()
    set_tests_properties(${test} PROPERTIES FIXTURES_SETUP linux_dialogue)
  endif()
endforeach()

# The shipped x86-64 archive against a second build of it, configured as
# dist configures its tree (the ci preset, without the tests).
add_test(NAME Release.LinuxArchiveIsReproducible
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}
                 -DFIRST=${release}/wattcost-${version}-linux-x86_64.tar.gz
                 -DAGAIN=${CMAKE_BINARY_DIR}/x86_64-again "-DOPTIONS=--preset|ci|-DWATTCOST_TESTS=OFF"
                 -P ${CMAKE_CURRENT_LIST_DIR}/package_twice.cmake)
list(JOIN expected "|" expected)
add_test(NAME Release.Checksums
         COMMAND ${CMAKE_COMMAND} -DRELEASE=${release} -DEXPECTED=${expected}
                 -P ${CMAKE_CURRENT_LIST_DIR}/release_checksums.cmake)
set_tests_properties(Release.LinuxArchiveIsReproducible PROPERTIES LABELS release TIMEOUT 600)
set_tests_properties(Release.Checksums PROPERTIES LABELS release TIMEOUT 60)
