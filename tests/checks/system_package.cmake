# The Debian package installed on this machine (STEP=install), checked
# (STEP=check: its program is the one on the PATH and gives the golden
# output, man finds its page, and the example builds against it with CMake
# and with pkg-config) and removed again (STEP=remove, a CTest fixture's
# cleanup, so that it runs whatever failed). It changes the machine, so it
# runs only where VDW_SYSTEM_PACKAGE_TESTS=1 (ctest --preset system-package),
# as root.
#
#   cmake -D STEP=install|check|remove -D DEB_DIR=... -D SOURCE_DIR=... -D WORK_DIR=...
#         -D GOLDEN_DIR=... -D VERSION=x.y.z -D LIBDIR=lib -D CXX=c++ -D PKG_CONFIG=pkg-config
#         -P system_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/consumers.cmake)
vdw_require(STEP DEB_DIR SOURCE_DIR WORK_DIR GOLDEN_DIR VERSION LIBDIR CXX PKG_CONFIG)

if(NOT "$ENV{VDW_SYSTEM_PACKAGE_TESTS}" STREQUAL "1")
  message("SKIPPED: installs a package on this machine; run by ctest --preset system-package")
  return()
endif()
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  message("SKIPPED: installing a package needs root")
  return()
endif()

set(apt apt-get -o DPkg::Lock::Timeout=600)
if(STEP STREQUAL "install")
  file(GLOB deb ${DEB_DIR}/*.deb)
  execute_process(COMMAND dpkg -s vdw-thermo OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0)
    vdw_step("removing an earlier vdw-thermo" COMMAND ${apt} remove -y vdw-thermo)
  endif()
  # Debian's container images keep manual pages out of every package with a
  # path-exclude in /etc/dpkg/dpkg.cfg.d/; this package's page is let in,
  # since finding it is one of the checks.
  vdw_step("installing ${deb}"
    COMMAND ${apt} -o DPkg::Options::=--path-include=/usr/share/man/man1/vdw-thermo.1.gz
            install -y ${deb})
elseif(STEP STREQUAL "check")
  vdw_fresh_directory(${WORK_DIR})
  execute_process(COMMAND sh -c "command -v vdw-thermo" OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT found STREQUAL "/usr/bin/vdw-thermo")
    vdw_fail("vdw-thermo on the PATH is \"${found}\", not /usr/bin/vdw-thermo")
  endif()
  vdw_check_golden(WORK_DIR ${WORK_DIR}/golden GOLDEN_DIR ${GOLDEN_DIR} LINE_END LF
                   COMMAND /usr/bin/vdw-thermo)
  execute_process(COMMAND man -w vdw-thermo OUTPUT_VARIABLE page
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT page STREQUAL "/usr/share/man/man1/vdw-thermo.1.gz")
    vdw_fail("man -w vdw-thermo gives \"${page}\"")
  endif()
  unset(ENV{PKG_CONFIG_PATH})
  vdw_check_pkg_config(${PKG_CONFIG} ${CXX} ${SOURCE_DIR} ${WORK_DIR}/pkg-config ${VERSION})
  vdw_check_example(${SOURCE_DIR} ${WORK_DIR}/example /usr/${LIBDIR}/cmake/vdw-thermo
                    -D CMAKE_CXX_COMPILER=${CXX})
elseif(STEP STREQUAL "remove")
  execute_process(COMMAND dpkg -s vdw-thermo OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0)
    vdw_step("removing vdw-thermo" COMMAND ${apt} remove -y vdw-thermo)
  endif()
  if(EXISTS /usr/bin/vdw-thermo)
    vdw_fail("apt-get remove vdw-thermo left /usr/bin/vdw-thermo behind")
  endif()
else()
  message(FATAL_ERROR "no step ${STEP}")
endif()
vdw_finish()
