# Debian's arm64: cmake --preset arm64
set(VDW_CROSS_TRIPLET aarch64-linux-gnu)
set(VDW_CROSS_PROCESSOR aarch64)
set(VDW_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
