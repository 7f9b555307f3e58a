#!/usr/bin/env bash
# Runs the dashboard test: installs puppeteer-core from the lockfile (once;
# it brings no browser: the test drives Debian's), then node's test runner
# in a network namespace of its own, where only a loopback exists: the
# simulator, the gateway and the browser meet on 127.0.0.1, and nothing a
# browser tries by itself (a name lookup, a settings service) gets further.
# Arguments: the simulator, the gateway, the quorlin tool, the browser, the
# folder for the pages' screenshots, and the browser's kind (chrome, the
# default, or firefox).
set -euo pipefail
cd "$(dirname "$0")"
# One install at a time: the Chromium and the Firefox runs start together.
exec 9>"${TMPDIR:-/tmp}/quorlin-dashboard-npm.lock"
flock 9
if [[ ! -d node_modules/puppeteer-core ]]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
flock -u 9
exec 9>&-
export QUORLIN_SIM="$1" QUORLIN_GATEWAY="$2" QUORLIN_CLI="$3" QUORLIN_BROWSER="$4"
export QUORLIN_ARTIFACTS="$5" QUORLIN_BROWSER_KIND="${6:-chrome}"
# As root a plain network namespace; otherwise one inside a user namespace.
if unshare --net true 2>/dev/null; then
  isolate=(unshare --net)
elif unshare --map-root-user --net true 2>/dev/null; then
  isolate=(unshare --map-root-user --net)
else
  echo "run.sh: cannot make a network namespace (unshare), so the browser would not be kept to the loopback" >&2
  exit 1
fi
ip=$(command -v ip || echo /usr/sbin/ip)
exec "${isolate[@]}" sh -c "'$ip' link set lo up && exec node --test --test-concurrency=1"
