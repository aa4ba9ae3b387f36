#!/bin/sh
# Draws the screenshots the AppStream metainfo names, headless at 1920x1080:
# the home screen, and a late level as it plays.
# Usage: packaging/make_screenshots.sh CLOCKHOP [OUT_DIR]
set -eu
clockhop=$1
out=${2:-$(dirname "$0")/screenshots}
mkdir -p "$out"
script=$(mktemp)
trap 'rm -f "$script"' EXIT
printf 'wait 30\nclick quoteClose\nwait 90\nscreenshot %s\n' "$out/home.png" >"$script"
"$clockhop" --headless --seed 7 --script "$script"
printf 'level 150\nautoplay perfect\nwait-seconds 6\nscreenshot %s\n' "$out/level.png" >"$script"
"$clockhop" --headless --seed 7 --script "$script"
