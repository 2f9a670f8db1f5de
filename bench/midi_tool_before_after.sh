#!/bin/sh
# The MIDI tool's process benchmarks, this checkout's build beside an older commit's:
#   bench/midi_tool_before_after.sh REV
# builds sliceblend-midi at REV in a scratch folder (ccache makes that quick), then runs
# BM_MidiTool* of build/bench/sb_bench with SB_MIDI_TOOL_BEFORE set to it. Each row shows this
# build's time, before_ms (REV's median) and ratio (this build over REV's, pair by pair).
# c2cc034 is the last commit whose tool loaded the engine's libraries for every verb.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 REV" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git -C "$root" archive "$1" | tar -x -C "$work/src"
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_TESTS=OFF -DSB_BENCH=OFF >/dev/null
cmake --build "$work/build" -j4 --target sliceblend-midi >/dev/null
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSB_SANITIZE=OFF -DSB_TESTS=ON -DSB_BENCH=ON >/dev/null
cmake --build "$root/build" -j4 --target sb_bench >/dev/null
SB_MIDI_TOOL_BEFORE="$work/build/sliceblend-midi" "$root/build/bench/sb_bench" --benchmark_filter='BM_MidiTool'
