# cmake -DCHANGELOG=debian/changelog -DVERSION=1.0.0 -P check_changelog_version.cmake
# Fails unless the latest entry of the Debian changelog carries VERSION, the
# project's one version: the package must not claim another.
execute_process(COMMAND dpkg-parsechangelog -l ${CHANGELOG} -S Version
                OUTPUT_VARIABLE changelog_version OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-parsechangelog could not read ${CHANGELOG}")
endif()
if(NOT changelog_version STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} is at version ${changelog_version}, "
                      "the project (CMakeLists.txt) at ${VERSION}")
endif()
