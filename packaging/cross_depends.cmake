# Included by cpack in a cross-build (cmake/packaging.cmake): each package's
# Depends from dpkg-shlibdeps over its programs and libraries, with the
# cross sysroot searched, and the cross toolchain's package names
# (libc6:arm64, libgcc-s1-arm64-cross) turned into the target's own (libc6,
# libgcc-s1). QUORLIN_BINARIES_<COMPONENT> list the files.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(work ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)
# The shlibs of the gateway's libraries, which no package on the host
# declares: they were unpacked from the target's packages.
set(cross_lib "")
if(CPACK_QUORLIN_CROSS_LIB)
  set(cross_lib -l${CPACK_QUORLIN_CROSS_LIB})
  file(COPY_FILE ${CPACK_QUORLIN_CROSS_SHLIBS} ${work}/debian/shlibs.local)
endif()
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  set(files ${QUORLIN_BINARIES_${upper}})
  if(NOT files)
    continue()
  endif()
  execute_process(
    COMMAND dpkg-shlibdeps --ignore-missing-info -l${CPACK_QUORLIN_SYSROOT_LIB}
            -l${CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS} ${cross_lib} -O ${files}
    WORKING_DIRECTORY ${work}
    OUTPUT_VARIABLE found ERROR_VARIABLE errors RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    message(FATAL_ERROR "dpkg-shlibdeps for ${component}: ${errors}")
  endif()
  string(REGEX REPLACE "^.*Depends=" "" found "${found}")
  string(REGEX REPLACE "-(arm64|armhf)-cross" "" found "${found}")
  string(REGEX REPLACE ":(arm64|armhf)" "" found "${found}")
  if(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS)
    set(found "${CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS}, ${found}")
  endif()
  set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "${found}")
endforeach()
