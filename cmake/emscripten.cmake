# The WebAssembly build (the web preset): what the toolchain needs of every
# target, and the program itself, built for Node, so that the golden check
# holds the bare run's bytes in WebAssembly. The page (web/) links only the
# model library.

# Debian's emscripten lacks parts of C++20's library that the reports and the
# command line use (libcxx13_compat.hpp says which); every C++ file gets them.
set(VDW_LIBCXX_COMPAT ${CMAKE_CURRENT_LIST_DIR}/emscripten/libcxx13_compat.hpp)
foreach(target vdw_model vdw_platform vdw_report vdw_cli vdw-thermo)
  target_compile_options(${target} PRIVATE "SHELL:-include ${VDW_LIBCXX_COMPAT}")
endforeach()

# The program, run by Node, writes its chart into the directory it runs in,
# as the program does.
target_sources(vdw-thermo PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/fallocate_emscripten.cpp)
target_link_options(vdw-thermo PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sSINGLE_FILE=1)

find_program(VDW_NODE NAMES node nodejs REQUIRED)
add_test(NAME golden COMMAND ${CMAKE_COMMAND} -D GOLDEN_DIR=${PROJECT_SOURCE_DIR}/tests/golden
  -D WORK_DIR=${PROJECT_BINARY_DIR}/golden "-D COMMAND=${VDW_NODE};$<TARGET_FILE:vdw-thermo>"
  -P ${PROJECT_SOURCE_DIR}/tests/checks/golden.cmake)
set_tests_properties(golden PROPERTIES LABELS "golden;web")
