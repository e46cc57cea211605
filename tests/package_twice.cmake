# cmake -DSOURCE=DIR (-DBUILD=DIR | -DFIRST=FILE) -DAGAIN=DIR -DOPTIONS=option|option|...
#       -P package_twice.cmake
# Builds the release archive (the target release_archive) of the build
# tree BUILD, or takes the archive FIRST as it is, and builds, from the same
# sources, the archive of a second tree AGAIN in another folder, configured
# from scratch with OPTIONS; fails unless the two are one file of the same
# name and bytes. AGAIN is removed at the end.
string(REPLACE "|" ";" options "${OPTIONS}")
file(REMOVE_RECURSE ${AGAIN})
if(FIRST)
  set(first ${FIRST})
else()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target release_archive
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the release archive of ${BUILD} did not build")
  endif()
  file(GLOB first ${BUILD}/wattcost-*.zip ${BUILD}/wattcost-*.tar.gz)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${AGAIN} ${options}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${AGAIN} --target release_archive
                  RESULT_VARIABLE status OUTPUT_QUIET)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the second release archive did not build in ${AGAIN}")
endif()
file(GLOB second ${AGAIN}/wattcost-*.zip ${AGAIN}/wattcost-*.tar.gz)
list(LENGTH first count)
list(LENGTH second again)
if(NOT count EQUAL 1 OR NOT again EQUAL 1)
  message(FATAL_ERROR "expected one archive of each build: '${first}' and '${second}'")
endif()
cmake_path(GET first FILENAME name)
cmake_path(GET second FILENAME second_name)
file(SHA256 ${first} a)
file(SHA256 ${second} b)
if(NOT name STREQUAL second_name OR NOT a STREQUAL b)
  message(FATAL_ERROR "the two builds of the archive differ:\n${a} ${first}\n${b} ${second}")
endif()
file(SIZE ${first} size)
message(STATUS "2 builds of ${name} (${size} bytes), ${first} and ${AGAIN}: "
               "the same bytes, SHA-256 ${a}")
file(REMOVE_RECURSE ${AGAIN})
