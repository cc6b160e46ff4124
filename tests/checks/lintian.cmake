# lintian finds no error and no warning in the Debian package that deb.cmake
# wrote to DEB_DIR.
#
#   cmake -D LINTIAN=lintian -D DEB_DIR=... -P lintian.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(LINTIAN DEB_DIR)

file(GLOB deb ${DEB_DIR}/*.deb)
execute_process(COMMAND ${LINTIAN} ${deb} OUTPUT_VARIABLE report ERROR_VARIABLE report
                RESULT_VARIABLE status)
message("${report}")
if(NOT status EQUAL 0)
  vdw_fail("lintian ended with ${status}")
endif()
if(report MATCHES "(^|\n)[EW]: ")
  vdw_fail("lintian reports errors or warnings")
endif()
vdw_finish()
