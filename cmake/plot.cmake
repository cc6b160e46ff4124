# Runs the program in the current directory and renders the chart it wrote
# as Mollier.png and Mollier.svg; what the `plot` target does:
#
#   cmake -D GNUPLOT_SCRIPT=plot/mollier.gp "-D COMMAND=[EMULATOR...;]PROGRAM" -P cmake/plot.cmake
#
# gnuplot is looked for here, each time, rather than when the build is
# configured: installing it is then all it takes to make the target work.
cmake_minimum_required(VERSION 3.21)  # the policies of the project
if(NOT DEFINED COMMAND OR NOT DEFINED GNUPLOT_SCRIPT)
  message(FATAL_ERROR "plot.cmake needs -D COMMAND=... and -D GNUPLOT_SCRIPT=...")
endif()
find_program(GNUPLOT gnuplot)
if(NOT GNUPLOT)
  message(FATAL_ERROR "gnuplot is not installed, so the chart cannot be rendered: "
                      "install it (apt-get install gnuplot-nox) and build the target again")
endif()

execute_process(COMMAND ${COMMAND} OUTPUT_FILE vdw-thermo.out RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} ended with ${status}")
endif()
execute_process(COMMAND ${GNUPLOT} -c ${GNUPLOT_SCRIPT} Mollier.csv Mollier RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gnuplot ended with ${status}")
endif()
