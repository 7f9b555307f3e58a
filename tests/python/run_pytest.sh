#!/usr/bin/env bash
# Installs the Python package with pip as a user would (Debian's setuptools,
# no build isolation, no package index) into a throwaway folder, then runs
# its tests with pytest against the simulator over TCP and a pty.
#
# Usage: run_pytest.sh PYTHON SOURCE_DIR LIBQUORLIN QUORLIN_SIM
set -euo pipefail
python=$1 source=$2
export QUORLIN_LIBRARY=$3 QUORLIN_SIM=$4
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorlin-python.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A copy, so that the build leaves nothing in the source tree.
cp -r "$source/python" "$work/src"
"$python" -m pip install --quiet --no-build-isolation --no-index --no-deps --no-cache-dir \
  --target "$work/site" "$work/src"
cd "$work"
PYTHONPATH=$work/site PYTHONDONTWRITEBYTECODE=1 "$python" -m pytest -q -p no:cacheprovider \
  "$source/python/tests"
