#!/usr/bin/env bash
# Runs the dashboard test: installs puppeteer-core from the lockfile (once;
# it brings no browser: the test drives Debian's chromium), then node's test
# runner. Arguments: the simulator, the gateway, the quorlin tool, the
# browser, the folder for the pages' screenshots, and the browser's kind
# (chrome, the default, or firefox).
set -euo pipefail
cd "$(dirname "$0")"
if [[ ! -d node_modules/puppeteer-core ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
export QUORLIN_SIM="$1" QUORLIN_GATEWAY="$2" QUORLIN_CLI="$3" QUORLIN_BROWSER="$4"
export QUORLIN_ARTIFACTS="$5" QUORLIN_BROWSER_KIND="${6:-chrome}"
exec node --test --test-concurrency=1
