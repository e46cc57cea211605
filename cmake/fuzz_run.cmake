# cmake -DFUZZER=PROGRAM -DRUNS=N -DWORK=DIR -DCORPORA=dir|dir -DTEST=NAME -DBUILD=DIR
#       -P fuzz_run.cmake
# One bounded run of a fuzz target (ctest's test TEST of the build BUILD),
# from a seed of its own: the environment's WATTCOST_FUZZ_SEED, to replay a
# run, or else a new one from CMake's random source. It prints the seed and
# how to replay it first. The run starts from the inputs of CORPORA (what
# earlier runs kept, the seed corpus), writes what it adds to WORK, emptied
# first, and a crash's input beside it (WORK-crash-...). It fails unless the
# fuzzer ended well after all RUNS runs; when it passed, WORK.passed says so,
# for the merge (fuzz_merge.cmake).
cmake_minimum_required(VERSION 3.25)
set(seed "$ENV{WATTCOST_FUZZ_SEED}")
if(seed STREQUAL "")
  # libFuzzer's seed is an unsigned 32-bit number, and 0 would let it pick one itself.
  string(RANDOM LENGTH 1 ALPHABET 123456789 first)
  string(RANDOM LENGTH 8 ALPHABET 0123456789 rest)
  set(seed "${first}${rest}")
elseif(NOT seed MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?$")
  message(FATAL_ERROR "WATTCOST_FUZZ_SEED is a seed that a run printed (1 to 999999999), not '${seed}'")
endif()

file(REMOVE_RECURSE ${WORK} ${WORK}.passed)
file(GLOB artifacts ${WORK}-*)
if(artifacts)
  file(REMOVE ${artifacts})
endif()
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" corpora "${CORPORA}")
set(from "")
foreach(corpus IN LISTS corpora)
  file(MAKE_DIRECTORY ${corpus})
  file(GLOB inputs LIST_DIRECTORIES false ${corpus}/*)
  list(LENGTH inputs count)
  string(APPEND from " ${count} in ${corpus},")
endforeach()
set(command ${FUZZER} -runs=${RUNS} -seed=${seed} -max_len=4096 -reload=0
            -artifact_prefix=${WORK}- ${WORK} ${corpora})
list(JOIN command " " shown)
string(REGEX REPLACE "([.^$*+?|()])" "[\\1]" pattern "${TEST}")
set(replay "WATTCOST_FUZZ_SEED=${seed} ctest --test-dir ${BUILD} -R '^${pattern}$'")
message(STATUS "seed ${seed}: ${RUNS} runs from the inputs${from} the new ones to ${WORK}\n"
               "   ${shown}\n"
               "   to replay this run: ${replay}")
execute_process(COMMAND ${command} RESULT_VARIABLE status
                OUTPUT_VARIABLE output ERROR_VARIABLE output
                ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
if(NOT status EQUAL 0 OR NOT output MATCHES "Done ${RUNS} runs" OR output MATCHES "ERROR: ")
  file(GLOB artifacts ${WORK}-*)
  list(JOIN artifacts ", " artifacts)
  message(FATAL_ERROR "the run of seed ${seed} failed (status ${status}; its input: "
                      "${artifacts}). It replays from the same inputs, which no merge changes "
                      "until a run passes whole:\n   ${replay}")
endif()
file(TOUCH ${WORK}.passed)
file(GLOB found LIST_DIRECTORIES false ${WORK}/*)
list(LENGTH found count)
message(STATUS "seed ${seed}: ${RUNS} runs, ${count} new inputs in ${WORK}")
