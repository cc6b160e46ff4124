# Debian's armhf: cmake --preset armhf
set(VDW_CROSS_TRIPLET arm-linux-gnueabihf)
set(VDW_CROSS_PROCESSOR arm)
set(VDW_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
