# Builds the Windows release zip of BUILD and, from the same sources, of a
# second build tree of its own (BUILD/zip-again, configured from scratch
# with the same toolchain), and fails unless the two are the same bytes.
set(again ${BUILD}/zip-again)
file(REMOVE_RECURSE ${again})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target windows_zip RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the zip of ${BUILD} did not build")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${again} -G Ninja
                        -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/mingw-w64.cmake
                        -DCMAKE_BUILD_TYPE=Release -DWATTCOST_WERROR=ON -DWATTCOST_TESTS=OFF
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${again} --target windows_zip
                  RESULT_VARIABLE status OUTPUT_QUIET)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the second zip did not build in ${again}")
endif()
file(GLOB first ${BUILD}/wattcost-*-windows-x86_64.zip)
file(GLOB second ${again}/wattcost-*-windows-x86_64.zip)
list(LENGTH first count)
if(NOT count EQUAL 1 OR NOT second)
  message(FATAL_ERROR "expected one zip in each tree: '${first}' and '${second}'")
endif()
file(SHA256 ${first} a)
file(SHA256 ${second} b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "the two builds of the zip differ:\n${a} ${first}\n${b} ${second}")
endif()
file(SIZE ${first} size)
message(STATUS "2 builds of ${first} (${size} bytes): the same bytes, SHA-256 ${a}")
file(REMOVE_RECURSE ${again})
