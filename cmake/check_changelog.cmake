# cmake -DCHANGELOG=debian/changelog -DVERSION=1.0.0 -DDATE=2026-12-22 -P check_changelog.cmake
# Fails unless the latest entry of the Debian changelog is the project's
# version (CMakeLists.txt: project's VERSION and WATTCOST_DATE), released on
# its date: the package must not claim another version, nor its manual page
# another date. The entry's first and last lines are read here, so that the
# check needs no Debian tool:
#   wattcost (1.0.0) unstable; urgency=medium
#    -- name <address>  Tue, 22 Dec 2026 05:25:27 +0000
# The date is compared as written, day, month and year; a time in another
# zone than UTC could be another day there, and is refused.
file(STRINGS ${CHANGELOG} first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^[a-z0-9][a-z0-9+.-]* \\(([^ ()]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not begin with an entry's first line: ${first_line}")
endif()
set(changelog_version ${CMAKE_MATCH_1})
file(STRINGS ${CHANGELOG} trailer REGEX "^ -- " LIMIT_COUNT 1)
string(CONCAT date_pattern "  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
              "[0-9][0-9]:[0-9][0-9]:[0-9][0-9] ([+-][0-9][0-9][0-9][0-9])$")
if(NOT trailer MATCHES "${date_pattern}")
  message(FATAL_ERROR "${CHANGELOG}: the latest entry has no trailer line with a date: '${trailer}'")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(zone ${CMAKE_MATCH_4})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
if(month EQUAL 0 OR NOT zone STREQUAL "+0000")
  message(FATAL_ERROR "${CHANGELOG}: '${trailer}' is no date in UTC")
endif()
if(day LESS 10)
  string(PREPEND day 0)
endif()
if(month LESS 10)
  string(PREPEND month 0)
endif()
set(changelog_date ${year}-${month}-${day})

set(differences)
if(NOT changelog_version STREQUAL VERSION)
  list(APPEND differences "version ${changelog_version}, the project's ${VERSION}")
endif()
if(NOT changelog_date STREQUAL DATE)
  list(APPEND differences "date ${changelog_date}, the project's ${DATE}")
endif()
if(differences)
  list(JOIN differences "; " differences)
  message(FATAL_ERROR "${CHANGELOG}'s latest entry differs from CMakeLists.txt: ${differences}")
endif()
message(STATUS "${CHANGELOG}: version ${VERSION} of ${DATE}, as the project's")
