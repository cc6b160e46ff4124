# How other projects use the installed model, checked against an install:
# the example project built with CMake, and a program built with the flags
# that pkg-config gives. Included by the install and package checks.

# The saturation state at T = 0.5 as the example prints it, "%.4f" each: the
# start of the golden table's first row.
function(vdw_expected_state golden_dir out)
  file(STRINGS ${golden_dir}/stdout.txt rows)
  list(GET rows 3 row)
  string(REGEX MATCH "^0\\.50 +([^ ]+) +([^ ]+) +([^ ]+)" state "${row}")
  set(${out} "0.5000 ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

# Runs the example `program` at T = 0.5 and 0.8 and with arguments it must
# refuse with status 2.
function(vdw_check_example_run program golden_dir)
  vdw_expected_state(${golden_dir} expected)
  execute_process(COMMAND ${program} 0.5 0.8 OUTPUT_VARIABLE output RESULT_VARIABLE status)
  string(REPLACE "\n" ";" lines "${output}")
  list(LENGTH lines count)
  set(state "")
  if(count GREATER 1)
    list(GET lines 1 state)
  endif()
  if(NOT status EQUAL 0 OR NOT state STREQUAL expected)
    vdw_fail("${program} 0.5 0.8: status ${status}, state \"${state}\", not \"${expected}\"")
  endif()
  foreach(bad abc 0.3 nan)
    execute_process(COMMAND ${program} 0.6 ${bad} OUTPUT_QUIET ERROR_VARIABLE message
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 2 OR NOT message MATCHES "^saturation_states: bad temperature '${bad}': ")
      vdw_fail("${program} 0.6 ${bad}: status ${status}, message \"${message}\"")
    endif()
  endforeach()
endfunction()

# Builds examples/saturation_states on its own in `build_dir` with the
# CMake arguments that follow, checks that it found the package in
# `package_dir`, and runs it.
function(vdw_check_example source_dir build_dir package_dir golden_dir)
  file(REMOVE_RECURSE ${build_dir})
  vdw_step("configuring the example"
    COMMAND ${CMAKE_COMMAND} -S ${source_dir}/examples/saturation_states -B ${build_dir} ${ARGN})
  vdw_step("building the example" COMMAND ${CMAKE_COMMAND} --build ${build_dir})
  file(STRINGS ${build_dir}/CMakeCache.txt found REGEX "^vdw-thermo_DIR:PATH=")
  if(NOT found STREQUAL "vdw-thermo_DIR:PATH=${package_dir}")
    vdw_fail("the example did not use the package in ${package_dir}: ${found}")
  endif()
  vdw_check_example_run(${build_dir}/saturation_states ${golden_dir})
endfunction()

# Builds the example's source with `cxx` and what pkg-config gives for
# vdw-thermo, in `dir`, and runs it. The environment's PKG_CONFIG_PATH says
# where pkg-config looks first.
function(vdw_check_pkg_config pkg_config cxx source_dir dir version golden_dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${pkg_config} --modversion vdw-thermo OUTPUT_VARIABLE found_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT found_version STREQUAL version)
    vdw_fail("pkg-config --modversion vdw-thermo: status ${status}, \"${found_version}\", "
             "not ${version}")
    return()
  endif()
  execute_process(COMMAND ${pkg_config} --cflags --libs vdw-thermo OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  message("pkg-config --cflags --libs vdw-thermo: ${flags}")
  separate_arguments(flags UNIX_COMMAND "${flags}")
  execute_process(
    COMMAND ${cxx} -std=c++20 ${source_dir}/examples/saturation_states/saturation_states.cpp
            ${flags} -o ${dir}/saturation_states
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    vdw_fail("the example does not build with pkg-config's flags")
    return()
  endif()
  vdw_check_example_run(${dir}/saturation_states ${golden_dir})
endfunction()
