# Debian's s390x (big-endian): cmake --preset s390x
set(VDW_CROSS_TRIPLET s390x-linux-gnu)
set(VDW_CROSS_PROCESSOR s390x)
set(VDW_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
