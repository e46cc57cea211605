# cmake -DGIT=git -DSOURCE=DIR -DARCHIVE=FILE -DPREFIX=NAME/ -P source_archive.cmake
# The sources of the commit checked out in SOURCE, as git archive writes
# them (every file dated by the commit), under the folder PREFIX. Changes
# not committed are not in it, though the other release files, built from
# the tree, have them: a warning says so.
execute_process(COMMAND ${GIT} -C ${SOURCE} archive --format=tar.gz --prefix=${PREFIX}
                        -o ${ARCHIVE} HEAD
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git archive of ${SOURCE} failed (${status}): the release files are made "
                      "from a git clone")
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} status --porcelain OUTPUT_VARIABLE changes)
if(changes)
  message(WARNING "${ARCHIVE} holds the commit HEAD, without what git status shows of the tree, "
                  "which the other release files have:\n${changes}")
endif()
