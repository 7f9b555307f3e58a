#!/usr/bin/env bash
# Installs a build into a throwaway prefix, checks what lands where, builds
# the C example against the installed tree once with pkg-config and once
# with find_package(Quorlin), and runs both against the installed
# simulator over TCP and over a pty.
#
# Usage: check_install.sh BUILD_DIR SOURCE_DIR LIBDIR VERSION
set -euo pipefail
build=$1 source=$2 libdir=$3 version=$4
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorlin-install.XXXXXX)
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

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
lib=$prefix/$libdir
check "header in include/" test -f "$prefix/include/quorlin.h"
check "library with its SONAME links in $libdir" test -f "$lib/libquorlin.so.$version" \
  -a "$(readlink "$lib/libquorlin.so")" = libquorlin.so.${version%%.*} \
  -a "$(readlink "$lib/libquorlin.so.${version%%.*}")" = "libquorlin.so.$version"
check "SONAME libquorlin.so.${version%%.*}" \
  grep -q "SONAME.*libquorlin.so.${version%%.*}\]" <(readelf -d "$lib/libquorlin.so.$version")
for program in quorlin quorlin-sim quorlin-gateway; do
  check "man page, bash and zsh completion of $program" test -s "$prefix/share/man/man1/$program.1" \
    -a -s "$prefix/share/bash-completion/completions/$program" \
    -a -s "$prefix/share/zsh/vendor-completions/_$program"
done
export PKG_CONFIG_PATH=$lib/pkgconfig
check "pkg-config knows version $version" test "$(pkg-config --modversion quorlin)" = "$version"

# pkg-config, by hand.
# shellcheck disable=SC2046
cc -std=c11 -Wall -Werror -o "$work/example-pc" "$source/examples/c/quorlin_example.c" \
  $(pkg-config --cflags --libs quorlin)
check "the C example builds with pkg-config" test -x "$work/example-pc"
# find_package(Quorlin), nothing of the source tree but the example.
cmake -S "$source/examples/c" -B "$work/example-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  >/dev/null
cmake --build "$work/example-cmake" >/dev/null
check "the C example builds with find_package(Quorlin)" test -x "$work/example-cmake/quorlin_example"

# The installed simulator, on TCP and a pty; it says "ready" when it is.
"$prefix/bin/quorlin-sim" --tcp 0 --pty >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 1 200); do
  grep -qx ready "$work/sim.out" 2>/dev/null && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.05
done
tcp=$(sed -n 's/^tcp //p' "$work/sim.out")
pty=$(sed -n 's/^pty //p' "$work/sim.out")
check "the installed quorlin-sim runs" test -n "$tcp"
check "the installed quorlin runs" grep -q "^scan time" \
  <("$prefix/bin/quorlin" --tcp "127.0.0.1:$tcp" info)

runs() {
  local out
  out=$(LD_LIBRARY_PATH=$lib "$@") || return 1
  grep -q "^3 tags$" <<<"$out" && grep -q "^TID of the first tag: E2 80 11 05" <<<"$out" &&
    grep -q "^closed$" <<<"$out"
}
check "pkg-config build runs over TCP" runs "$work/example-pc" 127.0.0.1 "$tcp"
check "find_package build runs over TCP" runs "$work/example-cmake/quorlin_example" 127.0.0.1 "$tcp"
check "pkg-config build runs over a pty" runs "$work/example-pc" "$pty"

# The gateway's unit names the installed program and configuration, which
# the installed gateway accepts; installing again keeps an edited one.
config=$prefix/etc/quorlin/gateway.toml
check "the gateway's unit runs the installed program on $config" grep -qxF \
  "ExecStart=$prefix/bin/quorlin-gateway --config $config" \
  "$prefix/lib/systemd/system/quorlin-gateway.service"
check "the installed gateway accepts the installed configuration" \
  "$prefix/bin/quorlin-gateway" --config "$config" --check
echo "# edited here" >>"$config"
cmake --install "$build" --prefix "$prefix" >/dev/null
check "installing again keeps an edited configuration" grep -qx "# edited here" "$config"
echo "$passed passed, $failed failed"
((failed == 0))
