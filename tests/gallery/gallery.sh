#!/bin/sh
# Plays the gallery script on a new save at one window size, writing its pictures into OUT.
# Usage: gallery.sh CLOCKHOP SCRIPT WIDTHxHEIGHT OUT
set -eu
clockhop=$1
script=$2
size=$3
out=$4
mkdir -p "$out"
save=$(mktemp -d)
# Lines marked #tall are for a tall screen only (the width under the height).
width=${size%x*}
height=${size#*x}
shown="$save.script"
trap 'rm -rf "$save" "$shown"' EXIT
if [ "$width" -lt "$height" ]; then cp "$script" "$shown"; else sed 's/^.*#tall$/# (a tall screen only)/' "$script" >"$shown"; fi
cd "$out"
"$clockhop" --headless --seed 3 --size "$size" --save "$save" --now 2026-06-01T12:00:00 --script "$shown"
