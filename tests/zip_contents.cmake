# cmake -DZIP=FILE -DSCRATCH=DIR -DOBJDUMP=TOOL -P zip_contents.cmake
# Fails unless the Windows release zip holds what a Windows user needs, and
# only that: wattcost.exe without symbols or debugging sections, and the
# texts wattcost.txt and LICENSE.txt with Windows line ends (CR LF) only;
# and no entry records its builder's account or more times than its date.
# The zip is unpacked from inside SCRATCH: a path relative to where the
# script was started would not be found there.
cmake_policy(VERSION 3.25)  # while(TRUE), hexadecimal numbers in math()
get_filename_component(ZIP "${ZIP}" ABSOLUTE)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ZIP} did not unpack: ${status}")
endif()
# No extra field in any entry, local or central: no builder's user and group
# (Info-ZIP's "ux" field), no access or creation time ("UT"). The headers
# are read one after another from the start, each by its lengths.
file(READ ${ZIP} bytes HEX)
string(LENGTH "${bytes}" end)
function(number at size out)  # little-endian, `size` bytes at byte `at`
  set(value "")
  foreach(i RANGE 1 ${size})
    math(EXPR from "2 * (${at} + ${size} - ${i})")
    string(SUBSTRING "${bytes}" ${from} 2 byte)
    string(APPEND value ${byte})
  endforeach()
  math(EXPR value "0x${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()
set(at 0)
set(entries 0)
while(TRUE)
  math(EXPR from "2 * ${at}")
  string(SUBSTRING "${bytes}" ${from} 8 signature)
  if(signature STREQUAL "504b0304")  # a file's local header, then its data
    number(${at}+18 4 data)
    number(${at}+26 2 name)
    number(${at}+28 2 extra)
    math(EXPR next "${at} + 30 + ${name} + ${extra} + ${data}")
  elseif(signature STREQUAL "504b0102")  # its entry in the central directory
    number(${at}+28 2 name)
    number(${at}+30 2 extra)
    number(${at}+32 2 comment)
    math(EXPR next "${at} + 46 + ${name} + ${extra} + ${comment}")
    math(EXPR entries "${entries} + 1")
  elseif(signature STREQUAL "504b0506")  # the end of the central directory
    break()
  else()
    message(FATAL_ERROR "${ZIP}: no zip header at byte ${at} ('${signature}')")
  endif()
  if(NOT extra EQUAL 0)
    message(FATAL_ERROR "${ZIP}: the header at byte ${at} has ${extra} bytes of extra fields")
  endif()
  set(at ${next})
endwhile()
if(entries EQUAL 0)
  message(FATAL_ERROR "${ZIP}: no entry in its central directory")
endif()
message(STATUS "${ZIP}: ${entries} entries, none with an extra field")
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
