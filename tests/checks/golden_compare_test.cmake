# The golden comparison's own cases: what it lets through and what it names.
#
#   cmake -D GOLDEN_DIR=tests/golden -D WORK_DIR=... -P golden_compare_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(GOLDEN_DIR WORK_DIR)
file(MAKE_DIRECTORY ${WORK_DIR})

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

# Runs of stand-ins for the program, from the shell script `script` with the
# golden directory as $0: `failure` is a pattern that the one failure the run
# must record matches, "" for none. The failures expected here are taken
# back, so that only a case that goes wrong fails the test.
function(run_case what line_end script failure)
  get_property(before GLOBAL PROPERTY vdw_failures)
  set_property(GLOBAL PROPERTY vdw_failures "")
  set_property(GLOBAL PROPERTY vdw_failure_expected TRUE)
  vdw_check_golden(WORK_DIR ${WORK_DIR}/run-case GOLDEN_DIR ${GOLDEN_DIR} LINE_END ${line_end}
                   COMMAND sh -c "${script}" ${GOLDEN_DIR})
  get_property(recorded GLOBAL PROPERTY vdw_failures)
  set_property(GLOBAL PROPERTY vdw_failures "${before}")
  set_property(GLOBAL PROPERTY vdw_failure_expected FALSE)
  if(failure STREQUAL "" AND recorded)
    vdw_fail("${what}: failed with ${recorded}")
  elseif(NOT failure STREQUAL "" AND NOT recorded MATCHES "${failure}")
    vdw_fail("${what}: recorded \"${recorded}\", not a failure matching \"${failure}\"")
  endif()
endfunction()

set(golden_run [[cat "$0/stdout.txt" && cp "$0/Mollier.csv" .]])
run_case("the golden output" LF "${golden_run}" "")
run_case("a word on standard error" LF "${golden_run} && echo note >&2"
  "^the program wrote to standard error: note")
run_case("status 1" LF "${golden_run} && exit 1" "^the program ended with 1")
run_case("a file left beside the chart" LF "${golden_run} && touch Mollier.csv.tmp"
  "^the run left \"Mollier.csv, Mollier.csv.tmp\"")
run_case("no chart" LF [[cat "$0/stdout.txt"]] "^the run left \"\"")
run_case("standard output in CR LF" LF [[sed 's/$/\r/' "$0/stdout.txt" && cp "$0/Mollier.csv" .]]
  "^stdout: 55 CRs$")
run_case("a changed digit in the chart" LF
  [[cat "$0/stdout.txt" && sed '3s/^-0.243644,/-0.243645,/' "$0/Mollier.csv" >Mollier.csv]]
  "^Mollier.csv line 3: expected \"-0.243644,0.40161\", got \"-0.243645,0.40161\"$")
run_case("Windows: CR LF everywhere" CRLF
  [[sed 's/$/\r/' "$0/stdout.txt" && sed 's/$/\r/' "$0/Mollier.csv" >Mollier.csv]] "")
run_case("Windows: the chart in LF" CRLF [[sed 's/$/\r/' "$0/stdout.txt" && cp "$0/Mollier.csv" .]]
  "^Mollier.csv: [0-9]+ line ends, 0 of them CR LF")

vdw_finish()
