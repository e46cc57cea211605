# cmake -DARCHIVE=FILE -DELF=class|byte order|machine[|attribute] [-DEMULATOR=FILE]
#       -DDATE=YYYY-MM-DD -DSCRATCH=DIR -DOUTPUT=FILE [-DREFERENCE=FILE] -P linux_archive.cmake
# One Linux release archive, as a user of any Linux meets it. Fails unless
#  - it holds, in the folder named as the archive, the program wattcost
#    (mode 755), wattcost.1, README.md and LICENSE (mode 644), and nothing
#    else, every file dated DATE, midnight UTC;
#  - the program is of the processor ELF names (readelf -h and -A: class,
#    byte order, machine and an attribute, such as the ARM architecture),
#    has no program interpreter (readelf -l) and no dynamic section
#    (readelf -d), no symbol table and no debugging section (readelf -S);
#  - alone in a root of its own, with only qemu-user-static beside it where
#    another processor's program needs it (EMULATOR), entered with chroot
#    (as root) or unshare --map-root-user --root, it answers the dialogue
#    100, 5, 30, 0.12 with status 0, nothing on standard error and the
#    result line, then an empty line, at the end of its output, which goes
#    to OUTPUT; and with the same bytes as REFERENCE, when given (the
#    x86-64 program's output).
cmake_policy(VERSION 3.25)  # lists keep their empty elements (ELF's attribute)
get_filename_component(ARCHIVE "${ARCHIVE}" ABSOLUTE)
cmake_path(GET ARCHIVE FILENAME name)
string(REGEX REPLACE "[.]tar[.]gz$" "" folder "${name}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/unpacked ${SCRATCH}/root)

# The entries, each as its mode and path, as the archive lists them.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvf ${ARCHIVE} OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ARCHIVE} does not list: ${status}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(entries)
foreach(line ${lines})
  string(REGEX REPLACE "^([^ ]+) .* ([^ ]+)$" "\\1 \\2" entry "${line}")
  list(APPEND entries "${entry}")
endforeach()
list(SORT entries)
set(expected "-rw-r--r-- ${folder}/LICENSE" "-rw-r--r-- ${folder}/README.md"
             "-rwxr-xr-x ${folder}/wattcost" "-rw-r--r-- ${folder}/wattcost.1")
list(SORT expected)
if(NOT entries STREQUAL expected)
  list(JOIN entries "\n  " entries)
  list(JOIN expected "\n  " expected)
  message(FATAL_ERROR "${name} holds\n  ${entries}\nnot\n  ${expected}")
endif()
# No builder's account in it: GNU tar shows a recorded name, and otherwise the
# numbers, which must be 0.
find_program(TAR tar REQUIRED)
execute_process(COMMAND ${TAR} -tvf ${ARCHIVE} OUTPUT_VARIABLE owners RESULT_VARIABLE status)
string(REGEX MATCHALL "[^\n]+" owners "${owners}")
list(TRANSFORM owners REPLACE "^[^ ]+ +([^ ]+) .*$" "\\1")
list(REMOVE_DUPLICATES owners)
if(NOT status EQUAL 0 OR NOT owners STREQUAL "0/0")
  message(FATAL_ERROR "${name} records owners '${owners}', not 0/0 alone (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ARCHIVE} WORKING_DIRECTORY ${SCRATCH}/unpacked
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${ARCHIVE} did not unpack: ${status}")
endif()
foreach(file wattcost wattcost.1 README.md LICENSE)
  file(TIMESTAMP ${SCRATCH}/unpacked/${folder}/${file} date "%Y-%m-%d %H:%M:%S" UTC)
  if(NOT date STREQUAL "${DATE} 00:00:00")
    message(FATAL_ERROR "${folder}/${file} is dated ${date} UTC, not ${DATE} 00:00:00")
  endif()
endforeach()
list(LENGTH entries count)
message(STATUS "${name}: ${count} files, their modes as they should be, dated ${DATE}, "
               "owned by 0/0")

set(program ${SCRATCH}/unpacked/${folder}/wattcost)
find_program(READELF readelf REQUIRED)
foreach(what h A l d S)
  execute_process(COMMAND ${READELF} -W -${what} ${program} OUTPUT_VARIABLE readelf_${what}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf -${what} ${program} failed: ${status}")
  endif()
endforeach()
string(REPLACE "|" ";" elf "${ELF}")
list(POP_FRONT elf class order machine attribute)
foreach(pattern "Class: +${class}\n" "Data: +2's complement, ${order} endian\n"
                "Machine: +${machine}\n" "${attribute}")
  if(NOT "${readelf_h}${readelf_A}" MATCHES "${pattern}")
    message(FATAL_ERROR "readelf -h -A of ${folder}/wattcost shows no '${pattern}':\n"
                        "${readelf_h}${readelf_A}")
  endif()
endforeach()
if(readelf_l MATCHES "INTERP|program interpreter" OR NOT readelf_l MATCHES "LOAD")
  message(FATAL_ERROR "${folder}/wattcost asks for a program interpreter:\n${readelf_l}")
endif()
if(NOT readelf_d MATCHES "There is no dynamic section")
  message(FATAL_ERROR "${folder}/wattcost has a dynamic section:\n${readelf_d}")
endif()
if(readelf_S MATCHES "[.]symtab|[.]debug_" OR NOT readelf_S MATCHES "[.]text")
  message(FATAL_ERROR "${folder}/wattcost has symbols or debugging sections:\n${readelf_S}")
endif()
message(STATUS "${folder}/wattcost: ${class} ${order} endian ${machine}, no interpreter, "
               "no dynamic section, no symbols")

# The root holds the program, and the emulator where one is needed.
file(COPY ${program} DESTINATION ${SCRATCH}/root)
set(run /wattcost)
if(EMULATOR)
  file(COPY ${EMULATOR} DESTINATION ${SCRATCH}/root)
  cmake_path(GET EMULATOR FILENAME emulator)
  set(run /${emulator} /wattcost)
endif()
file(GLOB held RELATIVE ${SCRATCH}/root ${SCRATCH}/root/*)
list(JOIN held " and " held)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(uid STREQUAL "0")
  find_program(CHROOT chroot PATHS /usr/sbin /sbin REQUIRED)
  set(enter ${CHROOT} ${SCRATCH}/root)
else()
  set(enter unshare --map-root-user --root=${SCRATCH}/root)
endif()
file(WRITE ${SCRATCH}/answers "100\n5\n30\n0.12\n")
execute_process(COMMAND ${enter} ${run} INPUT_FILE ${SCRATCH}/answers OUTPUT_FILE ${OUTPUT}
                ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
file(READ ${OUTPUT} output)
set(result "100 watts, used 5 hours a day, for 30 days = $1.8\n\n")
string(LENGTH "${output}" length)
string(LENGTH "${result}" tail)
math(EXPR from "${length} - ${tail}")
if(from GREATER_EQUAL 0)
  string(SUBSTRING "${output}" ${from} -1 end)
endif()
list(JOIN enter " " enter)
list(JOIN run " " run)
if(NOT status STREQUAL "0" OR NOT errors STREQUAL "" OR NOT end STREQUAL result)
  message(FATAL_ERROR "${enter} ${run}: status ${status}, standard error '${errors}', "
                      "standard output:\n${output}")
endif()
message(STATUS "${enter} ${run}, a root that holds ${held} alone: ${length} bytes, "
               "the result line last, status 0")
if(REFERENCE)
  file(SHA256 ${OUTPUT} this)
  file(SHA256 ${REFERENCE} reference)
  if(NOT this STREQUAL reference)
    message(FATAL_ERROR "the output of ${folder}/wattcost (${OUTPUT}) differs from the "
                        "x86-64 program's (${REFERENCE})")
  endif()
  message(STATUS "the same bytes as the x86-64 program's (SHA-256 ${this})")
endif()
file(REMOVE_RECURSE ${SCRATCH})
