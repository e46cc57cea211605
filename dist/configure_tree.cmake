# cmake -DSOURCE=DIR -DPRESET=NAME -DTREE=DIR -P configure_tree.cmake
# The build tree TREE of the workflow PRESET, for its release archive: left
# as it is when it is configured already (by the workflow, which tests its
# program; its build regenerates what changed), else configured by the
# preset itself, without the tests, which the workflow turns on.
if(EXISTS ${TREE}/CMakeCache.txt)
  message(STATUS "${TREE}: configured already, by its workflow or an earlier dist")
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} --preset ${PRESET} -DWATTCOST_TESTS=OFF
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --preset ${PRESET} -DWATTCOST_TESTS=OFF failed (${status})")
endif()
