#!/usr/bin/env bash
# Builds everything, Quorlin.dll and the fuzz target included, and runs
# every test: the DLL's under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-win
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLIN_WINDOWS_BUILD_DIR="$PWD/build-win" >/dev/null
cmake --build build
# The fuzz target, built with clang under ASan and UBSan, for a fixed run.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORLIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz
ctest --test-dir build-fuzz --output-on-failure
ctest --test-dir build --output-on-failure -j "$(nproc)"
