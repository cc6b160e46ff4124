# The Windows program needs no DLL beside it: it imports only from DLLs that
# come with Windows itself.
#
#   cmake -D OBJDUMP=x86_64-w64-mingw32-objdump -D PROGRAM=vdw-thermo.exe -P windows_imports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(OBJDUMP PROGRAM)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed (${status})")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
if(NOT imports)
  vdw_fail("no imports found in ${PROGRAM}")
endif()
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" dll "${import}")
  message("imports ${dll}")
  if(NOT dll MATCHES "^(KERNEL32|msvcrt|ucrtbase|api-ms-win-.*)\\.dll$")
    vdw_fail("${PROGRAM} needs ${dll}, which Windows does not have")
  endif()
endforeach()
vdw_finish()
