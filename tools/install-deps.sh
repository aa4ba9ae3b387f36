#!/usr/bin/env bash
# Installs the Debian 12 packages that Clockhop needs to build, run and test.
# Runs apt-get directly as root, through sudo otherwise. Safe to run again.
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
)
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy xvfb xauth
    # the checks of the desktop entry and the AppStream metainfo
    desktop-file-utils appstream)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
