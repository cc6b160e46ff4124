# Runs the program in the current directory and renders what it writes: the
# Mollier chart as Mollier.png and Mollier.svg, and the h-s, T-s, P-h and P-v
# diagrams as diagram-NAME.png and .svg; what the `plot` target does:
#
#   cmake -D PLOT_DIR=plot "-D COMMAND=[EMULATOR...;]PROGRAM" -P cmake/plot.cmake
#
# gnuplot is looked for here, each time, rather than when the build is
# configured: installing it is then all it takes to make the target work.
cmake_minimum_required(VERSION 3.21)  # the policies of the project
if(NOT DEFINED COMMAND OR NOT DEFINED PLOT_DIR)
  message(FATAL_ERROR "plot.cmake needs -D COMMAND=... and -D PLOT_DIR=...")
endif()
find_program(GNUPLOT gnuplot)
if(NOT GNUPLOT)
  message(FATAL_ERROR "gnuplot is not installed, so the chart cannot be rendered: "
                      "install it (apt-get install gnuplot-nox) and build the target again")
endif()

# run(WHAT COMMAND...): runs the command, and stops with WHAT where it fails.
function(run what)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE vdw-thermo.out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} ended with ${status}")
  endif()
endfunction()

run("${COMMAND}" ${COMMAND})
run("gnuplot" ${GNUPLOT} -c ${PLOT_DIR}/mollier.gp Mollier.csv Mollier)
foreach(diagram hs ts ph pv pt zp)
  run("${COMMAND} chart --diagram ${diagram}" ${COMMAND} chart --diagram ${diagram})
  run("gnuplot" ${GNUPLOT} -c ${PLOT_DIR}/diagram.gp diagram-${diagram}.csv ${diagram})
endforeach()
