# Compares the digest lines of two builds of the cross-architecture check:
# HOST, a program of this machine, and TARGET, run through EMULATOR (a list).
# Fails unless both print the same lines, and at least one.
execute_process(COMMAND ${HOST} OUTPUT_VARIABLE expected RESULT_VARIABLE hostStatus)
execute_process(COMMAND ${EMULATOR} ${TARGET} OUTPUT_VARIABLE actual RESULT_VARIABLE targetStatus)
if(NOT hostStatus EQUAL 0 OR NOT targetStatus EQUAL 0)
  message(FATAL_ERROR "crossarch_check failed: host ${hostStatus}, target ${targetStatus}")
endif()
# The target's lines may end in "\r\n" (a C runtime's text mode).
string(REPLACE "\r" "" actual "${actual}")
string(REGEX MATCHALL "[^\n]+" expectedLines "${expected}")
string(REGEX MATCHALL "[^\n]+" actualLines "${actual}")
list(LENGTH expectedLines count)
if(count EQUAL 0)
  message(FATAL_ERROR "the host's crossarch_check printed no digest")
endif()
if(NOT expectedLines STREQUAL actualLines)
  message(FATAL_ERROR "digests differ:\nhost:\n${expected}\ntarget:\n${actual}")
endif()
message(STATUS "${count} digest lines equal the host build's")
