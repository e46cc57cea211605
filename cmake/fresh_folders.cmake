# cmake -DFOLDERS=dir|dir|... -P fresh_folders.cmake
# Each folder emptied, or made when it is not there.
string(REPLACE "|" ";" folders "${FOLDERS}")
foreach(folder ${folders})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
endforeach()
list(LENGTH folders count)
message(STATUS "${count} folders emptied")
