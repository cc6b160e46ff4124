# The Debian changelog's newest entry is the version that project() sets.
#
#   cmake -D CHANGELOG=cmake/debian/changelog -D VERSION=x.y.z -P changelog_version.cmake
include(${CMAKE_CURRENT_LIST_DIR}/support.cmake)
vdw_require(CHANGELOG VERSION)

file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
if(NOT first MATCHES "^vdw-thermo \\(([^)]*)\\) ")
  vdw_fail("${CHANGELOG} does not start with an entry: ${first}")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  vdw_fail("${CHANGELOG}'s newest entry is ${CMAKE_MATCH_1}, the project's version ${VERSION}: "
           "add an entry for ${VERSION}")
endif()
vdw_finish()
