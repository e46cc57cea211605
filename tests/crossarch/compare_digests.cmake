# cmake -DDIGESTS=FILE -DEXPECTED=FILE -P compare_digests.cmake
# Fails unless the digest lines of this build's cross-architecture check
# (DIGESTS, as ctest's CrossArch.ValuesAgainstReferences left them) are the
# lines kept in the tree (EXPECTED, tests/crossarch/digests), all of them and
# in order, and there is at least one. The build's "checks:" lines and the
# tree's comment lines ("#") are no digests; a Windows program's lines end
# in "\r\n" (its C runtime's text mode).
foreach(file DIGESTS EXPECTED)
  if(NOT EXISTS "${${file}}")
    message(FATAL_ERROR "${${file}} is not there")
  endif()
  file(STRINGS "${${file}}" lines)
  list(TRANSFORM lines REPLACE "\r$" "")
  list(FILTER lines EXCLUDE REGEX "^(checks:|#)")
  set(${file}_lines "${lines}")
endforeach()
list(LENGTH EXPECTED_lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "${EXPECTED} holds no digest line")
endif()
if(NOT DIGESTS_lines STREQUAL EXPECTED_lines)
  list(JOIN DIGESTS_lines "\n  " built)
  list(JOIN EXPECTED_lines "\n  " kept)
  message(FATAL_ERROR "this build's digests differ from the tree's:\n"
                      "this build (${DIGESTS}):\n  ${built}\n"
                      "the tree (${EXPECTED}):\n  ${kept}\n"
                      "crossarch_check --list BLOCK lists a block's items, to compare them one by one")
endif()
message(STATUS "${count} digest lines, the same as the tree's")
