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
trap 'rm -rf "$save"' EXIT
cd "$out"
"$clockhop" --headless --seed 3 --size "$size" --save "$save" --now 2026-06-01T12:00:00 --script "$script"
