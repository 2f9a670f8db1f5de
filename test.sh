#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. SB_SANITIZE=1 builds the suite with
# AddressSanitizer and UndefinedBehaviorSanitizer in its own folder. A run that finds no tests
# fails: a green result must mean the tests ran.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh mono-mcs mono-runtime midicsv
if [ "${SB_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DSB_SANITIZE=ON -DSB_TESTS=ON -DSB_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  dir=build
  # The same options as play.sh, which shares the folder.
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_TESTS=ON -DSB_BENCH=ON)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$(nproc)"
