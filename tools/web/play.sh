#!/usr/bin/env bash
# Builds the web preset and serves the game's page on this machine: open the address it
# prints (http://127.0.0.1:8080/ unless --port N says otherwise). Ctrl-C stops the server.
#
#   tools/web/play.sh [--port N] [-jN]
set -euo pipefail
cd "$(dirname "$0")/../.."
port=8080
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    -j[0-9]*) jobs=${1#-j}; shift ;;
    *) echo "usage: tools/web/play.sh [--port N] [-jN]" >&2; exit 2 ;;
  esac
done
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs" 2> >(grep -v 'Remember to build the main file' >&2)
exec node tools/web/serve.js --port "$port" build/web/page
