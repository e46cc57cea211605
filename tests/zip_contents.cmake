# cmake -DZIP=FILE -DSCRATCH=DIR -DOBJDUMP=TOOL -P zip_contents.cmake
# Fails unless the Windows release zip holds what a Windows user needs, and
# only that: wattcost.exe without symbols or debugging sections, and the
# texts wattcost.txt and LICENSE.txt with Windows line ends (CR LF) only;
# and no entry records its builder's account or more times than its date.
# The zip is unpacked from inside SCRATCH: a path relative to where the
# script was started would not be found there.
get_filename_component(ZIP "${ZIP}" ABSOLUTE)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP} did not unpack: ${status}")
endif()
# No extra field in any entry, local or central: no builder's user and group
# (Info-ZIP's "ux" field), no access or creation time ("UT"). perl's
# zipdetails walks the headers and shows each one's extra length.
find_program(ZIPDETAILS zipdetails REQUIRED)
execute_process(COMMAND ${ZIPDETAILS} ${ZIP} OUTPUT_VARIABLE details RESULT_VARIABLE status)
string(REGEX MATCHALL "Extra Length +[0-9A-F]+" lengths "${details}")
list(LENGTH lengths headers)
list(FILTER lengths EXCLUDE REGEX " 0000$")
# A local and a central header for each of the three files.
if(NOT status EQUAL 0 OR NOT headers EQUAL 6 OR lengths)
  message(FATAL_ERROR "${ZIP}: ${headers} headers (6 wanted); with extra fields: "
                      "'${lengths}'; zipdetails: ${status}")
endif()
message(STATUS "${ZIP}: ${headers} headers, none with an extra field")
file(GLOB_RECURSE held RELATIVE ${SCRATCH} ${SCRATCH}/*)
list(SORT held)
if(NOT held STREQUAL "LICENSE.txt;wattcost.exe;wattcost.txt")
  message(FATAL_ERROR "${ZIP} holds '${held}', not LICENSE.txt, wattcost.exe and wattcost.txt")
endif()
# The program's sections, as MinGW-w64's objdump lists them.
execute_process(COMMAND ${OBJDUMP} -h ${SCRATCH}/wattcost.exe OUTPUT_VARIABLE sections
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT sections MATCHES " [.]text ")
  message(FATAL_ERROR "${OBJDUMP} -h listed no sections of wattcost.exe (${status})")
endif()
string(REGEX MATCHALL "[.]debug_[a-z_]+" debug_names "${sections}")
if(debug_names)
  message(FATAL_ERROR "wattcost.exe has debugging sections: ${debug_names}")
endif()
foreach(text wattcost.txt LICENSE.txt)
  # In hexadecimal, a byte to a word: file(READ) of text drops the CR of CR LF.
  file(READ ${SCRATCH}/${text} content HEX)
  string(REGEX REPLACE "(..)" " \\1" content "${content}")
  string(REGEX MATCHALL " 0d 0a" windows_ends "${content}")
  string(REGEX MATCHALL " 0a" line_ends "${content}")
  list(LENGTH windows_ends crlf)
  list(LENGTH line_ends lf)
  if(crlf EQUAL 0 OR NOT crlf EQUAL lf)
    message(FATAL_ERROR "${text}: ${crlf} of its ${lf} lines end in CR LF")
  endif()
  message(STATUS "${text}: all ${lf} lines end in CR LF")
endforeach()
file(SIZE ${SCRATCH}/wattcost.exe size)
message(STATUS "wattcost.exe: ${size} bytes, no debugging section")
file(REMOVE_RECURSE ${SCRATCH})
