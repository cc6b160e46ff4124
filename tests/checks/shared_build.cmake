# The program alone, built without GoogleTest and with the model as a shared
# library (BUILD_SHARED_LIBS=ON): configure says that the unit tests are off,
# the model is a shared object with its version in the soname, and the
# installed program finds it beside itself and gives the golden output.
#
#   cmake -D SOURCE_DIR=... -D WORK_DIR=... -D GOLDEN_DIR=... -D GENERATOR=... -D CXX=c++
#         -D READELF=readelf -D VERSION=x.y.z -P shared_build.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(SOURCE_DIR WORK_DIR GOLDEN_DIR GENERATOR CXX READELF VERSION)

set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -D CMAKE_CXX_COMPILER=${CXX}
          -D CMAKE_DISABLE_FIND_PACKAGE_GTest=ON -D BUILD_SHARED_LIBS=ON -D VDW_BENCHMARKS=OFF
  OUTPUT_VARIABLE configure_output RESULT_VARIABLE status)
message("${configure_output}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring failed (${status})")
endif()
if(NOT configure_output MATCHES "GoogleTest not found: the unit tests are off")
  vdw_fail("configure did not say that the unit tests are off")
endif()
vdw_step("building" COMMAND ${CMAKE_COMMAND} --build ${build})
vdw_step("installing" COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${prefix})

string(REGEX MATCH "^[0-9]+\\.[0-9]+" soversion "${VERSION}")
set(soname libvdw_model.so.${soversion})
file(GLOB_RECURSE libraries RELATIVE ${prefix} ${prefix}/*/libvdw_model*)
list(SORT libraries)
message("installed: ${libraries}")
list(FILTER libraries INCLUDE REGEX "/${soname}$")
if(NOT libraries)
  vdw_fail("no ${soname} installed")
endif()
execute_process(COMMAND ${READELF} -d ${prefix}/bin/vdw-thermo OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "NEEDED[^\n]*\\[${soname}\\]")
  vdw_fail("the installed program does not load ${soname}")
endif()
vdw_check_golden(WORK_DIR ${WORK_DIR} GOLDEN_DIR ${GOLDEN_DIR} LINE_END LF
                 COMMAND ${prefix}/bin/vdw-thermo)
vdw_finish()
