#!/usr/bin/env bash
# Builds the C# binding and its test with Debian's mono-mcs and runs the test
# under mono against LIBRARY (libquorlin.so) and SIM (quorlin-sim) on a free
# loopback port; the simulator is stopped by its pid.
#
# Usage: run.sh SOURCE_DIR LIBRARY SIM
set -euo pipefail
source=$1 library=$2 sim=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quorlin-dotnet.XXXXXX")
sim_pid=""
cleanup() {
  if [[ -n $sim_pid ]]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
dotnet=$source/bindings/dotnet
mcs -target:library -warnaserror+ -out:"$work/Quorlin.Net.dll" "$dotnet/NativeMethods.cs" "$dotnet/Reader.cs"
mcs -warnaserror+ -r:"$work/Quorlin.Net.dll" -out:"$work/ReaderTest.exe" "$dotnet/test/ReaderTest.cs"
# The library under the name the binding loads.
ln -s "$(readlink -f "$library")" "$work/libquorlin.so.0"

"$sim" --tcp 0 >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 1 200); do
  grep -qx ready "$work/sim.out" 2>/dev/null && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.05
done
port=$(sed -n 's/^tcp //p' "$work/sim.out")
[[ -n $port ]] || { echo "quorlin-sim did not get ready"; exit 1; }
# A loopback port that nothing listens on: bound, never listened on, closed.
closed=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
LD_LIBRARY_PATH=$work mono "$work/ReaderTest.exe" "$port" "$closed"
