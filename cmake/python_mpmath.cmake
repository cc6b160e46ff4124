# The Python 3 that every check of ours runs, chosen once and cached as
# VDW_PYTHON3: the first python3 that imports mpmath, on the PATH or at
# /usr/bin/python3 (Debian's, with python3-mpmath), else the first python3
# found. The checks that need mpmath then say so and skip; those that need
# Python alone run with the same interpreter. Set VDW_PYTHON3 to choose
# another.
include_guard(GLOBAL)

if(NOT DEFINED CACHE{VDW_PYTHON3})
  set(candidates)
  find_program(vdw_python3_on_path python3 NO_CACHE)
  foreach(candidate ${vdw_python3_on_path} /usr/bin/python3)
    if(EXISTS ${candidate})
      list(APPEND candidates ${candidate})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES candidates)
  set(chosen VDW_PYTHON3-NOTFOUND)
  foreach(candidate ${candidates})
    execute_process(COMMAND ${candidate} -c "import mpmath" RESULT_VARIABLE status
                    OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      set(chosen ${candidate})
      break()
    endif()
  endforeach()
  if(NOT chosen AND candidates)
    list(GET candidates 0 chosen)
    message(STATUS "No python3 with mpmath (apt-get install python3-mpmath): "
      "the exact checks will skip")
  endif()
  set(VDW_PYTHON3 ${chosen} CACHE FILEPATH "Python 3 for the checks, with mpmath where there is one")
endif()
