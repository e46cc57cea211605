# cmake -DCOMMAND=word|word|... -DOUTPUT=FILE -P output_to_file.cmake
# Runs COMMAND (its words joined by "|", empty words left out: an emulator
# that may be none, then the program) with its standard output in FILE, and
# fails as it fails. Its standard error goes to the test's log.
string(REPLACE "|" ";" command "${COMMAND}")
list(REMOVE_ITEM command "")
execute_process(COMMAND ${command} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${command}: ${status}")
endif()
file(STRINGS ${OUTPUT} lines)
list(LENGTH lines count)
message(STATUS "${OUTPUT}: ${count} lines")
