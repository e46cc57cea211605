# cmake -DFUZZER=PROGRAM -DKEPT=DIR -DWORK=dir|dir -P fuzz_merge.cmake
# After the runs of one fuzz target (fuzz_run.cmake), what they added (the
# folders WORK) merged into the inputs kept for later runs (KEPT): those that
# add coverage to what is kept there (libFuzzer's -merge=1). Only when every
# run that left a folder passed (WORK.passed): a failed run's seed then
# replays it from the same inputs. Merged folders are removed.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" folders "${WORK}")
set(ran "")
set(failed "")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${folder})
    list(APPEND ran ${folder})
    if(NOT EXISTS ${folder}.passed)
      list(APPEND failed ${folder})
    endif()
  endif()
endforeach()
file(MAKE_DIRECTORY ${KEPT})
file(GLOB kept LIST_DIRECTORIES false ${KEPT}/*)
list(LENGTH kept before)
if(failed)
  list(JOIN failed ", " failed)
  message(STATUS "nothing merged: the runs of ${failed} did not pass, and their seeds replay "
                 "them from the ${before} inputs kept in ${KEPT} as they are")
  return()
endif()
if(NOT ran)
  message(STATUS "nothing to merge: no run left new inputs; ${before} inputs kept in ${KEPT}")
  return()
endif()
set(new 0)
foreach(folder IN LISTS ran)
  file(GLOB inputs LIST_DIRECTORIES false ${folder}/*)
  list(LENGTH inputs count)
  math(EXPR new "${new} + ${count}")
endforeach()
# The merge's own record, one for each target: the merges of several run side by side.
set(control ${KEPT}-merge.txt)
file(REMOVE ${control})
execute_process(COMMAND ${FUZZER} -merge=1 -max_len=4096 -merge_control_file=${control}
                        ${KEPT} ${ran}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE ${control})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} -merge=1 failed (${status}):\n${output}")
endif()
file(GLOB kept LIST_DIRECTORIES false ${KEPT}/*)
list(LENGTH kept after)
math(EXPR added "${after} - ${before}")
list(LENGTH ran runs)
message(STATUS "${new} new inputs of ${runs} runs: ${added} of them add coverage, merged into "
               "${KEPT}, which now keeps ${after}")
foreach(folder IN LISTS ran)
  file(REMOVE_RECURSE ${folder} ${folder}.passed)
endforeach()
