#!/usr/bin/env bash
# Builds, with Debian's emscripten, the static libraries the web build links: SDL2, SDL2_image
# (stb backend), SDL2_ttf with freetype, SDL2_mixer (bundled stb_vorbis), Box2D, SQLite, and lays
# their headers and archives out under BUILD_DIR/deps/{include,lib} (with nlohmann/json's headers
# and CMake files beside them). The sources are Debian's own, fetched once with `apt-get source`
# into BUILD_DIR/deps/src; each library is built once: a second run finds its stamp and does
# nothing. A library is built again when its recipe below (or one it builds on) changes.
#
#   tools/web/build-deps.sh [-jN] BUILD_DIR
#
# tools/install-deps.sh --web installs what this needs (and the deb-src lines apt-get source reads).
set -euo pipefail

usage() { echo "usage: tools/web/build-deps.sh [-jN] BUILD_DIR" >&2; exit 2; }
jobs=$(nproc)
build_dir=""
for arg in "$@"; do
  case "$arg" in
    -j[0-9]*) jobs=${arg#-j} ;;
    -*) usage ;;
    *) [ -z "$build_dir" ] || usage; build_dir=$arg ;;
  esac
done
[ -n "$build_dir" ] || usage

here=$(cd "$(dirname "$0")" && pwd)
. "$here/env.sh"
for tool in emcc emcmake emar apt-get dpkg-source tclsh cmake make; do
  command -v "$tool" >/dev/null || {
    echo "build-deps: $tool was not found; run tools/install-deps.sh --web" >&2
    exit 2
  }
done

mkdir -p "$build_dir"
deps=$(cd "$build_dir" && pwd)/deps
src=$deps/src
work=$deps/build
stamps=$deps/stamps
mkdir -p "$src" "$work" "$stamps" "$deps/include" "$deps/lib"

# Optimised for size and speed alike; the game's own code picks its flags in its preset.
wasm_cflags="-O2"

log() { printf 'build-deps: %s\n' "$*" >&2; }

# fetch SOURCE_PACKAGE: unpacks Debian's source package once under $src/NAME and prints the
# folder it unpacked into.
fetch() {
  local pkg=$1 dir=$src/$1
  if [ ! -e "$dir/.fetched" ]; then
    log "fetching the source package $pkg"
    rm -rf "$dir"
    mkdir -p "$dir"
    if ! (cd "$dir" && apt-get source -qq "$pkg" >apt-source.log 2>&1); then
      cat "$dir/apt-source.log" >&2
      echo "build-deps: apt-get source $pkg failed; tools/install-deps.sh --web adds the deb-src lines it needs" >&2
      exit 1
    fi
    touch "$dir/.fetched"
  fi
  local tree
  tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name "$pkg-*" | head -n 1)
  [ -n "$tree" ] || { echo "build-deps: no unpacked tree for $pkg in $dir" >&2; exit 1; }
  printf '%s\n' "$tree"
}

# cmake_build NAME TREE [CMAKE OPTIONS...]: configures, builds and installs TREE into $deps.
cmake_build() {
  local name=$1 tree=$2
  shift 2
  rm -rf "${work:?}/$name"
  emcmake cmake -S "$tree" -B "$work/$name" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$wasm_cflags" -DCMAKE_CXX_FLAGS_RELEASE="$wasm_cflags" \
    -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -n 40 "$work/$name.configure.log" >&2; exit 1; }
  cmake --build "$work/$name" -j"$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -n 40 "$work/$name.build.log" >&2; exit 1; }
  cmake --install "$work/$name" >"$work/$name.install.log" 2>&1 ||
    { tail -n 40 "$work/$name.install.log" >&2; exit 1; }
}

build_sdl2() {
  local tree
  tree=$(fetch libsdl2)
  cmake_build sdl2 "$tree" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_freetype() {
  local tree
  tree=$(fetch freetype)
  cmake_build freetype "$tree" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_image() {
  local tree
  tree=$(fetch libsdl2-image)
  # Only PNG is read (stb_image) and written (miniz, bundled); nothing else is linked.
  cmake_build sdl2_image "$tree" -DSDL2_DIR="$deps/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

build_sdl2_ttf() {
  local tree
  tree=$(fetch libsdl2-ttf)
  cmake_build sdl2_ttf "$tree" -DSDL2_DIR="$deps/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_INCLUDE_DIRS="$deps/include/freetype2" -DFREETYPE_LIBRARY="$deps/lib/libfreetype.a"
}

build_sdl2_mixer() {
  local tree
  tree=$(fetch libsdl2-mixer)
  # Ogg Vorbis through the bundled stb_vorbis and WAVE; no other decoder is linked.
  cmake_build sdl2_mixer "$tree" -DSDL2_DIR="$deps/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}

build_box2d() {
  local tree
  tree=$(fetch box2d)
  cmake_build box2d "$tree" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

build_sqlite() {
  local tree
  tree=$(fetch sqlite3)
  # The one-file amalgamation is generated natively (its generator is a tclsh script), then
  # compiled for wasm without threads or loadable extensions.
  rm -rf "${work:?}/sqlite"
  mkdir -p "$work/sqlite"
  (
    cd "$work/sqlite"
    "$tree/configure" --disable-tcl >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
    make -j"$jobs" sqlite3.c >amalgamation.log 2>&1 || { tail -n 40 amalgamation.log >&2; exit 1; }
    emcc $wasm_cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o
    rm -f libsqlite3.a
    emar rcs libsqlite3.a sqlite3.o
  )
  install -m 644 "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$deps/include/"
  install -m 644 "$work/sqlite/libsqlite3.a" "$deps/lib/"
}

build_json() {
  local tree
  tree=$(fetch nlohmann-json3)
  # Headers only: installed with their CMake package files, nothing is compiled.
  cmake_build json "$tree" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON
}

# The order matters: each library builds on the ones before it. A stamp records the recipe the
# library was built with, the recipes of what it builds on included.
libraries=(sdl2 freetype sdl2_image sdl2_ttf sdl2_mixer box2d sqlite json)
declare -A builds_on=([sdl2_image]=sdl2 [sdl2_ttf]="sdl2 freetype" [sdl2_mixer]=sdl2)
recipe() {
  local name=$1 dep
  {
    declare -f cmake_build fetch
    printf '%s\n' "$wasm_cflags"
    declare -f "build_$name"
    for dep in ${builds_on[$name]:-}; do recipe "$dep"; done
  } | sha1sum | cut -d' ' -f1
}

start=$(date +%s)
built=0
for name in "${libraries[@]}"; do
  want=$(recipe "$name")
  if [ -e "$stamps/$name" ] && [ "$(cat "$stamps/$name")" = "$want" ]; then
    continue
  fi
  log "building $name (-j$jobs)"
  t0=$(date +%s)
  "build_$name"
  printf '%s\n' "$want" >"$stamps/$name"
  log "built $name in $(($(date +%s) - t0)) s"
  built=$((built + 1))
done
if [ "$built" -gt 0 ]; then
  log "built $built libraries in $(($(date +%s) - start)) s into $deps"
fi
