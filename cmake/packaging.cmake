# `cmake --build <dir> --target package`: a Debian package on Linux, a zip
# archive of the program on Windows.

set(CPACK_PACKAGE_NAME vdw-thermo)
set(CPACK_PACKAGE_VENDOR "the vdw-thermo authors")
set(CPACK_PACKAGE_CONTACT "vdw-thermo maintainers <maintainers@users.noreply.c-seed-4e956483.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "saturation table and Mollier chart of a van der Waals fluid")
set(CPACK_STRIP_FILES ON)
# Directories in the package are 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The program alone: the model's library and headers stay out of it.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL program)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS gnuplot)
  # The extended description: CPack puts the summary above it as the
  # synopsis, indents it and turns its empty line into the " ." it needs.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vdw-thermo computes the vapour-liquid saturation states of a fluid that obeys
the van der Waals equation of state, in reduced variables, and prints them as
a table from T = 0.50 to the critical point: pressure, volumes of both phases,
the vapour's compressibility factor, enthalpies and entropies. It also writes
the points of the fluid's enthalpy-entropy (Mollier) chart to a CSV file, and
comes with gnuplot scripts that render it and the fluid's diagrams. Its
commands print the table from T = 0.01 as text, CSV or JSON, the state that
any two of temperature, pressure, volume, enthalpy, entropy and quality fix,
and the data of the h-s, T-s, P-h and P-v diagrams, with isotherms, isobars,
lines of constant quality and the van der Waals loops.

The package also holds the model as a static C++20 library with its headers,
a CMake package (find_package(vdw-thermo) gives the target vdw::model) and a
pkg-config file (pkg-config --cflags --libs vdw-thermo).")
endif()

include(CPack)
