# The Python package as a user gets it, in three steps that share WORK_DIR:
#   STEP=wheel     builds the wheel from the source tree with `pip wheel`
#                  (offline, no build isolation: Debian's packages only) and
#                  installs it into a fresh virtual environment that sees the
#                  system's packages (NumPy, pytest, ...)
#   STEP=pytest    runs python/tests there against the installed package:
#                  with --import-mode=importlib and from WORK_DIR, so that
#                  nothing of the source tree is on sys.path
#   STEP=doctest   runs the examples of the installed package's docstrings
#                  and of docs/python.md there, as doctest does
#   STEP=notebook  executes the notebooks of examples/python with nbclient in
#                  that environment's kernel
#
#   cmake -D STEP=... -D PYTHON=/usr/bin/python3 -D SOURCE_DIR=... -D WORK_DIR=...
#         -D PROGRAM=vdw-thermo -P python.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(STEP PYTHON SOURCE_DIR WORK_DIR PROGRAM)

set(venv ${WORK_DIR}/venv)
set(python ${venv}/bin/python)
if(STEP STREQUAL "wheel")
  vdw_fresh_directory(${WORK_DIR})
  vdw_step("making the virtual environment"
    COMMAND ${PYTHON} -m venv --system-site-packages ${venv})
  vdw_step("building the wheel"
    COMMAND ${python} -m pip wheel --no-build-isolation --no-index --no-deps
            --wheel-dir ${WORK_DIR}/wheel ${SOURCE_DIR})
  file(GLOB wheel ${WORK_DIR}/wheel/vdw_thermo-*.whl)
  list(LENGTH wheel count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one wheel in ${WORK_DIR}/wheel, found: ${wheel}")
  endif()
  vdw_step("installing ${wheel}" COMMAND ${python} -m pip install --no-index ${wheel})
elseif(STEP STREQUAL "pytest")
  # -p no:cacheprovider: nothing written into the source tree.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VDW_THERMO=${PROGRAM}
            ${python} -m pytest -p no:cacheprovider --import-mode=importlib -q -rs
            ${SOURCE_DIR}/python/tests
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
  # 5 is pytest's "no tests collected": a failure too.
  if(NOT status EQUAL 0)
    vdw_fail("pytest ended with ${status}")
  endif()
elseif(STEP STREQUAL "doctest")
  execute_process(
    COMMAND ${python} ${SOURCE_DIR}/python/tests/doctests.py ${SOURCE_DIR}/docs/python.md
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    vdw_fail("the examples of the docstrings or docs/python.md failed (${status})")
  endif()
elseif(STEP STREQUAL "notebook")
  file(GLOB notebooks ${SOURCE_DIR}/examples/python/*.ipynb)
  if(NOT notebooks)
    vdw_fail("no notebook in ${SOURCE_DIR}/examples/python")
  endif()
  foreach(notebook ${notebooks})
    execute_process(
      COMMAND ${python} ${CMAKE_CURRENT_LIST_DIR}/run_notebook.py ${notebook}
      WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      vdw_fail("${notebook} did not run through (${status})")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown STEP ${STEP}")
endif()
vdw_finish()
