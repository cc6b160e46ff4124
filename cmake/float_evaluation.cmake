# Every printed digit depends on each operation being rounded to double.
# Where the compiler evaluates in a wider format (FLT_EVAL_METHOD != 0: the
# x87 unit of Debian's i386, which keeps 80-bit intermediates and rounds them
# only when it stores them), three of the chart's near-zero fields move and
# three unit tests fail. GCC's -ffloat-store rounds every value assigned to a
# variable, and gives the golden bytes and passing tests there; -mpc64 was
# measured to move the same fields and fail a chart test, and GCC 12 refuses
# -fexcess-precision=standard for C++. A compiler without -ffloat-store stops
# the build: on x86, -msse2 -mfpmath=sse in CMAKE_CXX_FLAGS makes the
# evaluation plain double and this check pass.
#
# Sets VDW_FLOAT_OPTIONS, which vdw_target_settings adds to every target.
include(CheckCXXSourceCompiles)
include(CheckCXXCompilerFlag)

check_cxx_source_compiles([[
#include <cfloat>
#if FLT_EVAL_METHOD != 0
#error "intermediate results in excess precision"
#endif
int main() { return 0; }
]] VDW_FLT_EVAL_METHOD_IS_0)

set(VDW_FLOAT_OPTIONS)
if(NOT VDW_FLT_EVAL_METHOD_IS_0)
  check_cxx_compiler_flag(-ffloat-store VDW_HAS_FLOAT_STORE)
  if(NOT VDW_HAS_FLOAT_STORE)
    message(FATAL_ERROR
      "${CMAKE_CXX_COMPILER} evaluates floating-point expressions in excess precision "
      "(FLT_EVAL_METHOD is not 0) and does not take -ffloat-store, so the printed digits "
      "would differ from every other platform's. Build with a compiler that evaluates in "
      "double (on x86: add -msse2 -mfpmath=sse to CMAKE_CXX_FLAGS).")
  endif()
  set(VDW_FLOAT_OPTIONS -ffloat-store)
  message(STATUS "Floating-point evaluation in excess precision: building with -ffloat-store")
endif()
