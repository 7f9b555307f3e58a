# What cmake --install puts where: the header in include/, libquorlin.so
# with its SONAME links in the multiarch lib folder, quorlin.pc, and the
# CMake package (find_package(Quorlin) gives Quorlin::quorlin). Each file
# belongs to a component, one per Debian package (cmake/packaging.cmake):
# runtime (the versioned library), dev (header, unversioned link, .pc, CMake
# package), tools (quorlin, quorlin-sim); the gateway's rules use gateway.

# The multiarch folder (lib/x86_64-linux-gnu) for every prefix, not only /usr.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH "Object code libraries")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUORLIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorlin)
set(QUORLIN_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

target_include_directories(quorlin_shared INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
install(TARGETS quorlin_shared EXPORT QuorlinTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/api/quorlin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT dev)

install(EXPORT QuorlinTargets NAMESPACE Quorlin:: DESTINATION ${QUORLIN_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuorlinConfig.cmake.in
  ${QUORLIN_GENERATED}/QuorlinConfig.cmake INSTALL_DESTINATION ${QUORLIN_CMAKE_DIR})
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${QUORLIN_GENERATED}/QuorlinConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${QUORLIN_GENERATED}/QuorlinConfig.cmake ${QUORLIN_GENERATED}/QuorlinConfigVersion.cmake
  DESTINATION ${QUORLIN_CMAKE_DIR} COMPONENT dev)

# quorlin.pc finds the prefix from where it lies, so the tree can move.
file(RELATIVE_PATH QUORLIN_PC_TO_PREFIX /${QUORLIN_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" QUORLIN_PC_TO_PREFIX "${QUORLIN_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorlin.pc.in ${QUORLIN_GENERATED}/quorlin.pc @ONLY)
install(FILES ${QUORLIN_GENERATED}/quorlin.pc DESTINATION ${QUORLIN_PKGCONFIG_DIR} COMPONENT dev)

# Programs find the library in the same tree wherever it is installed.
function(quorlin_install_programs)
  foreach(target IN LISTS ARGN)
    file(RELATIVE_PATH to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_lib}")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endforeach()
endfunction()
