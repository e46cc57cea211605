# cmake -DBUILD=DIR -DPREFIX=DIR -DDESTDIR=DIR -P install_fresh.cmake
# cmake --install of the build folder BUILD into the empty folder PREFIX, and
# again with the prefix /opt/wattcost under DESTDIR (both emptied first).
file(REMOVE_RECURSE ${PREFIX} ${DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX}: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR}
                        ${CMAKE_COMMAND} --install ${BUILD} --prefix /opt/wattcost
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "DESTDIR=${DESTDIR} cmake --install ${BUILD} --prefix /opt/wattcost: ${status}")
endif()
