# Debian's i386 (x87 arithmetic, for which the build adds -ffloat-store): cmake --preset i386
set(VDW_CROSS_TRIPLET i686-linux-gnu)
set(VDW_CROSS_PROCESSOR i686)
set(VDW_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
