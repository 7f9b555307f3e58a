#!/usr/bin/env bash
# Runs the LLRP client test: installs llrpjs from the lockfile (once), then
# node's test runner. Arguments: the simulator, the gateway, the scenario,
# and tshark (empty to skip the capture check).
set -euo pipefail
cd "$(dirname "$0")"
if [[ ! -d node_modules/llrpjs ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
export QUORLIN_SIM="$1" QUORLIN_GATEWAY="$2" QUORLIN_SCENARIO="$3" QUORLIN_TSHARK="${4:-}"
exec node --test
