# cmake -DZIP=FILE -DWINE=word|word|... -DSCRATCH=DIR -DWAYS=cmd|encodings -P windows_answers.cmake
# The answers 100, 5, 30 and 0.12 given to the zip's wattcost.exe under
# wine (WINE: the emulator's words) as the zip's wattcost.txt tells a
# Windows user to give them, in the folder where the zip was unpacked:
#  - cmd: each way of cmd that wattcost.txt shows, a line of its own there
#    (type answers.txt | wattcost.exe, wattcost.exe < answers.txt), run by
#    wine's cmd /c with answers.txt as Notepad writes it (ANSI, CR LF), ends
#    with the result line and status 0;
#  - encodings: the same file given as standard input gives the result
#    line, and, as wattcost.txt says, a byte-order mark before it (UTF-8
#    with BOM) gets the first answer refused and the others moved up a
#    question, 0.12 refused as the number of days; in UTF-16 (as Windows
#    PowerShell 5.1's > writes it) every answer is refused; both end with
#    the end-of-input report and status 1.
get_filename_component(ZIP "${ZIP}" ABSOLUTE)
string(REPLACE "|" ";" wine "${WINE}")
set(folder ${SCRATCH}/unpacked)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${folder}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${folder}/wattcost.txt)
  message(FATAL_ERROR "${ZIP} did not unpack, or holds no wattcost.txt: ${status}")
endif()
file(WRITE ${folder}/answers.txt "100\r\n5\r\n30\r\n0.12\r\n")
set(result "100 watts, used 5 hours a day, for 30 days = $1.8\n\n")
set(eof "syncio(158)              raiseEOF\nError: unhandled exception: EOF reached [EOFError]\n")
set(watts "Watts must be a whole number.")
set(days "Days must be a whole number.")
set(hours "Number of hours of usage per day?")

# Runs the command words given, in the folder, standard input from the file
# INPUT if not empty; sets output, errors and status in the caller.
function(run input)
  set(from)
  if(input)
    set(from INPUT_FILE ${folder}/${input})
  endif()
  execute_process(COMMAND ${wine} ${ARGN} WORKING_DIRECTORY ${folder} ${from}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code TIMEOUT 120)
  set(output "${out}" PARENT_SCOPE)
  set(errors "${err}" PARENT_SCOPE)
  set(status "${code}" PARENT_SCOPE)
endfunction()
# Counts the times TEXT stands in output, into the variable INTO.
function(count text into)
  string(REPLACE "${text}" "" rest "${output}")
  string(LENGTH "${output}" before)
  string(LENGTH "${rest}" after)
  string(LENGTH "${text}" length)
  math(EXPR times "(${before} - ${after}) / ${length}")
  set(${into} ${times} PARENT_SCOPE)
endfunction()
# Whether output ends with the result line, into the variable INTO.
function(ends_with_result into)
  string(LENGTH "${output}" length)
  string(LENGTH "${result}" tail)
  set(end "")
  if(length GREATER_EQUAL tail)
    math(EXPR from "${length} - ${tail}")
    string(SUBSTRING "${output}" ${from} -1 end)
  endif()
  if(end STREQUAL result)
    set(${into} TRUE PARENT_SCOPE)
  else()
    set(${into} FALSE PARENT_SCOPE)
  endif()
endfunction()
macro(fail what)
  message(FATAL_ERROR "${what}: status ${status}\nstandard output:\n${output}\n"
                      "standard error:\n${errors}")
endmacro()

if(WAYS STREQUAL "cmd")
  # (zip_contents.cmake checks its line ends)
  file(READ ${folder}/wattcost.txt shown)
  string(REPLACE "\r" "" shown "${shown}")
  set(ways "type answers.txt | wattcost.exe" "wattcost.exe < answers.txt")
  foreach(way ${ways})
    string(FIND "${shown}" "\n  ${way}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "wattcost.txt shows no line '  ${way}'")
    endif()
    run("" cmd /c "${way}")
    ends_with_result(last)
    if(NOT status STREQUAL "0" OR NOT errors STREQUAL "" OR NOT last)
      fail("cmd /c \"${way}\"")
    endif()
    message(STATUS "wine cmd /c \"${way}\": the result line last, status 0")
  endforeach()
  list(LENGTH ways ways)
  message(STATUS "${ways} ways of cmd that wattcost.txt shows give the result line")
elseif(WAYS STREQUAL "encodings")
  run(answers.txt wattcost.exe)
  count("${watts}" refused)
  ends_with_result(last)
  if(NOT status STREQUAL "0" OR NOT errors STREQUAL "" OR NOT refused EQUAL 0 OR NOT last)
    fail("answers in ASCII")
  endif()
  message(STATUS "answers in ASCII: the result line, status 0")

  string(ASCII 239 187 191 mark)
  file(WRITE ${folder}/bom.txt "${mark}100\r\n5\r\n30\r\n0.12\r\n")
  run(bom.txt wattcost.exe)
  count("${watts}" refused)
  count("${days}" refused_days)
  count("${hours}" asked)
  if(NOT status STREQUAL "1" OR NOT errors STREQUAL eof OR NOT refused EQUAL 1
     OR NOT refused_days EQUAL 1 OR NOT asked EQUAL 1 OR output MATCHES "watts, used")
    fail("answers after a byte-order mark")
  endif()
  message(STATUS "after a byte-order mark: the first answer refused, 0.12 refused as the days, "
                 "the end-of-input report, status 1")

  execute_process(COMMAND iconv -f UTF-8 -t UTF-16LE INPUT_FILE ${folder}/bom.txt
                  OUTPUT_FILE ${folder}/utf16.txt RESULT_VARIABLE converted)
  file(SIZE ${folder}/utf16.txt size)
  if(NOT converted EQUAL 0 OR NOT size EQUAL 38)
    message(FATAL_ERROR "iconv made no UTF-16 file of 38 bytes (${converted}, ${size} bytes)")
  endif()
  run(utf16.txt wattcost.exe)
  count("${watts}" refused)
  count("${hours}" asked)
  if(NOT status STREQUAL "1" OR NOT errors STREQUAL eof OR NOT refused EQUAL 5
     OR NOT asked EQUAL 0)
    fail("answers in UTF-16")
  endif()
  message(STATUS "in UTF-16: all ${refused} lines refused as watts, the end-of-input report, "
                 "status 1")
else()
  message(FATAL_ERROR "WAYS must be cmd or encodings, not '${WAYS}'")
endif()
file(REMOVE_RECURSE ${SCRATCH})
