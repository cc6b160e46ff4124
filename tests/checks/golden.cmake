# Runs the program in a fresh directory and compares its standard output and
# its chart with the golden files (vdw_check_golden in support.cmake):
#
#   cmake -D GOLDEN_DIR=tests/golden -D WORK_DIR=DIR [-D LINE_END=CRLF]
#         "-D COMMAND=[EMULATOR...;]PROGRAM" -P tests/checks/golden.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(GOLDEN_DIR WORK_DIR COMMAND)
if(NOT DEFINED LINE_END)
  set(LINE_END LF)
endif()
vdw_check_golden(WORK_DIR ${WORK_DIR} GOLDEN_DIR ${GOLDEN_DIR} LINE_END ${LINE_END}
                 COMMAND ${COMMAND})
vdw_finish()
