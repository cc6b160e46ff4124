# The plot target renders the chart: a PNG of 1200 x 900 pixels and an SVG.
#
#   cmake -D BUILD_DIR=build/release -P plot.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(BUILD_DIR)

file(REMOVE ${BUILD_DIR}/Mollier.png ${BUILD_DIR}/Mollier.svg)
vdw_step("building the plot target" COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target plot)

set(png ${BUILD_DIR}/Mollier.png)
file(READ ${png} header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  vdw_fail("${png} is not a PNG")
else()
  # The IHDR chunk's width and height, big-endian, from byte 16 on.
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  message("${png}: ${width} x ${height} pixels")
  if(NOT width EQUAL 1200 OR NOT height EQUAL 900)
    vdw_fail("${png} is ${width} x ${height} pixels, not 1200 x 900")
  endif()
endif()
file(READ ${BUILD_DIR}/Mollier.svg svg LIMIT 4096)
if(NOT svg MATCHES "<svg")
  vdw_fail("Mollier.svg is not an SVG")
endif()
vdw_finish()
