# Cross-build for 64-bit ARM Linux (a Raspberry Pi 3, 4 or 5 on a 64-bit OS)
# with Debian's g++-aarch64-linux-gnu; programs run under qemu-aarch64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUORLIN_CROSS_TRIPLE aarch64-linux-gnu)
set(QUORLIN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
