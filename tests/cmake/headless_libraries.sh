#!/usr/bin/env bash
# A headless run opens no SDL2 library; a screenshot or a window opens what it
# needs on the first call and works as before. $1: the clockhop executable.
set -u
exe=$1
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
fail() {
  echo "$*"
  exit 1
}

if readelf -d "$exe" | grep -E 'NEEDED.*SDL2'; then fail "the executable still needs SDL2 at launch"; fi

opened() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -oE 'file=libSDL2[A-Za-z_]*-2\.0\.so\.0' | sort -u | tr '\n' ' '; }

libs=$(opened "$exe" --save "$save/a" --headless --frames 1)
[ -z "$libs" ] || fail "a headless run opened $libs"

libs=$(opened "$exe" --save "$save/b" --headless --frames 2 --screenshot "$save/shot.png")
[ -s "$save/shot.png" ] || fail "the headless screenshot was not written"
case "$libs" in *libSDL2-2.0.so.0*) ;; *) fail "the screenshot did not open SDL2 (opened: $libs)" ;; esac

"$exe" --save "$save/c" --frames 2 >/dev/null || fail "the window run failed"
echo "ok: headless opened nothing, the screenshot opened $libs"
