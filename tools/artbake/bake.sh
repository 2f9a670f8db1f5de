#!/bin/sh
# Draws the game's art into a labelled contact sheet: tools/artbake/bake.sh [BUILD_DIR] [OUT.png]
# Builds the engine library in BUILD_DIR (default: build) if needed, then compiles the sheet
# maker with the art sources against it. Nothing here runs at build time.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/out/art-sheet.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target sb_engine -j8 >/dev/null
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wno-unused-parameter -I"$root" \
  -DSB_SOURCE_ASSETS="\"$root/assets\"" -DSB_VERSION="\"dev\"" \
  $(pkg-config --cflags sdl2 SDL2_ttf stb) \
  "$here/artbake.cpp" "$root"/gameplay/art/*.cpp "$build/libsb_engine.a" \
  $(pkg-config --libs sdl2 SDL2_ttf stb libcurl) -lkissfft-float -lpthread -o "$work/artbake"
mkdir -p "$(dirname "$out")"
"$work/artbake" "$out"
