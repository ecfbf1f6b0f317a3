#!/usr/bin/env bash
# The browser test of the web build, as CTest runs it (test web_smoke).
# Exit 77 (CTest: skipped) with the reason when there is no web build, no chromium or no
# node/npm (on CI: exit 1); installs the test's npm packages from the lockfile (npm ci) when they are
# missing or older than the lockfile. Extra arguments go to smoke.mjs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
web=${RACER_WEB_DIR:-$repo/build/web}
chromium=${RACER_CHROMIUM:-/usr/bin/chromium}

# On CI the web packages are installed and the web build made first (./test): anything
# missing there is a failure, not a skip.
skip() {
  if [[ "${CI:-}" == "true" ]]; then
    echo "web_smoke: FAILED: $* (CI must run the browser test)"
    exit 1
  fi
  echo "web_smoke: SKIPPED: $*"
  exit 77
}

for file in racer.js racer.wasm racer.data index.html; do
  [[ -f "$web/$file" ]] || skip "no web build ($web/$file is missing); build it with: cmake --preset web && cmake --build build/web -j8"
done
[[ -x "$chromium" ]] || skip "no chromium at $chromium; install it with: scripts/install-deps.sh --web"
command -v node >/dev/null || skip "no node; install it with: scripts/install-deps.sh --web"

installed="$here/node_modules/.package-lock.json"
if [[ ! -d "$here/node_modules/playwright-core" || "$here/package-lock.json" -nt "$installed" ]]; then
  command -v npm >/dev/null || skip "no npm to install playwright-core; install it with: scripts/install-deps.sh --web"
  echo "web_smoke: installing the test's npm packages (npm ci)"
  # playwright-core downloads no browser by itself; the variable keeps it that way.
  (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
    skip "npm ci failed in $here (is the npm registry reachable?)"
fi

exec node "$here/smoke.mjs" --web "$web" --chromium "$chromium" --out "$repo/build/web-smoke" "$@"
