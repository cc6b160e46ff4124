# Debian's ppc64el: cmake --preset ppc64el
set(VDW_CROSS_TRIPLET powerpc64le-linux-gnu)
set(VDW_CROSS_PROCESSOR ppc64le)
set(VDW_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
