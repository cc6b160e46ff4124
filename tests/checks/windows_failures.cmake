# The Windows program's failures, run under Wine: each is reported with
# status 1 and one message line, keeps an earlier chart and leaves nothing
# behind; a link is followed and a closed standard output does not stop the
# chart. The POSIX program's are tested through /bin/sh by vdw_program_tests.
#
#   cmake -D CASE=directory|read-only|size-limit|link|closed-stdout -D GOLDEN_DIR=tests/golden
#         -D WORK_DIR=DIR "-D COMMAND=EMULATOR...;PROGRAM" -P windows_failures.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(CASE GOLDEN_DIR WORK_DIR COMMAND)

# The golden output as the Windows program writes it, with CR LF line ends.
file(READ ${GOLDEN_DIR}/Mollier.csv golden_chart)
string(REPLACE "\n" "\r\n" golden_chart "${golden_chart}")
file(READ ${GOLDEN_DIR}/stdout.txt golden_stdout)
string(REPLACE "\n" "\r\n" golden_stdout "${golden_stdout}")
set(old_chart "an older chart\r\n1,2\r\n")
set(run ${WORK_DIR}/run)
vdw_fresh_directory(${run})

# Checks how the run ended: status 1 and `message` on standard error as one
# CR LF line, its start only where it ends with "..."; the whole table on
# standard output; and the names left in the run's directory.
function(expect_failure message left)
  if(NOT result_status EQUAL 1)
    vdw_fail("status ${result_status}, not 1")
  endif()
  vdw_check_line_ends(stderr ${run}.stderr CRLF problem)
  string(REGEX REPLACE "\\.\\.\\.$" "" start "${message}")
  string(LENGTH "${start}" length)
  string(SUBSTRING "${result_stderr}" 0 ${length} got_start)
  if(NOT problem STREQUAL "" OR NOT result_stderr MATCHES "^[^\n]+\n$")
    vdw_fail("the message is not one CR LF line: ${problem}")
  elseif(NOT got_start STREQUAL start OR
         (NOT message MATCHES "\\.\\.\\.$" AND NOT result_stderr STREQUAL "${message}\n"))
    vdw_fail("the message is \"${result_stderr}\", not \"${message}\"")
  endif()
  vdw_file_holds(${run}.stdout "${golden_stdout}" whole_table)
  if(NOT whole_table)
    vdw_fail("standard output is not the whole table")
  endif()
  vdw_entries(${run} entries)
  if(NOT entries STREQUAL left)
    vdw_fail("left behind: \"${entries}\", expected \"${left}\"")
  endif()
endfunction()

# Fails with `what` unless the file `path` holds `expected`, byte for byte.
function(expect_file path expected what)
  vdw_file_holds(${path} "${expected}" holds)
  if(NOT holds)
    vdw_fail(${what})
  endif()
endfunction()

if(CASE STREQUAL "directory")
  file(MAKE_DIRECTORY ${run}/Mollier.csv)
  vdw_run(result ${run} COMMAND ${COMMAND})
  expect_failure("vdw-thermo: cannot write Mollier.csv: Is a directory" Mollier.csv)
  vdw_entries(${run}/Mollier.csv inside)
  if(inside)
    vdw_fail("left in the directory Mollier.csv: ${inside}")
  endif()
elseif(CASE STREQUAL "read-only")
  # Wine shows a file without write permission as read-only.
  file(WRITE ${run}/Mollier.csv "${old_chart}")
  file(CHMOD ${run}/Mollier.csv PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  vdw_run(result ${run} COMMAND ${COMMAND})
  expect_failure("vdw-thermo: cannot write Mollier.csv: Permission denied" Mollier.csv)
  expect_file(${run}/Mollier.csv "${old_chart}" "the old chart changed")
elseif(CASE STREQUAL "size-limit")
  # The limit stops the chart part way, after the temporary file was made,
  # which must go again; standard output (3.4 kB) fits, the chart (20 kB) not.
  file(WRITE ${run}/Mollier.csv "${old_chart}")
  vdw_run(result ${run} COMMAND sh -c "ulimit -f 10 && trap '' XFSZ && exec \"$@\"" sh ${COMMAND})
  expect_failure("vdw-thermo: cannot write Mollier.csv: ..." Mollier.csv)
  expect_file(${run}/Mollier.csv "${old_chart}" "the old chart changed")
elseif(CASE STREQUAL "link")
  file(MAKE_DIRECTORY ${WORK_DIR}/charts)
  file(WRITE ${WORK_DIR}/charts/vdw.csv "${old_chart}")
  file(CREATE_LINK ../charts/vdw.csv ${run}/Mollier.csv SYMBOLIC)
  vdw_run(result ${run} COMMAND ${COMMAND})
  if(NOT result_status EQUAL 0)
    vdw_fail("status ${result_status}: ${result_stderr}")
  endif()
  if(NOT IS_SYMLINK ${run}/Mollier.csv)
    vdw_fail("the link was replaced")
  endif()
  expect_file(${WORK_DIR}/charts/vdw.csv "${golden_chart}" "the link's target does not hold the chart")
elseif(CASE STREQUAL "closed-stdout")
  vdw_run(result ${run} COMMAND sh -c "exec \"$@\" >&-" sh ${COMMAND})
  if(NOT result_status EQUAL 1)
    vdw_fail("status ${result_status}, not 1")
  endif()
  expect_file(${run}.stderr "vdw-thermo: write error: Bad file descriptor\r\n"
              "the message is \"${result_stderr}\"")
  expect_file(${run}/Mollier.csv "${golden_chart}" "the chart was not written in full")
else()
  message(FATAL_ERROR "no case ${CASE}")
endif()
vdw_finish()
