# Another project builds against the model installed in PREFIX: the example
# with find_package (USING=cmake), or with pkg-config's flags
# (USING=pkg-config), compiled and linked with CXX_FLAGS too where given
# (the sanitizers that the installed model was built with).
#
#   cmake -D USING=cmake|pkg-config -D SOURCE_DIR=... -D PREFIX=... -D LIBDIR=lib
#         -D WORK_DIR=... -D VERSION=x.y.z -D CXX=c++ [-D PKG_CONFIG=...]
#         [-D "CXX_FLAGS=..."] -P install_consumers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/consumers.cmake)
vdw_require(USING SOURCE_DIR PREFIX LIBDIR WORK_DIR VERSION CXX)

if(USING STREQUAL "pkg-config")
  vdw_require(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${PREFIX}/${LIBDIR}/pkgconfig)
  separate_arguments(flags UNIX_COMMAND "${CXX_FLAGS}")
  vdw_check_pkg_config(${PKG_CONFIG} ${CXX} ${SOURCE_DIR} ${WORK_DIR} ${VERSION} ${flags})
else()
  set(flags)
  if(CXX_FLAGS)
    set(flags "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
  endif()
  vdw_check_example(${SOURCE_DIR} ${WORK_DIR} ${PREFIX}/${LIBDIR}/cmake/vdw-thermo
                    -D CMAKE_PREFIX_PATH=${PREFIX} -D CMAKE_CXX_COMPILER=${CXX} ${flags})
endif()
vdw_finish()
