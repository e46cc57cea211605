# cmake -DSOURCE=DIR -P check_oracle_includes.cmake
# The models in tests/oracle must share nothing with the program they judge:
# fails when a C or C++ file there includes a header of the program's folders
# (app/, calculator/, console/, failure/, platform/), itself or through the
# tree's headers that it includes, and fails when it finds no file to check.
cmake_minimum_required(VERSION 3.25)
set(product_folders app calculator console failure platform)
get_filename_component(SOURCE ${SOURCE} REALPATH)
file(GLOB models LIST_DIRECTORIES false ${SOURCE}/tests/oracle/*.h ${SOURCE}/tests/oracle/*.cpp)
list(LENGTH models count)
if(count EQUAL 0)
  message(FATAL_ERROR "no C or C++ file in ${SOURCE}/tests/oracle: nothing to check")
endif()

# Each file to read, with the chain of includes that reached it.
set(queue ${models})
set(seen ${models})
foreach(file IN LISTS models)
  set(via_${file} "${file}")
endforeach()
set(offences "")
set(reached 0)
while(queue)
  list(POP_FRONT queue file)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(folder ${file} DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(top IN_LIST product_folders)
      string(APPEND offences "\n  ${via_${file}} includes ${header}")
      continue()
    endif()
    # A header of the tree (from its top or beside the file) is read in turn.
    foreach(candidate ${SOURCE}/${header} ${folder}/${header})
      if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
        get_filename_component(candidate ${candidate} REALPATH)
        if(NOT candidate IN_LIST seen)
          list(APPEND seen ${candidate})
          list(APPEND queue ${candidate})
          set(via_${candidate} "${via_${file}} -> ${header}")
          math(EXPR reached "${reached} + 1")
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

string(REPLACE "${SOURCE}/" "" offences "${offences}")
if(offences)
  message(FATAL_ERROR "${count} files of tests/oracle checked, with ${reached} more headers of "
                      "the tree that they include: a model includes the program's code:"
                      "${offences}")
endif()
message(STATUS "${count} files of tests/oracle checked, with ${reached} more headers of the tree "
               "that they include: none includes a header of app/, calculator/, console/, "
               "failure/ or platform/")
