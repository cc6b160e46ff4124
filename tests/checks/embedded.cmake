# A parent project that does add_subdirectory(vdw-thermo) gets vdw::model and
# no install rules, packaging, tests or benchmarks of ours (embedded/).
#
#   cmake -D SOURCE_DIR=... -D WORK_DIR=... -D CXX=c++ -P embedded.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/consumers.cmake)
vdw_require(SOURCE_DIR WORK_DIR CXX)

set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
vdw_step("configuring the parent project"
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/embedded -B ${build}
          -D VDW_SOURCE_DIR=${SOURCE_DIR} -D CMAKE_CXX_COMPILER=${CXX})
vdw_step("building the parent project" COMMAND ${CMAKE_COMMAND} --build ${build})

execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build} --show-only=json-v1
                OUTPUT_VARIABLE tests)
string(JSON count LENGTH "${tests}" tests)
if(NOT count EQUAL 1)
  vdw_fail("the parent has ${count} tests, not just its own")
endif()
if(EXISTS ${build}/CPackConfig.cmake)
  vdw_fail("CPack was set up in the parent")
endif()
vdw_step("installing the parent project"
  COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${WORK_DIR}/prefix)
file(GLOB_RECURSE installed RELATIVE ${WORK_DIR}/prefix ${WORK_DIR}/prefix/*)
if(NOT installed STREQUAL "bin/saturation_states")
  vdw_fail("installed with the parent: ${installed}")
endif()
if(EXISTS ${build}/vdw-thermo/vdw-thermo)
  vdw_fail("building the parent built our program too")
endif()
vdw_check_example_run(${build}/saturation_states/saturation_states)
vdw_finish()
