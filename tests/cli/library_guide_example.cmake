# Runs the example of docs/library.md, built from the guide's own text, and
# holds what it prints to what the guide says it prints.
#
#   cmake -D PROGRAM=... -D EXPECTED=... -P library_guide_example.cmake
foreach(name PROGRAM EXPECTED)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "library_guide_example.cmake needs -D ${name}=...")
  endif()
endforeach()
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE printed
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the guide's example ended with ${status}: ${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "the guide's example printed\n${printed}\nwhere docs/library.md says\n${expected}")
endif()
