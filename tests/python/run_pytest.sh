#!/usr/bin/env bash
# Installs the Python package as the README says, into a plain venv (no
# system site packages) with no package index, then runs its tests with
# pytest against the simulator over TCP and a pty. Where the build makes
# Debian packages, libquorlin0 is made from it first, so that the tests
# find the library where that package puts it.
#
# Usage: run_pytest.sh PYTHON SOURCE_DIR LIBQUORLIN QUORLIN_SIM [BUILD_DIR]
set -euo pipefail
python=$1 source=$2 build=${5:-}
export QUORLIN_LIBRARY=$3 QUORLIN_SIM=$4
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorlin-python.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A copy, so that the build leaves nothing in the source tree.
cp -r "$source/python" "$work/src"
"$python" -m venv "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index --no-cache-dir "$work/src"
site=$("$work/venv/bin/python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
if [[ -n $build && -f $build/CPackConfig.cmake ]]; then
  cpack --config "$build/CPackConfig.cmake" -B "$work/packages" \
    -D CPACK_COMPONENTS_ALL=runtime >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
  debs=("$work"/packages/libquorlin0_*.deb)
  [[ -f ${debs[0]} ]] || { echo "cpack made no libquorlin0 package"; exit 1; }
  export QUORLIN_DEBIAN_PACKAGE=${debs[0]}
fi
# The venv holds the package alone; pytest comes from the Python that made it.
cd "$work"
PYTHONPATH=$site PYTHONDONTWRITEBYTECODE=1 "$python" -m pytest -q -p no:cacheprovider \
  "$source/python/tests"
