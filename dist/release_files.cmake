# cmake -DFILES=file|pattern|... -DRELEASE=DIR -P release_files.cmake
# The release files copied into RELEASE, emptied first, each pattern
# matching exactly one file, and SHA256SUMS beside them: a line a file, by
# name, as sha256sum writes it, so that `sha256sum -c SHA256SUMS` checks
# them.
string(REPLACE "|" ";" patterns "${FILES}")
file(REMOVE_RECURSE ${RELEASE})
file(MAKE_DIRECTORY ${RELEASE})
set(names)
foreach(pattern ${patterns})
  file(GLOB found LIST_DIRECTORIES false ${pattern})
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${pattern}: ${count} files ('${found}'), not one (an archive of "
                        "an earlier name is left in its build: remove it)")
  endif()
  file(COPY ${found} DESTINATION ${RELEASE})
  cmake_path(GET found FILENAME name)
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(sums)
foreach(name ${names})
  file(SHA256 ${RELEASE}/${name} sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${RELEASE}/SHA256SUMS "${sums}")
list(LENGTH names count)
message(STATUS "${count} release files in ${RELEASE}, with SHA256SUMS:\n${sums}")
