#!/bin/sh
# The level editor run through the game's --edit-level, in a window on a virtual display:
# it opens the level, says its keys, and ends cleanly when asked to quit (SIGTERM, which
# SDL turns into the window's quit).
# Usage: editor_in_window.sh XVFB_RUN CLOCKHOP
set -eu
xvfb=$1
clockhop=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "$*"
  cat "$dir/out.txt" 2>/dev/null
  exit 1
}
"$xvfb" -a -s "-screen 0 1280x800x24" \
  sh -c "timeout --preserve-status 10 '$clockhop' --edit-level 3 --data '$dir' >'$dir/out.txt'" ||
  fail "the editor did not end cleanly"
grep -q "^Level 3: drag to move" "$dir/out.txt" || fail "the editor did not open level 3"
