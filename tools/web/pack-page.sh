#!/usr/bin/env bash
# Lays out the game's browser page in PAGE_DIR beside the program the web build linked there
# (clockhop.js, clockhop.wasm): the data packages, the page, its manifest and icons, and the
# service worker with the list of every file the game needs.
#
#   tools/web/pack-page.sh RUNTIME_DIR PAGE_DIR
#
# RUNTIME_DIR is the build's folder of data/, art/, sound/ and fonts/. Three packages are made
# with emscripten's file packager, each a .data file and the .js that unpacks it under /clockhop:
#   core      data/, sound/, fonts/ and art/sprites.json
#   art-full  the full art set (art/atlas.json and its pages)
#   art-small the two-thirds art set, under the full set's name (the game then draws it
#             wherever it runs); a page fetches only the one its screen needs.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: tools/web/pack-page.sh RUNTIME_DIR PAGE_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
rt=$(cd "$1" && pwd)
page=$(mkdir -p "$2" && cd "$2" && pwd)
. "$here/env.sh"
packager=(python3 /usr/share/emscripten/tools/file_packager.py)

pack() {  # pack NAME SRC@DST...
  local name=$1
  shift
  "${packager[@]}" "$page/$name.data" --preload "$@" --js-output="$page/$name.js.tmp" --no-node >/dev/null
  mv "$page/$name.js.tmp" "$page/$name.js"
}

pack core "$rt/data@/clockhop/data" "$rt/sound@/clockhop/sound" "$rt/fonts@/clockhop/fonts" \
  "$rt/art/sprites.json@/clockhop/art/sprites.json"
full=("$rt/art/atlas.json@/clockhop/art/atlas.json")
for f in "$rt"/art/atlas_[0-9]*.argb; do full+=("$f@/clockhop/art/$(basename "$f")"); done
pack art-full "${full[@]}"
small=("$rt/art/atlas_720.json@/clockhop/art/atlas.json")
for f in "$rt"/art/atlas_720_*.argb; do small+=("$f@/clockhop/art/$(basename "$f")"); done
pack art-small "${small[@]}"

cp "$here/page/index.html" "$here/page/start.js" "$here/page/manifest.webmanifest" "$page/"
svg=$here/../../packaging/com.clockhop.game.svg
for size in 192 512; do
  if [ ! -e "$page/icon-$size.png" ] || [ "$svg" -nt "$page/icon-$size.png" ]; then
    rsvg-convert --width $size --height $size --output "$page/icon-$size.png" "$svg"
  fi
done

# Every file but the art sets is fetched when the worker is installed; the art set a page
# used is added by the page. The version is a digest of them all.
core=(./ index.html start.js manifest.webmanifest icon-192.png icon-512.png clockhop.js clockhop.wasm core.js core.data
  art-full.js art-small.js)
version=$(cd "$page" && cat index.html start.js manifest.webmanifest clockhop.js clockhop.wasm core.data art-full.data \
  art-small.data "$here/page/sw.js.in" | sha256sum | cut -c1-16)
list=$(printf '"%s", ' "${core[@]}")
list="[${list%, }]"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$here/page/sw.js.in" >"$page/sw.js"
echo "pack-page: $page (version $version)"
