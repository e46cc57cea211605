# Runs FLOOR and PROGRAM on INPUT under strace and fails unless they make the
# same system calls, as many of each: strace's count of every call by name
# (strace -c), of the calls that FILTER names (strace -e trace=FILTER; all
# when empty).
#   cmake -DSTRACE=... -DFLOOR=... -DPROGRAM=... -DINPUT=... -DOUTPUTS=folder [-DFILTER=...] -P same_calls.cmake
get_filename_component(input_name ${INPUT} NAME_WE)
set(trace)
if(FILTER)
  set(trace -e trace=${FILTER})
endif()
set(tables)
foreach(path ${FLOOR} ${PROGRAM})
  get_filename_component(name ${path} NAME)
  set(table ${OUTPUTS}/${name}.${input_name}.calls)
  execute_process(COMMAND ${STRACE} -f -c -U name,calls -S name ${trace} -o ${table} ${path}
                  INPUT_FILE ${INPUT} OUTPUT_FILE /dev/null RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strace ${path} < ${INPUT} ended with ${status}")
  endif()
  list(APPEND tables ${table})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${tables} RESULT_VARIABLE differ)
list(GET tables 0 floor_table)
list(GET tables 1 program_table)
file(STRINGS ${program_table} total REGEX "^total")
string(REGEX MATCH "[0-9]+$" total "${total}")
if(differ OR NOT total GREATER 0)
  file(READ ${floor_table} floor_calls)
  file(READ ${program_table} program_calls)
  message(FATAL_ERROR "the floor's system calls differ from ${PROGRAM}'s on ${INPUT}:\n"
                      "the floor:\n${floor_calls}\n${PROGRAM}:\n${program_calls}")
endif()
file(REMOVE ${tables})
message(STATUS "${PROGRAM} on ${INPUT}: the floor's system calls, ${total} in all")
