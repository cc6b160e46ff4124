# Debian's mips64el: cmake --preset mips64el
set(VDW_CROSS_TRIPLET mips64el-linux-gnuabi64)
set(VDW_CROSS_PROCESSOR mips64)
set(VDW_CROSS_QEMU qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
