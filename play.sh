#!/usr/bin/env bash
# Installs what is missing, builds, and starts Slice Blend: in a window when there is a display,
# otherwise a short headless demo that plays itself and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Every option is set, not only the ones that differ from the defaults: the folder is shared with
# test.sh, and CMake's cache would otherwise keep whatever the other script chose.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_TESTS=ON -DSB_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" --target sliceblend
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/sliceblend "$@"
fi
mkdir -p out
echo "No display found: the game plays itself headless for a minute (out/demo.png is its last frame)."
exec build/sliceblend --headless --autoplay --seed 1 --frames 3600 --data-dir out/data \
  --screenshot out/demo.png "$@"
