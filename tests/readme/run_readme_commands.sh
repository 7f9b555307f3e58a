#!/usr/bin/env bash
# Runs the README's own command lines, literally, as a newcomer would in a
# fresh copy of the tree: the blocks marked `<!-- readme-test -->`, in
# order, in one shell (the install into a prefix, the C example built with
# pkg-config and with CMake, the venv install with no index, the wheel that
# carries the library). READER names a simulator started here on a free
# loopback port; HOME is a scratch folder. Then checks what they printed and
# the wheel's contents and hashes (Debian's python3-wheel).
#
# Usage: run_readme_commands.sh QUORLIN_SIM PYTHON
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
sim=$(realpath "$1") python=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorlin-readme.XXXXXX")
cleanup() {
  # The simulator that start_reader started, by the pid it wrote down.
  if [[ -f $work/sim.pid ]]; then kill "$(cat "$work/sim.pid")" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL $*"; [[ -f $work/log ]] && tail -n 60 "$work/log"; exit 1; }

# The blocks, each the lines between its marker's fence and the closing one.
# The simulator starts behind the first block (the install and its build),
# so that it lives only as long as the examples need it.
awk '/^<!-- readme-test -->$/ { marked = 1; next }
     marked && /^```sh$/ { inside = 1; marked = 0; blocks++; next }
     inside && /^```$/ { inside = 0; if (blocks == 1) print "start_reader"; next }
     inside { print }
     END { print "# blocks: " blocks }' "$source/README.md" >"$work/readme.sh"
blocks=$(sed -n 's/^# blocks: //p' "$work/readme.sh")
# Install, C, venv, wheel: fewer means a marker was lost.
((blocks >= 4)) || fail "found $blocks marked blocks in README.md, want at least 4"

# A fresh copy of the tree as git has it, without any build.
mkdir "$work/src" "$work/home"
git -C "$source" ls-files -z --cached --others --exclude-standard |
  tar -C "$source" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$work/src" -xf -

# Starts the simulator on a free loopback port, waits until it is ready and
# sets READER; its pid goes to a file for the cleanup.
cat >"$work/start_reader.sh" <<SCRIPT
start_reader() {
  "$sim" --tcp 0 >"$work/sim.out" &
  echo \$! >"$work/sim.pid"
  while ! grep -q '^ready\$' "$work/sim.out"; do
    kill -0 "\$(cat "$work/sim.pid")" 2>/dev/null || { echo "quorlin-sim stopped"; exit 1; }
    sleep 0.05
  done
  READER="localhost \$(sed -n 's/^tcp //p' "$work/sim.out")"
}
SCRIPT

# Debian's Python first, as on a fresh machine.
export PATH="$(dirname "$python"):$PATH"
(cd "$work/src" && env -u LD_LIBRARY_PATH -u PKG_CONFIG_PATH -u QUORLIN_LIBRARY \
  HOME="$work/home" bash -euo pipefail -x -c \
  "source '$work/start_reader.sh'; source '$work/readme.sh'") >"$work/log" 2>&1 || {
  sim_pid=$(cat "$work/sim.pid" 2>/dev/null || true)
  if [[ -n $sim_pid ]] && ! kill -0 "$sim_pid" 2>/dev/null; then
    fail "a README command line failed; the simulator (pid $sim_pid) had gone"
  fi
  fail "a README command line failed"
}

# Each example run read the first tag's TID: C twice, Python twice.
runs=$(grep -c '^[^+].*\$READER$' "$work/readme.sh" || true)
reads=$(grep -c '^TID of the first tag: E2 80 11 05' "$work/log" || true)
((runs >= 4 && reads == runs)) || fail "$reads of $runs example runs read the TID"
echo "ok   $blocks README blocks, $runs example runs against the simulator"

wheel=$(ls "$work/src"/dist/quorlin-*-linux_*.whl)
"$python" -m wheel unpack -d "$work/unpacked" "$wheel" >/dev/null ||
  fail "the wheel's RECORD does not match its files"
test -f "$work"/unpacked/quorlin-*/quorlin/_lib/libquorlin.so.0 ||
  fail "the wheel carries no libquorlin.so.0"
grep -q '^Root-Is-Purelib: false$' "$work"/unpacked/quorlin-*/quorlin-*.dist-info/WHEEL ||
  fail "a wheel with a native library must not be purelib"
echo "ok   the wheel $(basename "$wheel") carries the library, its hashes check"
