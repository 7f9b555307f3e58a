# Cross-build for 32-bit ARM Linux with hardware floating point (armhf: a
# Raspberry Pi on a 32-bit OS) with Debian's g++-arm-linux-gnueabihf;
# programs run under qemu-arm. long, size_t and pointers are 32 bits here.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(QUORLIN_CROSS_TRIPLE arm-linux-gnueabihf)
set(QUORLIN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# GCC's notes that passing some structures changed ABI in GCC 7.1 concern
# code built by older compilers only.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
