# The Windows build's suites beside its unit suites, all under wine
# (cmake/mingw-w64.cmake):
#  - the cross-architecture check, its values against the nearest doubles
#    and whole numbers in exact arithmetic, and its digests against those kept in the tree
#    (tests/crossarch/digests), as in every other build;
#  - the end-to-end suite, built for this host and pointed at wattcost.exe
#    through wine: the same tests, the same expected bytes and statuses; the
#    rows that need POSIX skip with their reason (WATTCOST_WINDOWS_PROGRAM).
# The host's end-to-end program comes from a build of this tree for the
# host, in the folder "host" of this build, made by the build step.
# One wine server for the whole run, with its services (winedevice.exe)
# started by a first program whose output goes nowhere: a service started by
# a test's program would keep that test's output open as long as the server
# runs, and a server for each program costs seconds. The server stops at the
# end, so that no process of the run is left. A server of this build's
# prefix that is still there (the build's test discovery under wine leaves
# one for a few seconds) is stopped first: -p would fail beside it.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " wine)
list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 prefix)  # WINEPREFIX=...
add_test(NAME Wine.StartServer
         COMMAND /bin/sh -c "{ ${prefix} /usr/bin/wineserver -k; ${prefix} /usr/bin/wineserver -w; ${prefix} /usr/bin/wineserver -p && ${wine} wineboot.exe; } >/dev/null 2>&1 </dev/null")
add_test(NAME Wine.StopServer COMMAND /usr/bin/env ${prefix} /usr/bin/wineserver -k)
set_tests_properties(Wine.StartServer PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(Wine.StopServer PROPERTIES FIXTURES_CLEANUP wine)

add_executable(crossarch_check crossarch/crossarch.cpp)
target_link_libraries(crossarch_check PRIVATE calculator console failure oracle wattcost_options)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" emulator_words)
add_test(NAME CrossArch.ValuesAgainstReferences
         COMMAND ${CMAKE_COMMAND}
                 "-DCOMMAND=${emulator_words}|$<TARGET_FILE:crossarch_check>|--check|--check-every|${WATTCOST_SWEEP_DIVISOR}"
                 -DOUTPUT=${CMAKE_BINARY_DIR}/crossarch.digests
                 -P ${PROJECT_SOURCE_DIR}/cmake/output_to_file.cmake)
add_test(NAME CrossArch.DigestsAsKeptInTheTree
         COMMAND ${CMAKE_COMMAND} -DDIGESTS=${CMAKE_BINARY_DIR}/crossarch.digests
                 -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/crossarch/digests
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/crossarch/compare_digests.cmake)
set_tests_properties(CrossArch.ValuesAgainstReferences PROPERTIES LABELS crossarch
                     FIXTURES_SETUP crossarch_digests FIXTURES_REQUIRED wine)
set_tests_properties(CrossArch.DigestsAsKeptInTheTree PROPERTIES LABELS crossarch
                     FIXTURES_REQUIRED crossarch_digests)

include(ExternalProject)
set(host ${CMAKE_BINARY_DIR}/host)
# The emulator's words pass to the host build with "|" between them.
string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
ExternalProject_Add(host_suites
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host}
  LIST_SEPARATOR |
  CMAKE_ARGS -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
             -DWATTCOST_WERROR=ON -DWATTCOST_SWEEP_DIVISOR=${WATTCOST_SWEEP_DIVISOR}
             -DWATTCOST_E2E_PROGRAM=$<TARGET_FILE:wattcost>
             -DWATTCOST_E2E_UNCAUGHT=$<TARGET_FILE:wattcost_uncaught>
             -DWATTCOST_E2E_EMULATOR=${emulator}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host} --target e2e_tests
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)
add_dependencies(host_suites wattcost wattcost_uncaught)

# The host's end-to-end program, one test per test of its sources. It is a
# program of this host, started as it is: only wattcost.exe, which it runs,
# goes through wine (a Linux program that wine starts inherits wine's
# descriptors and pipes, and saw a reader that left as other than it is).
add_executable(host_e2e_tests IMPORTED)
set_target_properties(host_e2e_tests PROPERTIES IMPORTED_LOCATION ${host}/tests/e2e_tests
                                                CROSSCOMPILING_EMULATOR "")
file(GLOB e2e_sources ${CMAKE_CURRENT_SOURCE_DIR}/e2e/*_test.cpp)
gtest_add_tests(TARGET host_e2e_tests SOURCES ${e2e_sources} SKIP_DEPENDENCY TEST_LIST e2e)
list(LENGTH e2e count)
if(count EQUAL 0)
  message(FATAL_ERROR "no end-to-end tests found in ${CMAKE_CURRENT_SOURCE_DIR}/e2e")
endif()
set_tests_properties(${e2e} PROPERTIES TIMEOUT 900 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                                        FIXTURES_REQUIRED wine LABELS e2e)

# The release zip: two builds of it, in two trees, give the same bytes.
add_test(NAME Release.WindowsZipIsReproducible
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DBUILD=${CMAKE_BINARY_DIR}
                 -DAGAIN=${CMAKE_BINARY_DIR}/zip-again
                 "-DOPTIONS=-G|Ninja|-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake|-DCMAKE_BUILD_TYPE=Release|-DWATTCOST_WERROR=ON|-DWATTCOST_TESTS=OFF"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/package_twice.cmake)
add_test(NAME Release.WindowsZipHoldsWhatAUserNeeds
         COMMAND ${CMAKE_COMMAND} -DZIP=${PROJECT_BINARY_DIR}/wattcost-${PROJECT_VERSION}-windows-x86_64.zip
                 -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/zip-contents -DOBJDUMP=${CMAKE_OBJDUMP}
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/zip_contents.cmake)
set_tests_properties(Release.WindowsZipIsReproducible PROPERTIES TIMEOUT 600 LABELS release
                     FIXTURES_SETUP windows_zip)
set_tests_properties(Release.WindowsZipHoldsWhatAUserNeeds PROPERTIES LABELS release
                     FIXTURES_REQUIRED windows_zip)
# The answers given to the zip's program as its wattcost.txt says: each of
# cmd's ways gives the result, a byte-order mark or UTF-16 what the text says.
foreach(ways cmd encodings)
  set(test Release.WindowsAnswers.${ways})
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DZIP=${PROJECT_BINARY_DIR}/wattcost-${PROJECT_VERSION}-windows-x86_64.zip
                   -DWINE=${emulator_words} -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/answers-${ways}
                   -DWAYS=${ways} -P ${CMAKE_CURRENT_SOURCE_DIR}/windows_answers.cmake)
  set_tests_properties(${test} PROPERTIES LABELS release FIXTURES_REQUIRED "windows_zip;wine"
                                          TIMEOUT 300)
endforeach()
