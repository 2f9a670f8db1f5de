#!/usr/bin/env bash
# Fuzzes the MIDI reader: builds fuzz/midi_fuzz.cpp with clang (libFuzzer, ASan, UBSan) straight
# from the sources it needs, seeds it with the test songs and runs it for a bounded time (seconds,
# default 60). A single allocation above 8 MiB is a finding: inputs are at most 64 KiB, and the
# reader allocates in proportion to the bytes it has. Exits non-zero when the fuzzer finds a
# crash; the input that crashed is left in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev

seconds="${1:-60}"
out="${SB_FUZZ_DIR:-build-fuzz}"
mkdir -p "$out/midi-corpus"
cp tests/data/midi/*.mid "$out/midi-corpus/"

clang++ -std=c++20 -O1 -g -I. \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  fuzz/midi_fuzz.cpp charts/midi/messages.cpp charts/midi/stream_extensions.cpp charts/midi/midi_file.cpp \
  charts/midi/midi_file_reader.cpp charts/midi/midi_file_writer.cpp engine/core/log.cpp \
  -o "$out/midi_fuzz"

"$out/midi_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=8 \
  -artifact_prefix="$out/midi-" "$out/midi-corpus"
