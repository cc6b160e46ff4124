# How other projects use the installed model, checked against an install:
# the example project built with CMake, and a program built with the flags
# that pkg-config gives. Included by the install and package checks.

# The temperatures the example is asked for: from the coldest the library
# serves to just below the critical point, and the critical point.
set(vdw_example_temperatures 0.01 0.0123 0.1 0.25 0.3333 0.5 0.777 0.95 0.9999 0.99999 0.9999999 1)

# Runs the example `program` at those temperatures and holds what it prints,
# to the last digit, to an exact computation of the same states (where
# Python has mpmath; the check says so where it has not), then with
# arguments it must refuse with status 2.
function(vdw_check_example_run program)
  execute_process(COMMAND ${program} ${vdw_example_temperatures} OUTPUT_VARIABLE output
                  RESULT_VARIABLE status)
  list(LENGTH vdw_example_temperatures count)
  string(REGEX MATCHALL "\n[^\n]+" rows "${output}")
  list(LENGTH rows rows)
  if(NOT status EQUAL 0 OR NOT output MATCHES "^T P Vf Vg\n" OR NOT rows EQUAL count)
    vdw_fail("${program}: status ${status}, output \"${output}\"")
    return()
  endif()
  # VDW_PYTHON3 comes from the build (cmake/python_mpmath.cmake), by -D.
  set(reference ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../model/saturation_reference.py)
  file(WRITE ${program}.out "${output}")
  if(VDW_PYTHON3)
    execute_process(COMMAND ${VDW_PYTHON3} ${reference} --compare INPUT_FILE ${program}.out
                    OUTPUT_VARIABLE verdict ERROR_VARIABLE verdict RESULT_VARIABLE status)
  else()
    set(status 77)
    set(verdict "no python3")
  endif()
  if(status EQUAL 77)
    message("${program}: not compared with the exact states: ${verdict}")
  elseif(NOT status EQUAL 0)
    vdw_fail("${program} differs from the exact states:\n${verdict}")
  else()
    message("${program}: ${verdict}")
  endif()
  foreach(bad abc 0.005 nan)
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
function(vdw_check_example source_dir build_dir package_dir)
  file(REMOVE_RECURSE ${build_dir})
  vdw_step("configuring the example"
    COMMAND ${CMAKE_COMMAND} -S ${source_dir}/examples/saturation_states -B ${build_dir} ${ARGN})
  vdw_step("building the example" COMMAND ${CMAKE_COMMAND} --build ${build_dir})
  file(STRINGS ${build_dir}/CMakeCache.txt found REGEX "^vdw-thermo_DIR:PATH=")
  if(NOT found STREQUAL "vdw-thermo_DIR:PATH=${package_dir}")
    vdw_fail("the example did not use the package in ${package_dir}: ${found}")
  endif()
  vdw_check_example_run(${build_dir}/saturation_states)
endfunction()

# Builds the example's source with `cxx`, the compiler flags that follow
# and what pkg-config gives for vdw-thermo, in `dir`, and runs it. The
# environment's PKG_CONFIG_PATH says where pkg-config looks first.
function(vdw_check_pkg_config pkg_config cxx source_dir dir version)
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
    COMMAND ${cxx} -std=c++20 ${ARGN} ${source_dir}/examples/saturation_states/saturation_states.cpp
            ${flags} -o ${dir}/saturation_states
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    vdw_fail("the example does not build with pkg-config's flags")
    return()
  endif()
  vdw_check_example_run(${dir}/saturation_states)
  vdw_check_diagram_consumer(${cxx} ${dir} ${ARGN} ${flags})
  vdw_check_two_fluids(${cxx} ${dir} ${flags})
endfunction()

# Builds tests/checks/diagram_consumer, which includes <vdw/model/diagram.hpp>
# alone, with `cxx` and the flags that follow (how to find the installed
# model), in `dir`, and runs it: the P-T diagram's curves from the installed
# package.
function(vdw_check_diagram_consumer cxx dir)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/diagram_consumer/diagram_consumer.cpp)
  execute_process(COMMAND ${cxx} -std=c++20 ${source} ${ARGN} -o ${dir}/diagram_consumer
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    vdw_fail("a program with <vdw/model/diagram.hpp> alone does not build against the package")
    return()
  endif()
  execute_process(COMMAND ${dir}/diagram_consumer OUTPUT_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    vdw_fail("the P-T diagram from the installed package: status ${status}, \"${output}\"")
  else()
    message("the P-T diagram from the installed package:\n${output}")
  endif()
endfunction()

# Builds tests/checks/two_fluids with `cxx`, ThreadSanitizer and `flags` (how
# to find the installed model), in `dir`, and runs it: two fluids in two
# threads, with no report. Skipped where the compiler cannot build with
# ThreadSanitizer.
function(vdw_check_two_fluids cxx dir)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/two_fluids/two_fluids.cpp)
  execute_process(
    COMMAND ${cxx} -std=c++20 -fsanitize=thread -pthread ${source} ${ARGN} -o ${dir}/two_fluids
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message("two fluids in two threads: not built with -fsanitize=thread here: ${errors}")
    return()
  endif()
  execute_process(COMMAND ${dir}/two_fluids OUTPUT_VARIABLE output ERROR_VARIABLE report
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR report MATCHES "ThreadSanitizer" OR NOT output MATCHES "same\ncv 2.5: same")
    vdw_fail("two fluids in two threads: status ${status}, \"${output}\", ${report}")
  else()
    message("two fluids in two threads under ThreadSanitizer: ${output}")
  endif()
endfunction()
