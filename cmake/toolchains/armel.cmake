# Debian's armel (floating point in software): cmake --preset armel
set(VDW_CROSS_TRIPLET arm-linux-gnueabi)
set(VDW_CROSS_PROCESSOR arm)
set(VDW_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
