# cmake -DCHANGELOG=debian/changelog -DVERSION=1.0.0 -P check_changelog_version.cmake
# Fails unless the latest entry of the Debian changelog carries VERSION, the
# project's one version: the package must not claim another. The entry's
# first line is read here, so that the check needs no Debian tool:
# "wattcost (1.0.0) unstable; urgency=medium".
file(STRINGS ${CHANGELOG} first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^[a-z0-9][a-z0-9+.-]* \\(([^ ()]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not begin with an entry's first line: ${first_line}")
endif()
set(changelog_version ${CMAKE_MATCH_1})
if(NOT changelog_version STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} is at version ${changelog_version}, "
                      "the project (CMakeLists.txt) at ${VERSION}")
endif()
