#!/usr/bin/env bash
# Builds everything and runs `quorlin demo`, which starts quorlin-sim beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
QUORLIN_WINDOWS=0 scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
build/bin/quorlin demo
