#!/usr/bin/env bash
# Checks the Debian packages that cpack made in BUILD_DIR: lintian finds no
# error; the dependencies were computed and name the target's own packages;
# the files are those of cmake --install (less the packages' own
# copyright and changelog, and with the manual pages gzipped); and, extracted into a scratch root, the packages
# build the C example with pkg-config, whose program then talks to the
# packaged quorlin-sim over loopback TCP (under the build's emulator in a
# cross-build).
#
# The gateway's package: its conffile, its unit, its maintainer scripts (run
# with stand-ins for the commands that would change the host), and the
# packaged gateway accepting the packaged configuration.
#
# Usage: check_packages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd) source=$2
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
cc=$(sed -n 's/^set(CMAKE_C_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCCompiler.cmake | head -n 1)
triple=$("$cc" -print-multiarch)
emulator=()
cross_lib=""
if qemu=$(cache QUORLIN_QEMU_PROGRAM) && [[ -n $qemu ]]; then
  emulator=("$qemu" -L "/usr/$triple")
  cross_lib=:$(cache QUORLIN_CROSS_LIBS)/usr/lib/$triple
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quorlin-packages.XXXXXX")
sim_pid=""
cleanup() {
  if [[ -n $sim_pid ]]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
passed=0 failed=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok   $what"; passed=$((passed + 1)); else echo "FAIL $what"; failed=$((failed + 1)); fi
}

shopt -s nullglob
debs=("$build"/*.deb)
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
expected=(libquorlin-dev libquorlin0 quorlin-tools)
if grep -q 'CPACK_COMPONENTS_ALL ".*gateway' "$build/CPackConfig.cmake"; then
  expected=(libquorlin-dev libquorlin0 quorlin-gateway quorlin-tools)
fi
check "packages ${expected[*]}" test "$(printf '%s\n' "${names[@]}" | sort | xargs)" = "${expected[*]}"

lintian_out=$(lintian --fail-on error --tag-display-limit 0 "${debs[@]}" 2>&1) && lint=0 || lint=$?
grep -E '^E: ' <<<"$lintian_out" || true
check "lintian: no errors" test "$lint" = 0

for deb in "${debs[@]}"; do
  depends=$(dpkg-deb -f "$deb" Depends)
  check "$(basename "$deb"): Depends names the target's packages ($depends)" \
    bash -c '! grep -qE "(-cross|:[a-z0-9]+)( |,|$)" <<<"$1"' _ "$depends"
done
check "libquorlin0 depends on libc6 and libstdc++6, as computed" \
  grep -qE '^libc6 \(>= [0-9.]+\), .*libstdc\+\+6' <<<"$(dpkg-deb -f "$build"/libquorlin0_*.deb Depends)"

# What the packages hold beside what cmake --install gives.
for deb in "${debs[@]}"; do dpkg-deb -c "$deb"; done | awk '{print $6}' | sed 's|^\./||' |
  grep -v '/$' | grep -vE '^usr/share/doc/[^/]+/(copyright|changelog\.gz)$' |
  sed -E 's|^(usr/share/man/.*)\.gz$|\1|' | sort >"$work/packaged.txt"
# DESTDIR, so that an absolute destination (the gateway's /etc) stays inside.
DESTDIR=$work/install cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/install" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$work/installed.txt"
check "the packages hold what cmake --install gives" diff "$work/installed.txt" "$work/packaged.txt"

# Extracted into a scratch root: the C example builds and runs.
root=$work/root
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
lib=$root/usr/lib/$triple
check "no RPATH in the packaged programs" \
  bash -c '! readelf -d "$1/usr/bin/quorlin" "$1/usr/bin/quorlin-sim" | grep -qE "RPATH|RUNPATH"' _ "$root"
# shellcheck disable=SC2046
"$cc" -std=c11 -Wall -Werror -o "$work/example" "$source/examples/c/quorlin_example.c" \
  $(PKG_CONFIG_PATH=$lib/pkgconfig pkg-config --cflags --libs quorlin)
check "the C example builds against the extracted packages with pkg-config" test -x "$work/example"

if ((${#emulator[@]})); then
  run=("${emulator[@]}" -E "LD_LIBRARY_PATH=$lib$cross_lib")
else
  run=(env "LD_LIBRARY_PATH=$lib")
fi
"${run[@]}" "$root/usr/bin/quorlin-sim" --tcp 0 >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 1 400); do
  grep -qx ready "$work/sim.out" 2>/dev/null && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.05
done
tcp=$(sed -n 's/^tcp //p' "$work/sim.out")
check "the packaged quorlin-sim runs" test -n "$tcp"
out=$("${run[@]}" "$work/example" 127.0.0.1 "$tcp" 2>&1) || true
check "the example runs against it over TCP" grep -q "^3 tags$" <<<"$out"
info=$("${run[@]}" "$root/usr/bin/quorlin" --tcp "127.0.0.1:$tcp" info 2>&1) || true
check "the packaged quorlin runs" grep -q "^scan time" <<<"$info"

if [[ " ${expected[*]} " == *" quorlin-gateway "* ]]; then
  gateway=$(echo "$build"/quorlin-gateway_*.deb)
  check "quorlin-gateway: /etc/quorlin/gateway.toml is its conffile" \
    test "$(dpkg-deb --ctrl-tarfile "$gateway" | tar -xO ./conffiles)" = /etc/quorlin/gateway.toml
  check "quorlin-gateway depends on libmosquitto1, libsqlite3-0, libtomlplusplus3, adduser" bash -c \
    'for p in libmosquitto1 libsqlite3-0 libtomlplusplus3 adduser; do grep -qE "(^|, )$p( |,|$)" <<<"$1" || exit 1; done' \
    _ "$(dpkg-deb -f "$gateway" Depends)"
  check "the unit runs /usr/bin/quorlin-gateway on /etc/quorlin/gateway.toml" grep -qxF \
    "ExecStart=/usr/bin/quorlin-gateway --config /etc/quorlin/gateway.toml" \
    "$root/usr/lib/systemd/system/quorlin-gateway.service"
  check "the packaged gateway accepts the packaged configuration" \
    "${run[@]}" "$root/usr/bin/quorlin-gateway" --config "$root/etc/quorlin/gateway.toml" --check

  # The maintainer scripts with stand-ins for getent, adduser, chgrp and
  # dpkg-statoverride that log their arguments, in a scratch DPKG_ROOT.
  scripts=$work/gateway-control
  dpkg-deb -e "$gateway" "$scripts"
  stubs=$work/stubs
  mkdir -p "$stubs" "$work/dpkg-root/etc/quorlin" "$work/dpkg-root/var/lib/quorlin-gateway"
  for stub in adduser chgrp; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$stub" "$work/calls" >"$stubs/$stub"
  done
  printf '#!/bin/sh\n[ -e "%s" ]\n' "$work/user-exists" >"$stubs/getent"
  printf '#!/bin/sh\nexit 1\n' >"$stubs/dpkg-statoverride"
  chmod +x "$stubs"/*
  cp "$root/etc/quorlin/gateway.toml" "$work/dpkg-root/etc/quorlin/gateway.toml"
  maintainer() { DPKG_ROOT=$work/dpkg-root PATH=$stubs:$PATH sh "$scripts/$1" "$2"; }
  maintainer postinst configure
  printf '%s\n' \
    'adduser --system --group --home /var/lib/quorlin-gateway --no-create-home --quiet quorlin' \
    'adduser --quiet quorlin dialout' "chgrp quorlin $work/dpkg-root/etc/quorlin/gateway.toml" \
    >"$work/expected-calls"
  check "postinst makes the system user quorlin, puts it in dialout, gives it the configuration" \
    diff "$work/expected-calls" "$work/calls"
  check "postinst leaves the configuration to root and the group quorlin (0640)" \
    test "$(stat -c %a "$work/dpkg-root/etc/quorlin/gateway.toml")" = 640
  : >"$work/calls"
  touch "$work/user-exists"
  maintainer postinst configure
  check "postinst on an upgrade does not make the user again" \
    bash -c '! grep -q -- --system "$1" && grep -q "quorlin dialout" "$1"' _ "$work/calls"
  maintainer postrm remove
  check "postrm remove keeps the state" test -d "$work/dpkg-root/var/lib/quorlin-gateway"
  maintainer postrm purge
  check "postrm purge removes the state" test ! -e "$work/dpkg-root/var/lib/quorlin-gateway"
fi
echo "$passed passed, $failed failed"
((failed == 0))
