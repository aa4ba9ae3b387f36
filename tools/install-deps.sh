#!/usr/bin/env bash
# Installs the Debian 12 packages that Clockhop needs to build, run and test.
# Runs apt-get directly as root, through sudo otherwise. Safe to run again.
#   tools/install-deps.sh           what the game needs to build and play
#   tools/install-deps.sh --test    and what the test suite needs
#   tools/install-deps.sh --web     and what the web build needs (the options combine)
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev
  librsvg2-bin fonts-comfortaa sox
  # soundgen encodes the music loop as Ogg Vorbis with libvorbisenc; the tests decode it with
  # libvorbisfile, the decoder SDL_mixer plays it with.
  libvorbis-dev libogg-dev
  # tools/atlaspack reads the drawn sprite pictures with libpng when it packs the atlas pages.
  libpng-dev
  # --- clockhop-server: HTTP, device-secret hashes, PostgreSQL's client library ---
  libcpp-httplib-dev libssl-dev libpq-dev
  # --- end clockhop-server ---
  # the game's online service reaches clockhop-server through libcurl (not in the web build)
  libcurl4-openssl-dev
)
test_mode=no
web_mode=no
for arg in "$@"; do
  case "$arg" in
    --test) test_mode=yes ;;
    --web) web_mode=yes ;;
  esac
done
if [ "$test_mode" = yes ]; then
  packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy xvfb xauth
    # the checks of the desktop entry and the AppStream metainfo
    desktop-file-utils appstream
    # clockhop-server's tests start a PostgreSQL cluster of their own
    postgresql)
fi
# --- web build (tools/web/README.md says how the pieces fit) ---
# Debian's emscripten (3.1.6, its own clang, lld and binaryen) compiles the game to wasm; its
# optimizer needs Debian's acorn on NODE_PATH (tools/web/env.sh sets it). node runs the wasm
# build headless; Debian's chromium plays it in a page. The SDL2 family, Box2D, freetype and
# SQLite are built for wasm from Debian's source packages (tools/web/build-deps.sh), which
# `apt-get source` fetches and dpkg-source unpacks; SQLite's one-file amalgamation is made
# natively with its own tclsh script.
if [ "$web_mode" = yes ]; then
  packages+=(emscripten node-acorn nodejs chromium
    # the art pages go to the page as lossless WebP pictures (cwebp, tools/web/webp_pages.py)
    webp
    dpkg-dev xz-utils bzip2 patch tcl make)
fi
# --- end web build ---
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
need_update=no
# --- web build: source lines for Debian's archive ---
# `apt-get source` needs deb-src entries. When none is configured, one is added beside each
# Debian archive entry, in files of Clockhop's own (deb822 stanzas in a .sources file, one-line
# entries in a .list file, each with its own options kept); a second run finds them and adds
# nothing.
if [ "$web_mode" = yes ]; then
  has_deb_src() {
    grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
      grep -Eqs '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
  }
  if ! has_deb_src; then
    header="# Source lines for apt-get source, added by Clockhop's tools/install-deps.sh --web"
    stanzas=""
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      stanza=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
                      /Types:[^\n]*deb/ && /URIs:[^\n]*\/debian(-security)?\/?([ \n]|$)/ && !/Enabled: *no/ {
                        gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
      if [ -n "$stanza" ]; then stanzas+="$stanza"$'\n\n'; fi
    done
    lines=""
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -e "$f" ] || continue
      line=$(awk '$1 == "deb" && / [^ ]*\/debian(-security)?\/? / { sub(/^deb/, "deb-src"); print }' "$f")
      if [ -n "$line" ]; then lines+="$line"$'\n'; fi
    done
    if [ -z "$stanzas" ] && [ -z "$lines" ]; then
      echo "install-deps: no entry for Debian's archive in /etc/apt; add its deb-src lines by hand" >&2
      exit 1
    fi
    if [ -n "$stanzas" ]; then
      printf '%s\n%s' "$header" "$stanzas" | "${as_root[@]}" tee /etc/apt/sources.list.d/clockhop-deb-src.sources >/dev/null
    fi
    if [ -n "$lines" ]; then
      printf '%s\n%s' "$header" "$lines" | "${as_root[@]}" tee /etc/apt/sources.list.d/clockhop-deb-src.list >/dev/null
    fi
    need_update=yes
  fi
fi
# --- end web build ---
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ "$need_update" = no ]; then
  exit 0
fi
"${as_root[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
