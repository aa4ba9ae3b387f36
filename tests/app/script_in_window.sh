#!/bin/sh
# A scenario script played in a window on a virtual display: the level starts,
# the perfect player plays it, and the window's frame is written as a PNG.
# Usage: script_in_window.sh XVFB_RUN CLOCKHOP
set -eu
xvfb=$1
clockhop=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/watch.txt" <<SCRIPT
level 1
autoplay perfect
wait-seconds 1
expect-dump /level 1
expect-dump /playing true
screenshot $dir/window.png
SCRIPT
"$xvfb" -a -s "-screen 0 1280x800x24" "$clockhop" --seed 3 --script "$dir/watch.txt"
# A PNG: its signature, and more than a blank frame's few bytes.
[ "$(head -c 4 "$dir/window.png" | tail -c 3)" = "PNG" ] || { echo "window.png is not a PNG"; exit 1; }
[ "$(wc -c <"$dir/window.png")" -gt 20000 ] || { echo "window.png is nearly empty"; exit 1; }
