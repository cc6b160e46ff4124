# What the check scripts share. CTest runs each script as
#   cmake -D NAME=VALUE ... -P SCRIPT
# where a command to run comes as the list COMMAND: the program with its
# arguments, the emulator that runs it in a cross build first.
# A script records every failed check with vdw_fail and ends with vdw_finish,
# which fails the test if any was recorded: one run shows all that is wrong.
cmake_minimum_required(VERSION 3.21)  # the policies of the project

function(vdw_fail)
  string(JOIN "" text ${ARGN})
  set_property(GLOBAL APPEND PROPERTY vdw_failures "${text}")
  get_property(expected GLOBAL PROPERTY vdw_failure_expected)
  if(NOT expected)
    message("FAILED: ${text}")
  endif()
endfunction()

function(vdw_finish)
  get_property(failures GLOBAL PROPERTY vdw_failures)
  list(LENGTH failures count)
  if(count GREATER 0)
    message(FATAL_ERROR "${count} check(s) failed")
  endif()
endfunction()

# Fails unless the variables this script was given with -D are set.
function(vdw_require)
  foreach(name ${ARGN})
    if(NOT DEFINED ${name})
      message(FATAL_ERROR "${CMAKE_SCRIPT_MODE_FILE} needs -D ${name}=...")
    endif()
  endforeach()
endfunction()

# An empty directory `dir`, made afresh.
function(vdw_fresh_directory dir)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
endfunction()

# Runs COMMAND... in the directory `dir`, with standard output and error
# written to <dir>.stdout and <dir>.stderr, outside it; sets <var>_status
# (the exit status, or how it ended otherwise), <var>_stdout and <var>_stderr.
# Those are read as file(READ) reads text, which drops every CR before an LF:
# where the bytes matter, compare the files with vdw_file_holds.
function(vdw_run var dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${dir}
                  OUTPUT_FILE ${dir}.stdout ERROR_FILE ${dir}.stderr RESULT_VARIABLE status)
  file(READ ${dir}.stdout stdout)
  file(READ ${dir}.stderr stderr)
  set(${var}_status "${status}" PARENT_SCOPE)
  set(${var}_stdout "${stdout}" PARENT_SCOPE)
  set(${var}_stderr "${stderr}" PARENT_SCOPE)
endfunction()

# Sets `out` to TRUE when the file `path` holds exactly the bytes of `text`.
function(vdw_file_holds path text out)
  set(holds FALSE)
  if(EXISTS ${path})
    file(READ ${path} bytes HEX)
    string(HEX "${text}" expected)
    if(bytes STREQUAL expected)
      set(holds TRUE)
    endif()
  endif()
  set(${out} ${holds} PARENT_SCOPE)
endfunction()

# Runs COMMAND... and fails the script at once unless it succeeds; for the
# steps (configure, build, install) that the checks stand on.
function(vdw_step what)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND")
  execute_process(COMMAND ${arg_COMMAND} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}): ${arg_COMMAND}")
  endif()
endfunction()

# Sets `out` to the names in `dir`, sorted, hidden ones included.
function(vdw_entries dir out)
  file(GLOB entries RELATIVE ${dir} LIST_DIRECTORIES true ${dir}/* ${dir}/.*)
  list(SORT entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# `text` fit for a message: in quotes, carriage returns made visible.
function(vdw_quoted text out)
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Sets `out` to TRUE when `field` is a number that the reports print as zero
# up to rounding: %G's exponent form at 1E-13 or below (then |x| < 1e-12), or
# %G's exact zero. The fixed form's "0.0000" does not count: it stands for
# anything below 5e-5.
function(vdw_near_zero field out)
  set(near FALSE)
  if(field MATCHES "^-?0$")
    set(near TRUE)
  elseif(field MATCHES "^-?[1-9](\\.[0-9]*)?E-([0-9]+)$" AND CMAKE_MATCH_2 GREATER_EQUAL 13)
    set(near TRUE)
  endif()
  set(${out} ${near} PARENT_SCOPE)
endfunction()

# Compares the text `actual` with `expected`, both with "\n" line ends. They
# must be the same byte for byte, except that a number zero up to rounding
# may take another such value: the C library's exp, pow, cos and acos may
# differ between platforms in their last bit, and these fields print nothing
# but that. Sets `problem_out` to "" or the first difference ("<name> line N:
# ..."), and `notes_out` to one line for each difference let through.
function(vdw_compare_text name expected actual problem_out notes_out)
  set(problem "")
  set(notes "")
  if(NOT expected STREQUAL actual)
    string(REPLACE "\n" ";" expected_lines "${expected}")
    string(REPLACE "\n" ";" actual_lines "${actual}")
    set(number 0)
    foreach(want got IN ZIP_LISTS expected_lines actual_lines)
      math(EXPR number "${number} + 1")
      if(DEFINED want AND DEFINED got AND want STREQUAL got)
        continue()
      endif()
      set(line_differs FALSE)
      set(line_notes "")
      if(NOT DEFINED got OR NOT DEFINED want)
        set(line_differs TRUE)
      else()
        # Numbers and what separates them, compared one by one.
        string(REGEX MATCHALL "[^ ,]+|[ ,]+" want_fields "${want}")
        string(REGEX MATCHALL "[^ ,]+|[ ,]+" got_fields "${got}")
        list(LENGTH want_fields want_count)
        list(LENGTH got_fields got_count)
        if(NOT want_count EQUAL got_count)
          set(line_differs TRUE)
        else()
          foreach(want_field got_field IN ZIP_LISTS want_fields got_fields)
            if(want_field STREQUAL got_field)
              continue()
            endif()
            vdw_near_zero("${want_field}" want_near)
            vdw_near_zero("${got_field}" got_near)
            if(want_near AND got_near)
              string(APPEND line_notes "${name} line ${number}: ${got_field} for ${want_field}, "
                                  "both zero up to rounding (|x| < 1e-12): accepted\n")
            else()
              set(line_differs TRUE)
              break()
            endif()
          endforeach()
        endif()
      endif()
      if(line_differs)
        if(DEFINED want)
          vdw_quoted("${want}" want_text)
        else()
          set(want_text "end of text")
        endif()
        if(DEFINED got)
          vdw_quoted("${got}" got_text)
        else()
          set(got_text "end of text")
        endif()
        set(problem "${name} line ${number}: expected ${want_text}, got ${got_text}")
        break()
      endif()
      string(APPEND notes "${line_notes}")
    endforeach()
  endif()
  set(${problem_out} "${problem}" PARENT_SCOPE)
  set(${notes_out} "${notes}" PARENT_SCOPE)
endfunction()

# Checks the line ends of the file `path`: with `line_end` LF, no CR at all;
# with CRLF (a text file written on Windows), a CR before every LF and
# nowhere else. Sets `problem_out` to "" or what is wrong. file(READ) drops
# the CR before each LF, so after this check it gives the text with LF ends.
function(vdw_check_line_ends name path line_end problem_out)
  file(READ ${path} hex HEX)
  # One byte a word, so that a match cannot straddle two bytes.
  string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
  string(REGEX MATCHALL "0a " matches "${bytes}")
  list(LENGTH matches lf_count)
  string(REGEX MATCHALL "0d " matches "${bytes}")
  list(LENGTH matches cr_count)
  string(REGEX MATCHALL "0d 0a " matches "${bytes}")
  list(LENGTH matches crlf_count)
  set(problem "")
  if(line_end STREQUAL "CRLF" AND NOT (crlf_count EQUAL lf_count AND crlf_count EQUAL cr_count))
    set(problem "${name}: ${lf_count} line ends, ${crlf_count} of them CR LF, and ${cr_count} CRs")
  elseif(line_end STREQUAL "LF" AND cr_count GREATER 0)
    set(problem "${name}: ${cr_count} CRs")
  endif()
  set(${problem_out} "${problem}" PARENT_SCOPE)
endfunction()

# Runs COMMAND... in the fresh directory <WORK_DIR>/run and checks its
# standard output and chart against the golden files in GOLDEN_DIR: the run
# must succeed, write nothing to standard error and leave nothing but
# Mollier.csv behind; with LINE_END CRLF (Windows) every line must end in
# CR LF. Each near-zero difference let through is printed.
function(vdw_check_golden)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "WORK_DIR;GOLDEN_DIR;LINE_END" "COMMAND")
  set(WORK_DIR ${arg_WORK_DIR})
  set(GOLDEN_DIR ${arg_GOLDEN_DIR})
  set(LINE_END ${arg_LINE_END})
  set(command ${arg_COMMAND})
  get_property(failures_before GLOBAL PROPERTY vdw_failures)
  vdw_fresh_directory(${WORK_DIR}/run)
  vdw_run(program ${WORK_DIR}/run COMMAND ${command})
  if(NOT program_status EQUAL 0)
    vdw_fail("the program ended with ${program_status}: ${program_stderr}")
  endif()
  if(NOT program_stderr STREQUAL "")
    vdw_fail("the program wrote to standard error: ${program_stderr}")
  endif()
  vdw_entries(${WORK_DIR}/run left)
  if(NOT left STREQUAL "Mollier.csv")
    list(JOIN left ", " left)
    vdw_fail("the run left \"${left}\" in its directory, not just Mollier.csv")
  endif()

  set(accepted "")
  foreach(output stdout Mollier.csv)
    if(output STREQUAL "stdout")
      set(golden ${GOLDEN_DIR}/stdout.txt)
      set(path ${WORK_DIR}/run.stdout)
    else()
      set(golden ${GOLDEN_DIR}/Mollier.csv)
      set(path ${WORK_DIR}/run/Mollier.csv)
    endif()
    if(NOT EXISTS ${path})
      continue()
    endif()
    vdw_check_line_ends(${output} ${path} ${LINE_END} problem)
    if(NOT problem STREQUAL "")
      vdw_fail("${problem}")
      continue()
    endif()
    file(READ ${golden} expected)
    file(READ ${path} actual)
    vdw_compare_text(${output} "${expected}" "${actual}" problem notes)
    if(NOT problem STREQUAL "")
      vdw_fail("${problem}")
    endif()
    string(APPEND accepted "${notes}")
  endforeach()
  get_property(failures GLOBAL PROPERTY vdw_failures)
  if(NOT accepted STREQUAL "")
    message("Near-zero differences from the golden files:\n${accepted}")
  elseif("${failures}" STREQUAL "${failures_before}")
    message("Standard output and Mollier.csv: the golden bytes")
  endif()
endfunction()
