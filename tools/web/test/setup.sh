#!/usr/bin/env bash
# Installs the browser test's puppeteer-core (package.json and its lock file here) into
# DIR/node_modules, once: again only when the lock file changes. No browser is downloaded;
# the test drives Debian's chromium.
#
#   tools/web/test/setup.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/web/test/setup.sh DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
dir=$(cd "$1" && pwd)
if [ -d "$dir/node_modules/puppeteer-core" ] && cmp -s "$here/package-lock.json" "$dir/package-lock.json"; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dir/"
(cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
