# Another project builds against the model installed in PREFIX: the example
# with find_package (USING=cmake), or with pkg-config's flags
# (USING=pkg-config).
#
#   cmake -D USING=cmake|pkg-config -D SOURCE_DIR=... -D PREFIX=... -D LIBDIR=lib
#         -D WORK_DIR=... -D VERSION=x.y.z -D CXX=c++ [-D PKG_CONFIG=...]
#         -P install_consumers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/consumers.cmake)
vdw_require(USING SOURCE_DIR PREFIX LIBDIR WORK_DIR VERSION CXX)

if(USING STREQUAL "pkg-config")
  vdw_require(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
  vdw_check_pkg_config(${PKG_CONFIG} ${CXX} ${SOURCE_DIR} ${WORK_DIR} ${VERSION})
else()
  vdw_check_example(${SOURCE_DIR} ${WORK_DIR} ${PREFIX}/${LIBDIR}/cmake/vdw-thermo
                    -D CMAKE_PREFIX_PATH=${PREFIX} -D CMAKE_CXX_COMPILER=${CXX})
endif()
vdw_finish()
