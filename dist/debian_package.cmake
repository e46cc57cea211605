# cmake -DGIT=git -DSOURCE=DIR -DWORK=DIR -DPACKAGE=FILE -P debian_package.cmake
# The Debian package of this machine's architecture, built by
# dpkg-buildpackage from a copy of the tree SOURCE as git sees it (tracked
# and new files, no ignored ones) in WORK, emptied first. Without the tests
# (nocheck): the workflows test the program, and tests/debian_check checks
# this package (lintian, reprotest, autopkgtest). The package is PACKAGE;
# the build's log is WORK/build.log.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/wattcost)
execute_process(COMMAND ${GIT} -C ${SOURCE} ls-files --cached --others --exclude-standard
                OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files in ${SOURCE} failed (${status})")
endif()
string(REGEX REPLACE "\n$" "" listed "${listed}")
string(REPLACE "\n" ";" listed "${listed}")
# A file deleted but not yet committed is listed, and left out.
set(files)
foreach(file IN LISTS listed)
  if(EXISTS ${SOURCE}/${file})
    string(APPEND files "${file}\n")
  endif()
endforeach()
file(WRITE ${WORK}/files "${files}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${WORK}/tree.tar --files-from=${WORK}/files
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${WORK}/tree.tar
                  WORKING_DIRECTORY ${WORK}/wattcost RESULT_VARIABLE status)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the copy of ${SOURCE} into ${WORK}/wattcost failed (${status})")
endif()
set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
if(NOT jobs)
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
# Without address space randomisation (setarch -R), as reprotest makes its
# own first build: tests/debian_check's reprotest compares its build, which
# varies that, with this package.
execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=nocheck
                        setarch -R dpkg-buildpackage -b -us -uc -Pnocheck --jobs=${jobs}
                WORKING_DIRECTORY ${WORK}/wattcost OUTPUT_FILE ${WORK}/build.log
                ERROR_FILE ${WORK}/build.log RESULT_VARIABLE status
                TIMEOUT 1800)  # seconds: a build of well under one, on 2 processors
if(NOT status EQUAL 0 OR NOT EXISTS ${PACKAGE})
  file(STRINGS ${WORK}/build.log lines)
  list(LENGTH lines count)
  set(from 0)
  if(count GREATER 40)
    math(EXPR from "${count} - 40")
  endif()
  list(SUBLIST lines ${from} -1 tail)
  list(JOIN tail "\n" tail)
  message(FATAL_ERROR "dpkg-buildpackage failed (${status}), or made no ${PACKAGE}; "
                      "the end of ${WORK}/build.log:\n${tail}")
endif()
message(STATUS "${PACKAGE}: built by dpkg-buildpackage (log: ${WORK}/build.log)")
