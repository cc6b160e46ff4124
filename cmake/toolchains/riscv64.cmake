# Debian's riscv64: cmake --preset riscv64
set(VDW_CROSS_TRIPLET riscv64-linux-gnu)
set(VDW_CROSS_PROCESSOR riscv64)
set(VDW_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
