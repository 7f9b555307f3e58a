# Debian packages by CPack from the build: cmake --build BUILD --target package
# (or cpack --config BUILD/CPackConfig.cmake) gives, for the build's
# architecture (amd64, arm64 or armhf):
#   libquorlin0     the library (component runtime)
#   libquorlin-dev  header, unversioned link, quorlin.pc, CMake package (dev)
#   quorlin-tools   quorlin and quorlin-sim (tools)
#   quorlin-gateway the gateway (component gateway): the program, its unit
#                   file, /etc/quorlin/gateway.toml as a conffile, and a
#                   quorlin system user in the dialout group made by the
#                   package's scripts
# Dependencies come from dpkg-shlibdeps; the copyright and changelog files,
# and the removal of the programs' relocatable RPATH, are done in the staging
# tree only (packaging/prepare_staging.cmake), so cmake --install is as before.
include_guard(GLOBAL)

set(quorlin_deb_architectures "x86_64-linux-gnu=amd64;aarch64-linux-gnu=arm64;arm-linux-gnueabihf=armhf")
set(quorlin_deb_architecture "")
foreach(pair IN LISTS quorlin_deb_architectures)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 triple)
  list(GET pair 1 architecture)
  if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL triple)
    set(quorlin_deb_architecture ${architecture})
  endif()
endforeach()
if(NOT quorlin_deb_architecture)
  message(STATUS "No Debian architecture for '${CMAKE_LIBRARY_ARCHITECTURE}': no package target")
  return()
endif()

get_cmake_property(quorlin_components COMPONENTS)
set(quorlin_packaged runtime dev tools)
if(gateway IN_LIST quorlin_components)
  list(APPEND quorlin_packaged gateway)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorlin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorlin authors")
set(CPACK_PACKAGE_CONTACT "The Quorlin authors <quorlin@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${quorlin_packaged})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${quorlin_deb_architecture})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs' libquorlin.so.0 is the build's own, from libquorlin0.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/prepare_staging.cmake)
set(CPACK_QUORLIN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_QUORLIN_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_QUORLIN_BINDIR ${CMAKE_INSTALL_BINDIR})

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libquorlin0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# A shlibs file (the other packages' dependencies on the library) and the
# ldconfig trigger, which Debian's policy asks of a shared library package.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/libquorlin0/triggers)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "driver library for UHF RFID readers
Quorlin talks to a family of low-cost UHF RFID readers over serial ports,
USB and TCP: EPC Gen2 and ISO 18000-6B tag operations, reader settings,
autonomous modes, calibration and AT mode pass-through.
.
This package holds the shared library, libquorlin.so.0.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquorlin-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_DEV_DESCRIPTION "driver library for UHF RFID readers - development files
Quorlin talks to a family of low-cost UHF RFID readers over serial ports,
USB and TCP.
.
This package holds the C header, the unversioned link, quorlin.pc for
pkg-config and the CMake package (find_package(Quorlin)).")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quorlin-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION electronics)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "command-line tool and simulator for UHF RFID readers
quorlin reads tags, configures a reader and watches what it sends, over a
serial port, USB or TCP; quorlin-sim is a simulated reader on a pty,
loopback TCP and the USB driver stand-in, for trying things out without
hardware.")

set(CPACK_DEBIAN_GATEWAY_PACKAGE_NAME quorlin-gateway)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_SECTION net)
set(CPACK_COMPONENT_GATEWAY_DEPENDS runtime)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_DEPENDS adduser)
# conffiles lists the gateway's files under /etc, made while staging.
set(CPACK_DEBIAN_GATEWAY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/gateway/postinst
  ${PROJECT_SOURCE_DIR}/packaging/gateway/postrm ${CMAKE_BINARY_DIR}/packaging/gateway/conffiles)
# Control files 0644 and scripts 0755, whatever the checkout gave them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_GATEWAY_DESCRIPTION "gateway service for UHF RFID readers
quorlin-gateway runs the readers wired to a small board (serial, USB or
TCP), keeps which tags are present, and passes their arrivals and
departures on as JSON on stdout and to an MQTT broker; each reader may also
be driven by LLRP clients.
.
The package holds the systemd unit quorlin-gateway.service (not enabled)
and an example configuration, /etc/quorlin/gateway.toml, and makes a
quorlin system user in the dialout group.")

# A cross-build's libraries come from the cross toolchain's packages
# (libc6-arm64-cross, ...), whose names dpkg-shlibdeps would copy: the
# project config file runs it once per package itself, with the sysroot
# searched, and turns those names into the target's own (libc6, ...).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_QUORLIN_SYSROOT_LIB /usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib)
  set_property(GLOBAL APPEND PROPERTY QUORLIN_DEB_TARGETS_RUNTIME quorlin_shared)
  if(TARGET quorlin_cli)
    set_property(GLOBAL APPEND PROPERTY QUORLIN_DEB_TARGETS_TOOLS quorlin_cli quorlin_sim)
  endif()
  if(TARGET quorlin_gateway)
    set_property(GLOBAL APPEND PROPERTY QUORLIN_DEB_TARGETS_GATEWAY quorlin_gateway)
  endif()
  # The gateway's libraries (scripts/cross-libs.sh) and their packages' shlibs.
  if(QUORLIN_CROSS_LIBS)
    set(CPACK_QUORLIN_CROSS_LIB ${QUORLIN_CROSS_LIBS}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    set(CPACK_QUORLIN_CROSS_SHLIBS ${QUORLIN_CROSS_LIBS}/../shlibs)
  endif()
  set(binaries "")
  foreach(component IN LISTS quorlin_packaged)
    string(TOUPPER ${component} upper)
    get_property(targets GLOBAL PROPERTY QUORLIN_DEB_TARGETS_${upper})
    list(TRANSFORM targets REPLACE "(.+)" "$<TARGET_FILE:\\1>")
    string(APPEND binaries "set(QUORLIN_BINARIES_${upper} \"${targets}\")\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackCrossDepends.cmake CONTENT
    "${binaries}include(${PROJECT_SOURCE_DIR}/packaging/cross_depends.cmake)\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackCrossDepends.cmake)
endif()

include(CPack)
