# Passes when COMMAND fails and says why: a status other than 0, and
# standard output or error matching MESSAGE.
#
#   cmake -D MESSAGE=REGEX "-D COMMAND=PROGRAM;ARGUMENT..." -P fails_with.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(MESSAGE COMMAND)

execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE status)
message("${output}")
if(status EQUAL 0)
  vdw_fail("it succeeded")
endif()
if(NOT output MATCHES "${MESSAGE}")
  vdw_fail("its output does not match \"${MESSAGE}\"")
endif()
vdw_finish()
