#!/usr/bin/env bash
# Builds everything, Quorlin.dll included, and runs every test; the DLL's
# run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-win
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLIN_WINDOWS_BUILD_DIR="$PWD/build-win" >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
