# CPack writes the Windows zip: the program, the README, the licence and the
# plot scripts in one top-level folder, and nothing of the model for C++.
#
#   cmake -D CPACK=cpack -D BUILD_DIR=... -D WORK_DIR=... -D VERSION=x.y.z -P windows_zip.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(CPACK BUILD_DIR WORK_DIR VERSION)

vdw_fresh_directory(${WORK_DIR})
vdw_step("writing the zip" COMMAND ${CPACK} -G ZIP --config ${BUILD_DIR}/CPackConfig.cmake
                                    -B ${WORK_DIR})
set(zip ${WORK_DIR}/vdw-thermo-${VERSION}-win64.zip)
if(NOT EXISTS ${zip})
  message(FATAL_ERROR "no ${zip}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing)
message("${listing}")
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$")
list(SORT entries)
set(expected bin/vdw-thermo.exe LICENSE README.md share/vdw-thermo/mollier.gp
             share/vdw-thermo/diagram.gp)
list(TRANSFORM expected PREPEND vdw-thermo-${VERSION}-win64/)
list(SORT expected)
if(NOT entries STREQUAL expected)
  vdw_fail("the zip holds ${entries}, not ${expected}")
endif()
vdw_finish()
