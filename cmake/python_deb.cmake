# The Python package as Debian's sibling of vdw-thermo: python3-vdw-thermo,
# the wheel's files under /usr/lib/python3/dist-packages for the interpreter
# it was built with, and the source package's copyright and changelog.
#
#   cmake -D WHEEL_DIR=... -D PYTHON=/usr/bin/python3 -D SOURCE_DIR=...
#         -D WORK_DIR=... -D VERSION=x.y.z -P python_deb.cmake
#
# WHEEL_DIR holds the one wheel `pip wheel` made (the python:wheel check's).
#
# writes WORK_DIR/python3-vdw-thermo_VERSION_ARCH.deb.
foreach(name WHEEL_DIR PYTHON SOURCE_DIR WORK_DIR VERSION)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "python_deb.cmake needs -D ${name}=...")
  endif()
endforeach()
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}): ${ARGN}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(GLOB WHEEL ${WHEEL_DIR}/vdw_thermo-${VERSION}-*.whl)
list(LENGTH WHEEL count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one wheel of version ${VERSION} in ${WHEEL_DIR}, found: ${WHEEL}")
endif()

set(package python3-vdw-thermo)
set(root ${WORK_DIR}/root)
file(REMOVE_RECURSE ${WORK_DIR})
set(site ${root}/usr/lib/python3/dist-packages)
file(MAKE_DIRECTORY ${site} ${root}/DEBIAN ${root}/usr/share/doc/${package})
file(ARCHIVE_EXTRACT INPUT ${WHEEL} DESTINATION ${site})

# Debian's extension modules are stripped, and carry no build notes.
file(GLOB_RECURSE extensions ${site}/*.so)
foreach(extension ${extensions})
  run("stripping ${extension}" strip --strip-unneeded --remove-section=.comment
      --remove-section=.note ${extension})
  file(CHMOD ${extension} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

file(COPY ${SOURCE_DIR}/cmake/debian/copyright DESTINATION ${root}/usr/share/doc/${package})
execute_process(COMMAND gzip -9 -n -c ${SOURCE_DIR}/cmake/debian/changelog
                OUTPUT_FILE ${root}/usr/share/doc/${package}/changelog.gz)

# The interpreter the extension was built for, and the libraries it links.
run("asking the interpreter its version" ${PYTHON} -c
    "import sys\nv = sys.version_info\nprint(f'{v[0]}.{v[1]} {v[0]}.{v[1] + 1}')")
separate_arguments(versions UNIX_COMMAND "${out}")
list(GET versions 0 python_version)
list(GET versions 1 python_next)
run("asking dpkg the architecture" dpkg --print-architecture)
set(architecture ${out})
file(MAKE_DIRECTORY ${WORK_DIR}/shlibs/debian)
file(WRITE ${WORK_DIR}/shlibs/debian/control
     "Source: vdw-thermo\n\nPackage: ${package}\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O ${extensions} WORKING_DIRECTORY ${WORK_DIR}/shlibs
                OUTPUT_VARIABLE out RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" shlibs "${out}")

run("measuring the package" du -sk --exclude=DEBIAN ${root})
string(REGEX MATCH "^[0-9]+" size "${out}")
file(WRITE ${root}/DEBIAN/control "Package: ${package}
Source: vdw-thermo
Version: ${VERSION}
Architecture: ${architecture}
Maintainer: vdw-thermo maintainers <maintainers@users.noreply.c-seed-4e956483.example>
Installed-Size: ${size}
Depends: python3 (>= ${python_version}~), python3 (<< ${python_next}), python3-numpy, ${shlibs}
Suggests: python3-matplotlib
Section: python
Priority: optional
Description: van der Waals fluid in reduced variables for Python
 The module vdw_thermo gives Python the model of vdw-thermo over NumPy
 arrays: the state that any two of temperature, pressure, volume, enthalpy,
 entropy and quality fix, the saturation curve, the spinodals and the
 Joule-Thomson inversion and Boyle curves, and the data of the h-s, T-s, P-h
 and P-v diagrams, which it draws with matplotlib where that is installed.
 Its numbers are those of the vdw-thermo program, bit for bit.
")
file(GLOB_RECURSE files RELATIVE ${root} ${root}/usr/*)
list(SORT files)
set(md5sums "")
foreach(file ${files})
  file(MD5 ${root}/${file} sum)
  string(APPEND md5sums "${sum}  ${file}\n")
endforeach()
file(WRITE ${root}/DEBIAN/md5sums "${md5sums}")
execute_process(COMMAND chmod -R u=rwX,go=rX ${root})
run("building the package" dpkg-deb --root-owner-group -Zxz --build ${root}
    ${WORK_DIR}/${package}_${VERSION}_${architecture}.deb)
message("${WORK_DIR}/${package}_${VERSION}_${architecture}.deb")
