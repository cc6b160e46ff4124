# cmake --install into a fresh prefix puts in place what a user and a C++
# project need; the installed program gives the golden output and its manual
# page carries the project's version. The other install checks use the
# prefix it leaves.
#
#   cmake -D BUILD_DIR=... -D PREFIX=... -D LIBDIR=lib -D VERSION=x.y.z -D GOLDEN_DIR=...
#         -D WORK_DIR=... -P install_tree.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(BUILD_DIR PREFIX LIBDIR VERSION GOLDEN_DIR WORK_DIR)

file(REMOVE_RECURSE ${PREFIX})
vdw_step("installing" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
foreach(file bin/vdw-thermo share/vdw-thermo/mollier.gp share/vdw-thermo/diagram.gp
             share/man/man1/vdw-thermo.1.gz
             share/doc/vdw-thermo/copyright share/doc/vdw-thermo/changelog.gz
             include/vdw/model/fluid.hpp include/vdw/model/properties.hpp
             include/vdw/model/saturation.hpp include/vdw/model/state.hpp
             include/vdw/model/pairs.hpp include/vdw/model/derivatives.hpp include/vdw/model/diagram.hpp
             include/vdw/model/process.hpp
             include/vdw/model.hpp
             include/vdw/model/export.hpp ${LIBDIR}/libvdw_model.a
             ${LIBDIR}/cmake/vdw-thermo/vdw-thermo-config.cmake
             ${LIBDIR}/cmake/vdw-thermo/vdw-thermo-config-version.cmake
             ${LIBDIR}/pkgconfig/vdw-thermo.pc)
  if(NOT EXISTS ${PREFIX}/${file})
    vdw_fail("${file} not installed")
  endif()
endforeach()

# The interface holds values and functions only: none of the process-wide
# offsets, the old error value or the bare run's own machinery, which the
# program keeps to itself.
file(GLOB headers ${PREFIX}/include/vdw/model/*)
foreach(header ${headers})
  file(READ ${header} text)
  # Whole words: with_reference is no h_ref.
  foreach(name h_ref s_ref INVALID saturation_state solve_cubic)
    if(text MATCHES "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)")
      vdw_fail("${header} names ${name}")
    endif()
  endforeach()
endforeach()

execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man1/vdw-thermo.1.gz OUTPUT_VARIABLE page)
if(NOT page MATCHES "\n\\.TH VDW\\\\-THERMO 1 [^\n]* \"vdw\\\\-thermo ${VERSION}\"")
  vdw_fail("the manual page's title line does not name version ${VERSION}")
endif()

vdw_check_golden(WORK_DIR ${WORK_DIR} GOLDEN_DIR ${GOLDEN_DIR} LINE_END LF
                 COMMAND ${PREFIX}/bin/vdw-thermo)
vdw_finish()
