# The part the Linux cross toolchains share: Debian's cross g++ for
# QUORLIN_CROSS_TRIPLE, its multiarch sysroot, and qemu-user as the emulator
# that runs the built programs (tests, simulator, CLI) with no binfmt
# registration: ctest and the end-to-end tests put it before each program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QUORLIN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUORLIN_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUORLIN_CROSS_TRIPLE})

# The sysroot first; "/" after it for the architecture-independent CMake
# packages in /usr/share/cmake (CLI11, nlohmann-json). Host libraries stay
# out of reach: they lie under lib/x86_64-linux-gnu, which is not searched.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORLIN_CROSS_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORLIN_QEMU_PROGRAM ${QUORLIN_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORLIN_QEMU_PROGRAM} -L /usr/${QUORLIN_CROSS_TRIPLE})
