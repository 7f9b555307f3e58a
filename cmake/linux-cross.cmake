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

# The gateway's libraries (libmosquitto, SQLite, toml++) of the target
# architecture, unpacked by scripts/cross-libs.sh from Debian's packages:
# searched after the sysroot, by pkg-config too, found by the linker for the
# libraries they need in turn, and by the emulated programs at run time.
get_filename_component(quorlin_cross_libs
  ${CMAKE_CURRENT_LIST_DIR}/../build-cross-libs/${QUORLIN_CROSS_TRIPLE}/root ABSOLUTE)
set(QUORLIN_CROSS_LIBS ${quorlin_cross_libs} CACHE PATH
  "The root that scripts/cross-libs.sh unpacked the gateway's libraries into")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORLIN_CROSS_LIBS)
if(NOT EXISTS ${QUORLIN_CROSS_LIBS}/usr/lib/${QUORLIN_CROSS_TRIPLE})
  message(FATAL_ERROR "No ${QUORLIN_CROSS_TRIPLE} libraries for the gateway in ${QUORLIN_CROSS_LIBS}: "
    "run scripts/cross-libs.sh ${QUORLIN_CROSS_TRIPLE}, or give -DQUORLIN_CROSS_LIBS=<root>")
endif()
set(quorlin_cross_libdir ${QUORLIN_CROSS_LIBS}/usr/lib/${QUORLIN_CROSS_TRIPLE})
list(INSERT CMAKE_FIND_ROOT_PATH 1 ${QUORLIN_CROSS_LIBS})
set(ENV{PKG_CONFIG_LIBDIR} ${quorlin_cross_libdir}/pkgconfig:${QUORLIN_CROSS_LIBS}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${QUORLIN_CROSS_LIBS})
# Debian keeps a package's architecture-dependent headers (OpenSSL's
# opensslconf.h) in the multiarch include folder, which the cross compiler
# searches only in its own sysroot.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${QUORLIN_CROSS_LIBS}/usr/include/${QUORLIN_CROSS_TRIPLE})
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${QUORLIN_CROSS_LIBS}/usr/include/${QUORLIN_CROSS_TRIPLE})
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,-rpath-link,${quorlin_cross_libdir})
set(CMAKE_SHARED_LINKER_FLAGS_INIT -Wl,-rpath-link,${quorlin_cross_libdir})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORLIN_QEMU_PROGRAM ${QUORLIN_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORLIN_QEMU_PROGRAM} -L /usr/${QUORLIN_CROSS_TRIPLE}
  -E LD_LIBRARY_PATH=${quorlin_cross_libdir})
