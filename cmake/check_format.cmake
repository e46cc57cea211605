# cmake -DSOURCE=DIR -DCLANG_FORMAT=PROGRAM -P check_format.cmake
# Fails unless every C and C++ file that git knows in SOURCE is formatted as
# .clang-format says (clang-format 14), and fails when git names none or
# refuses the tree: a check of no file checks nothing.
execute_process(COMMAND git ls-files -- *.c *.cpp *.h WORKING_DIRECTORY ${SOURCE}
                OUTPUT_VARIABLE files ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files in ${SOURCE} failed (${status}), so there is no list of files "
                      "to check: ${error}")
endif()
string(REGEX MATCHALL "[^\n]+" files "${files}")
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "git ls-files named no C or C++ file in ${SOURCE}: nothing to check")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-format: ${count} files checked, not all formatted (above); "
                      "clang-format-14 -i FILE formats one")
endif()
message(STATUS "${count} files checked, all formatted")
