#!/usr/bin/env bash
# SDL2 is linked by the programs with a window only. The level checker, the layout
# generator, the build's own tools and the test programs load no SDL library (ldd
# lists every library a program loads at start, its own and theirs), but for the
# tests of the SDL backend and of what it draws; the game and the level editor do.
# Usage: sdl_links.sh BUILD_DIR CTEST --sdl PROGRAM... --no-sdl PROGRAM...
set -u
build=$1
ctest=$2
shift 2
# Test programs whose subject is SDL or what it draws: the backend itself (tests/platform),
# the headless screenshot, layouts measured with the real fonts, the built art and fonts read
# as the game reads them.
drawing_tests="test_platform test_platform_window test_screenshot test_scene_shapes test_assets"
bad=0
fail() {
  echo "$*"
  bad=1
}
sdl_of() { ldd "$1" | grep -oE 'libSDL2[A-Za-z_]*-2\.0\.so\.0' | sort -u | tr '\n' ' '; }

want=
for arg in "$@"; do
  case "$arg" in
    --sdl | --no-sdl) want=$arg ;;
    *)
      [ -x "$arg" ] || { fail "$arg is not built"; continue; }
      libs=$(sdl_of "$arg")
      if [ "$want" = --sdl ] && [ -z "$libs" ]; then fail "$arg loads no SDL library"; fi
      if [ "$want" = --no-sdl ] && [ -n "$libs" ]; then fail "$arg loads $libs"; fi
      ;;
  esac
done

# Every test program ctest runs (the first word of each test's command that is a program).
programs=$(cd "$build" && "$ctest" --show-only=json-v1 2>/dev/null |
  python3 -c 'import json, sys
for t in json.load(sys.stdin).get("tests", []):
    c = t.get("command") or []
    if c: print(c[0])' | sort -u)
checked=0
for p in $programs; do
  [ -f "$p" ] && head -c 4 "$p" | grep -q 'ELF' || continue
  name=$(basename "$p")
  case "$name" in test_*) ;; *) continue ;; esac
  checked=$((checked + 1))
  libs=$(sdl_of "$p")
  case " $drawing_tests " in
    *" $name "*) ;;
    *) [ -z "$libs" ] || fail "the test program $name loads $libs" ;;
  esac
done
[ "$checked" -gt 10 ] || fail "found only $checked test programs in $build"
[ $bad -eq 0 ] && echo "ok: $checked test programs and the tools load no SDL library but where they draw"
exit $bad
