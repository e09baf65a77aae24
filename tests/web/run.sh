#!/bin/sh
# The browser test from a bare Debian machine: installs chromium and playwright-core if they
# are missing, builds the browser build (./demonsky.sh web) and plays it headless.
#   sh tests/web/run.sh [web-test.mjs flags]
# Ends with "N passed, N failed"; exits non-zero when a check fails.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=""
for p in chromium nodejs npm; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# A node from elsewhere (with its own npm) will do.
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 &&
    missing=$(echo "$missing" | sed 's/ nodejs//; s/ npm//')
if [ -n "$missing" ]; then
    echo "Installing missing Debian packages:$missing"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $missing
fi
"$ROOT/demonsky.sh" web
[ -d "$ROOT/tests/web/node_modules/playwright-core" ] || (cd "$ROOT/tests/web" && npm ci --no-audit --no-fund)
exec node "$ROOT/tests/web/web-test.mjs" "$@"
