#!/usr/bin/env bash
# Runs the Windows test program under Wine against three simulated readers:
# a normal one, one that answers in pieces, and ones that fall silent after
# the open. Each serves a pty, which a throwaway Wine prefix maps to a COM
# port above COM9, and a loopback TCP port.
#
# Usage: run.sh WINDOWS_BUILD_DIR QUORLIN_SIM
set -euo pipefail
win_build=$(cd "$1" && pwd)
sim=$2
wine=${WINE:-/usr/lib/wine/wine64}
[[ -x $wine ]] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver)

work=$(mktemp -d "${TMPDIR:-/tmp}"/quorlin-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
sim_pids=()
cleanup() {
  for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sim_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # Stop the wineserver of our prefix, and wait until it has gone.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a simulator; its announcements land in $work/sim-N.out.
start_sim() {
  local n=$1
  shift
  "$sim" --pty --tcp 0 "$@" >"$work/sim-$n.out" &
  sim_pids+=($!)
}
wait_ready() {
  local out=$work/sim-$1.out
  for _ in $(seq 1 200); do
    grep -qx ready "$out" 2>/dev/null && return 0
    kill -0 "${sim_pids[$1]}" 2>/dev/null || break
    sleep 0.05
  done
  echo "simulator $1 did not get ready" >&2
  return 1
}
field() { sed -n "s/^$2 //p" "$work/sim-$1.out"; }

start_sim 0
start_sim 1 --fault 0x21:pieces=3,gap=30,skip=1
# Silent after its first answer: one for the serial open, one for TCP.
start_sim 2 --fault 0x21:silent,skip=1
start_sim 3 --fault 0x21:silent,skip=1
"$wine" wineboot --init >/dev/null 2>&1
for n in 0 1 2 3; do wait_ready $n; done

coms=(12 13 14)
args=()
for n in 0 1 2; do
  ln -sf "$(field $n pty)" "$WINEPREFIX/dosdevices/com${coms[$n]}"
  args+=("${coms[$n]}" "$(field $((n == 2 ? 3 : n)) tcp)")
done
cd "$win_build/bin"
"$wine" quorlin_dll_test.exe "${args[@]}"
