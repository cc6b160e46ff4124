# Cross-builds for another Debian architecture with Debian's cross compilers
# (apt-get install g++-<triplet> qemu-user), and runs what it builds, the
# tests included, under qemu-user. Included by the file of each architecture
# beside it, which sets VDW_CROSS_TRIPLET, VDW_CROSS_PROCESSOR and VDW_CROSS_QEMU.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VDW_CROSS_PROCESSOR})

# C too, for GoogleTest, which the build compiles along from its source.
set(CMAKE_C_COMPILER ${VDW_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VDW_CROSS_TRIPLET}-g++)

# Libraries and headers only from the architecture's tree, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${VDW_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu finds the architecture's dynamic loader and C library under -L.
set(CMAKE_CROSSCOMPILING_EMULATOR ${VDW_CROSS_QEMU} -L /usr/${VDW_CROSS_TRIPLET})
