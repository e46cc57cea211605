# cmake -DFOLDERS=dir|dir|... -P fresh_folders.cmake
# Each folder removed, with what lies beside it under its name (FOLDER.passed,
# FOLDER-crash-...): the fuzz runs' folders before the fuzz tests run, so
# that their merge (fuzz_merge.cmake) sees only those of this run.
string(REPLACE "|" ";" folders "${FOLDERS}")
set(removed 0)
foreach(folder ${folders})
  file(GLOB beside LIST_DIRECTORIES true ${folder} ${folder}.* ${folder}-*)
  foreach(path IN LISTS beside)
    file(REMOVE_RECURSE ${path})
    math(EXPR removed "${removed} + 1")
  endforeach()
endforeach()
list(LENGTH folders count)
message(STATUS "the folders of ${count} runs: ${removed} files and folders of earlier runs removed")
