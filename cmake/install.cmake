# What `cmake --install` puts in place, in two components: the program with
# its documentation and plot script, and the model for reuse from C++.

install(TARGETS vdw-thermo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES plot/mollier.gp DESTINATION ${CMAKE_INSTALL_DATADIR}/vdw-thermo COMPONENT program)

if(WIN32)
  install(FILES README.md LICENSE DESTINATION . COMPONENT program)
else()
  # Compressed the way Debian wants them: best compression, and no name or
  # time stamp in the header, so that equal sources give equal files.
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  set(gzipped)
  foreach(source man/vdw-thermo.1 cmake/debian/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${GZIP_EXECUTABLE} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${output}
      DEPENDS ${source}
      COMMENT "Compressing ${source}")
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

# The model: headers under include/vdw/model, the static library and a CMake
# package, so that find_package(vdw-thermo) gives the target vdw::model.
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vdw-thermo)
install(DIRECTORY include/vdw DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
        FILES_MATCHING PATTERN "*.hpp")
install(TARGETS vdw_model EXPORT vdw-thermo-targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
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
