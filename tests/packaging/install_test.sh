#!/bin/sh
# Installs the build into a folder of its own and plays the installed game
# headless: it must find its data beside its own install, and everything a
# desktop needs must be in its place.
# Usage: install_test.sh CMAKE BUILD_DIR VERSION
set -eu
cmake=$1
build=$2
version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix/usr" >/dev/null

fail() { echo "$*"; exit 1; }
for f in bin/clockhop bin/clockhop-levelcheck bin/clockhop-editor share/man/man6/clockhop-levelcheck.6.gz \
         share/man/man6/clockhop-editor.6.gz share/applications/com.clockhop.game.desktop share/metainfo/com.clockhop.game.metainfo.xml \
         share/man/man6/clockhop.6.gz share/icons/hicolor/scalable/apps/com.clockhop.game.svg \
         share/clockhop/data/levels/150.json share/clockhop/data/config/game.json share/clockhop/art/sprites.json share/clockhop/art/atlas.json share/clockhop/art/atlas_0.argb share/clockhop/art/atlas_720.json \
         share/clockhop/fonts/regular.ttf share/clockhop/sound/music.ogg; do
  [ -s "$prefix/usr/$f" ] || fail "the install has no $f"
done
for size in 16 32 48 64 128 256 512; do
  icon=$prefix/usr/share/icons/hicolor/${size}x$size/apps/com.clockhop.game.png
  [ -s "$icon" ] || fail "the install has no ${size}x$size icon"
done
# Nothing of the build folder is left in what was installed.
! grep -rqF "$build" "$prefix/usr/share/applications" "$prefix/usr/share/metainfo" || fail "a file names $build"

# The build folder moved out of reach: the installed game finds its own data.
out=$prefix/out
mkdir "$out"
cat >"$out/play.txt" <<SCRIPT
level 1
autoplay perfect
wait-seconds 20
expect-store levelUnlock 2
screenshot $out/level.png
SCRIPT
cd "$out"
[ "$("$prefix/usr/bin/clockhop" --version)" = "clockhop $version" ] || fail "--version is not clockhop $version"
"$prefix/usr/bin/clockhop" --headless --seed 3 --script "$out/play.txt" || fail "the installed game did not play"
[ -s "$out/level.png" ] || fail "the installed game drew no screenshot"
# The installed tools find the data too, and the game's options for them run them.
"$prefix/usr/bin/clockhop-levelcheck" --levels 1 --seeds 1 --jobs 1 >"$out/check.txt" ||
  fail "the installed level checker did not pass level 1: $(cat "$out/check.txt")"
"$prefix/usr/bin/clockhop" --check-levels --levels 1 --seeds 1 --jobs 1 >"$out/through.txt" ||
  fail "the installed game's --check-levels did not run the checker"
[ "$(head -2 "$out/check.txt")" = "$(head -2 "$out/through.txt")" ] || fail "--check-levels printed another check"
[ "$("$prefix/usr/bin/clockhop-editor" --version)" = "clockhop-editor $version" ] || fail "the editor's --version"

# Without its data beside it, the game says where it looked and stops.
mkdir "$out/bin"
cp "$prefix/usr/bin/clockhop" "$out/bin/"
if "$out/bin/clockhop" --headless --frames 1 2>"$out/err.txt"; then
  [ -d /usr/local/share/clockhop ] || fail "a lone copy of the game started without its data"
else
  grep -q "^clockhop: cannot find the game's data (looked in $out/bin, " "$out/err.txt" || fail "$(cat "$out/err.txt")"
fi
