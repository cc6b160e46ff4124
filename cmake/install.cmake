# What `cmake --install` puts in place, in two components: the program with
# its documentation and plot scripts, and the model for reuse from C++.

install(TARGETS vdw-thermo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES plot/mollier.gp plot/diagram.gp DESTINATION ${CMAKE_INSTALL_DATADIR}/vdw-thermo
        COMPONENT program)

if(WIN32)
  install(FILES README.md LICENSE DESTINATION . COMPONENT program)
else()
  # Compressed the way Debian wants them: best compression, and no name or
  # time stamp in the header, so that equal sources give equal files.
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  set(gzipped)
  # The manual page as the build configured it, with the version filled in.
  foreach(source ${PROJECT_BINARY_DIR}/man/vdw-thermo.1 ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${source} > ${output}
      DEPENDS ${source}
      COMMENT "Compressing ${name}")
    list(APPEND gzipped ${output})
  endforeach()
  add_custom_target(vdw_gzipped_docs ALL DEPENDS ${gzipped})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
  # Where bash-completion looks for a command's completion when it is first needed.
  install(FILES completion/vdw-thermo
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT program)
  # The licence in Debian's machine-readable form, and the release history.
  install(FILES cmake/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vdw-thermo COMPONENT program)
endif()

# The model: headers under include/vdw/model, the library, a CMake package, so
# that find_package(vdw-thermo) gives the target vdw::model, and a pkg-config
# file. A shared model is part of the program, which needs it to run; its
# link for the linker (libvdw_model.so) is for development.
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vdw-thermo)
install(DIRECTORY include/vdw DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
        FILES_MATCHING PATTERN "*.hpp")
install(FILES ${PROJECT_BINARY_DIR}/include/vdw/model/export.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vdw/model COMPONENT development)
install(TARGETS vdw_model EXPORT vdw-thermo-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT program
          NAMELINK_COMPONENT development)
get_target_property(model_type vdw_model TYPE)
if(model_type STREQUAL "SHARED_LIBRARY")
  # The installed program finds the model where it was installed beside it,
  # under whatever prefix.
  file(RELATIVE_PATH lib_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(vdw-thermo PROPERTIES INSTALL_RPATH "$ORIGIN/${lib_from_bin}")
endif()

# pkg-config finds the prefix from where the file lies, so that one file
# serves an install under any prefix and the Debian package under /usr.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pc_prefix ${CMAKE_INSTALL_PREFIX}/${pc_dir} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_prefix "${pc_prefix}")
foreach(dir INCLUDEDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(pc_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(pc_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# A static model's users say so, as the CMake package's target does for them.
set(pc_static_define "")
if(model_type STREQUAL "STATIC_LIBRARY")
  set(pc_static_define " -DVDW_MODEL_STATIC_DEFINE")
endif()
configure_file(cmake/vdw-thermo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo.pc DESTINATION ${pc_dir}
        COMPONENT development)
install(EXPORT vdw-thermo-targets NAMESPACE vdw:: DESTINATION ${package_dir}
        COMPONENT development)

include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/vdw-thermo-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo-config.cmake INSTALL_DESTINATION ${package_dir})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/vdw-thermo-config-version.cmake
        DESTINATION ${package_dir} COMPONENT development)

include(cmake/packaging.cmake)
