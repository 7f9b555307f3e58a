# Run by cpack on the staging tree of each package before it is packed
# (CPACK_PRE_BUILD_SCRIPTS): what only a Debian package carries, so that
# cmake --install stays as it is.
#   - usr/share/doc/PACKAGE/copyright (the licence) and changelog.gz;
#   - no RPATH in the programs: /usr/bin finds /usr/lib/<triple> by itself,
#     and Debian's policy forbids a search path of the package's own;
#   - manual pages gzipped;
#   - conffiles for the gateway's files under /etc.
set(names_runtime libquorlin0)
set(names_dev libquorlin-dev)
set(names_tools quorlin-tools)
set(names_gateway quorlin-gateway)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  set(root ${CPACK_TEMPORARY_DIRECTORY}/${component})
  if(NOT IS_DIRECTORY ${root})
    continue()
  endif()
  set(doc ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${names_${component}})
  file(MAKE_DIRECTORY ${doc})
  file(COPY_FILE ${CPACK_QUORLIN_SOURCE_DIR}/LICENSE ${doc}/copyright)
  execute_process(COMMAND gzip -9 -n -c ${CPACK_QUORLIN_SOURCE_DIR}/CHANGELOG.md
    OUTPUT_FILE ${doc}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  # 0644 and 0755 whatever the checkout's umask gave them.
  file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(CHMOD ${doc} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  file(GLOB programs ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUORLIN_BINDIR}/*
    ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/sbin/*)
  foreach(program IN LISTS programs)
    if(NOT IS_SYMLINK ${program})
      file(RPATH_REMOVE FILE ${program})
    endif()
  endforeach()
  # Manual pages gzipped, as Debian's policy asks.
  file(GLOB_RECURSE pages ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/*.[1-9])
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9 -n -f ${page} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  if(component STREQUAL "gateway")
    file(GLOB_RECURSE configuration RELATIVE ${root} ${root}/etc/*)
    list(TRANSFORM configuration PREPEND "/")
    list(JOIN configuration "\n" configuration)
    file(WRITE ${CPACK_QUORLIN_BINARY_DIR}/packaging/gateway/conffiles "${configuration}\n")
  endif()
endforeach()
