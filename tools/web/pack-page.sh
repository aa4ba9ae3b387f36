#!/usr/bin/env bash
# Lays out the game's browser page in PAGE_DIR beside the program the web build linked there
# (clockhop.js, clockhop.wasm): the data packages, the page, its manifest and icons, and the
# service worker with the list of every file the game needs.
#
#   tools/web/pack-page.sh RUNTIME_DIR PAGE_DIR
#
# RUNTIME_DIR is the build's folder of data/, art/, sound/ and fonts/. The page holds:
#   core.data, core.js  data/, sound/, fonts/ and art/sprites.json, packed with emscripten's
#                       file packager (the .js unpacks the .data under /clockhop)
#   art-full/, art-small/
#                       the two art sets, each its atlas.json and its pages as lossless WebP
#                       pictures (tools/web/webp_pages.py): no raw pixels go over the network.
#                       The page fetches only the set its screen needs and decodes its pages
#                       back to the packed bytes (start.js); the two-thirds set goes under the
#                       full set's name, so the game draws it wherever it runs.
# and beside every file that compresses, its brotli and gzip copies (FILE.br, FILE.gz) for
# the server to send (tools/web/precompress.js).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: tools/web/pack-page.sh RUNTIME_DIR PAGE_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
rt=$(cd "$1" && pwd)
page=$(mkdir -p "$2" && cd "$2" && pwd)
. "$here/env.sh"
packager=(python3 /usr/share/emscripten/tools/file_packager.py)

# A file that came out as it was is left untouched, so that its compressed copies stay fresh.
keep_or_move() {  # keep_or_move NEW FILE
  if cmp -s "$1" "$2"; then rm -f "$1"; else mv "$1" "$2"; fi
}

pack() {  # pack NAME SRC@DST...
  local name=$1
  shift
  "${packager[@]}" "$page/$name.data.tmp" --preload "$@" --js-output="$page/$name.js.tmp" --no-node >/dev/null
  # The unpacker names its package; it is renamed with it.
  sed -i "s|$name\.data\.tmp|$name.data|g" "$page/$name.js.tmp"
  keep_or_move "$page/$name.data.tmp" "$page/$name.data"
  keep_or_move "$page/$name.js.tmp" "$page/$name.js"
}

pack core "$rt/data@/clockhop/data" "$rt/sound@/clockhop/sound" "$rt/fonts@/clockhop/fonts" \
  "$rt/art/sprites.json@/clockhop/art/sprites.json"
python3 "$here/webp_pages.py" "$rt/art/atlas.json" "$page/art-full"
python3 "$here/webp_pages.py" "$rt/art/atlas_720.json" "$page/art-small"
# Packages of raw pixels an older build left here.
rm -f "$page"/art-full.{js,data}* "$page"/art-small.{js,data}*

for f in index.html start.js manifest.webmanifest; do
  cp "$here/page/$f" "$page/$f.tmp"
  keep_or_move "$page/$f.tmp" "$page/$f"
done
svg=$here/../../packaging/com.clockhop.game.svg
for size in 192 512; do
  if [ ! -e "$page/icon-$size.png" ] || [ "$svg" -nt "$page/icon-$size.png" ]; then
    rsvg-convert --width $size --height $size --output "$page/icon-$size.png" "$svg"
  fi
done

# The service worker keeps every file but the art sets when it is installed, and the art set
# a page used when the page names it. The version is a digest of them all.
core=(./ index.html start.js manifest.webmanifest icon-192.png icon-512.png clockhop.js clockhop.wasm core.js core.data)
art_list() {  # art_list SET: the set's files, as the worker's list
  local files=("$1/atlas.json")
  for f in "$page/$1"/*.webp; do files+=("$1/$(basename "$f")"); done
  printf '"%s", ' "${files[@]}"
}
quoted() { local s; s=$(printf '"%s", ' "$@"); echo "[${s%, }]"; }
full=$(art_list art-full)
small=$(art_list art-small)
art="{\"art-full\": [${full%, }], \"art-small\": [${small%, }]}"
version=$(cd "$page" && cat index.html start.js manifest.webmanifest clockhop.js clockhop.wasm core.data \
  art-full/atlas.json art-full/*.webp art-small/atlas.json art-small/*.webp "$here/page/sw.js.in" | sha256sum | cut -c1-16)
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$(quoted "${core[@]}")|" -e "s|@ART@|$art|" "$here/page/sw.js.in" >"$page/sw.js.tmp"
keep_or_move "$page/sw.js.tmp" "$page/sw.js"

node "$here/precompress.js" "$page"/{index.html,start.js,sw.js,manifest.webmanifest,clockhop.js,clockhop.wasm,core.js,core.data} \
  "$page"/art-{full,small}/atlas.json
echo "pack-page: $page (version $version)"
