# Every C++ file of the project as clang-format (with the repository's
# .clang-format) would write it. The files are found when the check runs, so
# that new ones need no configure step.
#
#   cmake -D CLANG_FORMAT=clang-format -D SOURCE_DIR=. -P format.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(CLANG_FORMAT SOURCE_DIR)

set(patterns)
foreach(dir src include tests bench examples python web/src cmake/emscripten)
  list(APPEND patterns ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.hpp)
endforeach()
file(GLOB_RECURSE files ${patterns})
list(LENGTH files count)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  vdw_fail("clang-format would change the files above")
endif()
vdw_finish()
message("${count} files formatted as clang-format writes them")
