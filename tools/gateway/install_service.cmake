# Run by cmake --install (and by cpack) for the component gateway: the
# systemd unit, naming the program and the configuration where this install
# puts them, and the example configuration as that configuration. The
# prefix is known only now: /usr (the Debian package) gives /usr/bin and
# /etc/quorlin/gateway.toml, any other prefix P gives P/bin and
# P/etc/quorlin/gateway.toml. A configuration already there is kept.
# Set beforehand: QUORLIN_GATEWAY_SOURCE, QUORLIN_GATEWAY_WORK, QUORLIN_GATEWAY_BINDIR.
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
  set(etc /etc)
else()
  set(etc ${CMAKE_INSTALL_PREFIX}/etc)
endif()
set(CMAKE_INSTALL_FULL_BINDIR ${CMAKE_INSTALL_PREFIX}/${QUORLIN_GATEWAY_BINDIR})
set(QUORLIN_GATEWAY_CONFIG ${etc}/quorlin/gateway.toml)
configure_file(${QUORLIN_GATEWAY_SOURCE}/quorlin-gateway.service.in
  ${QUORLIN_GATEWAY_WORK}/installed/quorlin-gateway.service @ONLY)
file(INSTALL ${QUORLIN_GATEWAY_WORK}/installed/quorlin-gateway.service
  DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
if(EXISTS "$ENV{DESTDIR}${QUORLIN_GATEWAY_CONFIG}")
  message(STATUS "Kept: $ENV{DESTDIR}${QUORLIN_GATEWAY_CONFIG}")
else()
  file(INSTALL ${QUORLIN_GATEWAY_SOURCE}/gateway.example.toml DESTINATION ${etc}/quorlin
    RENAME gateway.toml)
endif()
