# cmake -DNM=nm -DLIBRARY=libstdc++.a -DPROGRAM=app/wattcost -P check_no_demangler.cmake
# Fails when the static program holds any symbol of the C++ library's
# demangler: the archive's member that defines __cxa_demangle and every
# other symbol it defines, functions and tables, whatever a later library
# names them (but for section names). __cxa_demangle itself is the program's
# own (app/demangler.cpp).
# Fails too when the archive has no such member: then nothing was checked.
execute_process(COMMAND ${NM} -A --defined-only ${LIBRARY} OUTPUT_VARIABLE archive
                ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY} (status ${status})")
endif()
# Lines "ARCHIVE:MEMBER:ADDRESS TYPE NAME" (llvm-nm puts a blank after the
# member's colon); the member that defines it.
if(NOT archive MATCHES "[^\n]*:([^:\n]+): ?[0-9a-fA-F]* T __cxa_demangle\n")
  message(FATAL_ERROR "no member of ${LIBRARY} defines __cxa_demangle: there is no demangler to look for")
endif()
set(member ${CMAKE_MATCH_1})
string(REGEX MATCHALL ":${member}: ?[0-9a-fA-F]* [A-Za-z] [^\n]+" lines "${archive}")
set(demangler "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^:[^:]+: ?[0-9a-fA-F]* [A-Za-z] " "" name "${line}")
  # Section names (".text" of a PE object) belong to every object.
  if(NOT name STREQUAL "__cxa_demangle" AND NOT name MATCHES "^[.]")
    list(APPEND demangler "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES demangler)
list(LENGTH demangler count)
if(count EQUAL 0)
  message(FATAL_ERROR "${member} of ${LIBRARY} defines nothing beside __cxa_demangle: nothing to look for")
endif()

execute_process(COMMAND ${NM} --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols
                ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read the symbols of ${PROGRAM} (status ${status}): ${error}")
endif()
string(REGEX MATCHALL "[A-Za-z] [^\n]+" symbols "${symbols}")
list(TRANSFORM symbols REPLACE "^[A-Za-z] " "")
set(found "")
foreach(name IN LISTS demangler)
  list(FIND symbols "${name}" at)
  if(at GREATER -1)
    list(APPEND found "${name}")
  endif()
endforeach()
list(LENGTH found present)
if(present GREATER 0)
  list(JOIN found " " found)
  message(FATAL_ERROR "the demangler is back in ${PROGRAM}: ${present} of the ${count} symbols of "
                      "${member} (${LIBRARY}), ${found}")
endif()
message(STATUS "${count} symbols of the demangler (${member}), none in the program")
