# CPack writes the Debian package, with the program, its documentation and
# the model for C++ in it.
#
#   cmake -D CPACK=cpack -D BUILD_DIR=... -D WORK_DIR=... -D VERSION=x.y.z -D LIBDIR=lib
#         -P deb.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(CPACK BUILD_DIR WORK_DIR VERSION LIBDIR)

vdw_fresh_directory(${WORK_DIR})
vdw_step("writing the package"
  COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
file(GLOB debs ${WORK_DIR}/*.deb)
if(NOT debs MATCHES "/vdw-thermo_${VERSION}_[a-z0-9]+\\.deb$")
  message(FATAL_ERROR "no single vdw-thermo_${VERSION}_<architecture>.deb, but: ${debs}")
endif()
execute_process(COMMAND dpkg-deb --info ${debs})
execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE contents)
message("${contents}")
foreach(file bin/vdw-thermo share/man/man1/vdw-thermo.1.gz share/vdw-thermo/mollier.gp
             share/vdw-thermo/diagram.gp
             share/doc/vdw-thermo/copyright share/doc/vdw-thermo/changelog.gz
             include/vdw/model/saturation.hpp ${LIBDIR}/libvdw_model.a
             ${LIBDIR}/cmake/vdw-thermo/vdw-thermo-config.cmake ${LIBDIR}/pkgconfig/vdw-thermo.pc)
  if(NOT contents MATCHES " \\./usr/${file}\n")
    vdw_fail("the package lacks /usr/${file}")
  endif()
endforeach()
vdw_finish()
