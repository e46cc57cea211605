# cmake -DMAP=FILE -P footprint.cmake: what a static program took from the
# C++ library's archive, libstdc++.a, as its link map (-Wl,-Map) names the
# members in its first section. Fails when it names the library's default
# terminate handler (vterminate.o) or the demangler that the handler calls
# (cp-demangle.o): the program defines that handler itself
# (failure/default_terminate.cpp). Fails too when the section names no member
# of the archive: then nothing was checked.
cmake_minimum_required(VERSION 3.25)
file(READ "${MAP}" map)
set(header "Archive member included to satisfy reference by file (symbol)\n\n")
string(FIND "${map}" "${header}" at)
if(at LESS 0)
  message(FATAL_ERROR "${MAP} has no list of the archive members linked in")
endif()
string(LENGTH "${header}" length)
math(EXPR at "${at} + ${length}")
string(SUBSTRING "${map}" ${at} -1 members)
string(FIND "${members}" "\n\n" end)
string(SUBSTRING "${members}" 0 ${end} members)
# One line a member, "ARCHIVE(MEMBER)", then the reference on the next line
# (or on the same one after a blank).
string(REGEX MATCHALL "(^|\n)[^ \n(]*libstdc\\+\\+\\.a\\([^)\n]+\\)" taken "${members}")
list(TRANSFORM taken REPLACE ".*\\(([^)]+)\\)$" "\\1")
list(LENGTH taken count)
if(count EQUAL 0)
  message(FATAL_ERROR "${MAP} names no member of libstdc++.a: nothing checked")
endif()
set(back "")
foreach(member vterminate.o cp-demangle.o)
  if(member IN_LIST taken)
    list(APPEND back ${member})
  endif()
endforeach()
if(back)
  list(JOIN back ", " back)
  message(FATAL_ERROR "of ${count} members of libstdc++.a the program took ${back}: the C++ "
                      "library's terminate handler and its demangler are back")
endif()
message(STATUS "${count} members of libstdc++.a linked in, neither vterminate.o nor cp-demangle.o")
