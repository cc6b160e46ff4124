# The golden comparison's own cases: what it lets through and what it names.
#
#   cmake -D WORK_DIR=... -P golden_compare_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(WORK_DIR)

# `problem` and `notes` are patterns that the results must match, "" that
# they must be empty.
function(compare_case what expected actual problem notes)
  vdw_compare_text(Mollier.csv "${expected}" "${actual}" got_problem got_notes)
  foreach(result problem notes)
    if(${result} STREQUAL "" AND NOT got_${result} STREQUAL "")
      vdw_fail("${what}: ${result} \"${got_${result}}\", expected none")
    elseif(NOT ${result} STREQUAL "" AND NOT got_${result} MATCHES "${${result}}")
      vdw_fail("${what}: ${result} \"${got_${result}}\", expected to match \"${${result}}\"")
    endif()
  endforeach()
endfunction()

compare_case("the same bytes" "1,2\n\n3,4\n" "1,2\n\n3,4\n" "" "")
compare_case("near-zero fields of the i386 chart"
  "6.4,3.2\n-9.38919E-17,-4.27176E-17\n" "6.4,3.2\n1.2E-16,-4.44089E-16\n" ""
  "^Mollier.csv line 2: 1.2E-16 for -9.38919E-17, both zero up to rounding[^\n]*\nMollier.csv line 2: -4.44089E-16 for -4.27176E-17, both [^\n]*\n$")
compare_case("an exact zero for a near-zero" "5,-0\n" "5,2.5E-13\n" ""
  "line 1: 2.5E-13 for -0, both zero")
compare_case("1E-12 is not below 1e-12" "1,1E-13\n" "1,1E-12\n"
  "^Mollier.csv line 1: expected \"1,1E-13\", got \"1,1E-12\"$" "")
compare_case("a fixed-form zero stands for up to 5e-5" "0.50 0.0000\n" "0.50 -0.0000\n"
  "line 1: expected \"0.50 0.0000\", got \"0.50 -0.0000\"" "")
compare_case("the last digit of a number" "1,2\n2.80499,2.29908\n" "1,2\n2.80499,2.29909\n"
  "^Mollier.csv line 2: " "")
compare_case("a near-zero beside a changed number" "1E-20,3\n" "2E-20,4\n" "line 1: " "")
compare_case("near-zero, but the separator moved" "1E-20,3\n" "1E-20 ,3\n" "line 1: " "")
compare_case("a missing line" "a\nb\nc\n" "a\nc\n" "line 2: expected \"b\", got \"c\"" "")
compare_case("a line too many" "a\n" "a\nb\n" "line 2: expected \"\", got \"b\"" "")
compare_case("the text cut short" "a\nb\n" "a\n" "line 2: expected \"b\", got \"\"" "")
compare_case("a stray CR, shown" "a\n" "a\r\n" "line 1: expected \"a\", got \"a\\\\r\"" "")

# Line ends as the bytes of a file, which file(READ) would hide.
function(line_end_case what text line_end problem)
  file(WRITE ${WORK_DIR}/line-ends.txt "${text}")
  vdw_check_line_ends(stdout ${WORK_DIR}/line-ends.txt ${line_end} got_problem)
  if(NOT got_problem STREQUAL problem)
    vdw_fail("${what}: problem \"${got_problem}\", expected \"${problem}\"")
  endif()
endfunction()

line_end_case("every line in CR LF" "a\r\n\r\nb\r\n" CRLF "")
line_end_case("one line in LF" "a\r\nb\n" CRLF "stdout: 2 line ends, 1 of them CR LF, and 1 CRs")
line_end_case("a CR inside a line" "a\rb\r\n" CRLF "stdout: 1 line ends, 1 of them CR LF, and 2 CRs")
line_end_case("bytes 30 d0 a0, whose hex holds 0d0a astride" "0Р\r\n" CRLF "")
line_end_case("LF only" "a\n\nb\n" LF "")
line_end_case("a CR LF where LF belongs" "a\nb\r\n" LF "stdout: 1 CRs")

vdw_finish()
