# cmake -DFILES=file|pattern|... -DPROGRAMS=pattern|... -DRELEASE=DIR -P release_files.cmake
# The release files copied into RELEASE, emptied first, each pattern
# matching exactly one file, and beside them SHA256SUMS, a line a file, by
# name, as sha256sum writes it, so that `sha256sum -c SHA256SUMS` checks
# them, and SIZES: each file's size in bytes and its name, then the size of
# each archive's program (PROGRAMS: the stripped programs that the archives
# were packed from), named by its folder, as a release's figures.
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
set(sizes)
foreach(name ${names})
  file(SHA256 ${RELEASE}/${name} sum)
  string(APPEND sums "${sum}  ${name}\n")
  file(SIZE ${RELEASE}/${name} size)
  string(APPEND sizes "${size}  ${name}\n")
endforeach()
file(WRITE ${RELEASE}/SHA256SUMS "${sums}")
string(REPLACE "|" ";" patterns "${PROGRAMS}")
foreach(pattern ${patterns})
  file(GLOB found LIST_DIRECTORIES false ${pattern})
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${pattern}: ${count} programs ('${found}'), not one")
  endif()
  file(SIZE ${found} size)
  cmake_path(GET found PARENT_PATH folder)
  cmake_path(GET folder FILENAME folder)
  cmake_path(GET found FILENAME name)
  if(folder STREQUAL "release")  # Windows: at the top of the zip
    set(folder windows)
  endif()
  string(APPEND sizes "${size}  program ${folder}/${name}\n")
endforeach()
file(WRITE ${RELEASE}/SIZES "${sizes}")
list(LENGTH names count)
message(STATUS "${count} release files in ${RELEASE}, with SHA256SUMS:\n${sums}"
               "and SIZES (bytes; the programs as the archives hold them):\n${sizes}")
