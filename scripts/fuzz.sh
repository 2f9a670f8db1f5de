#!/usr/bin/env bash
# Fuzzes the save file's reader: builds fuzz/nrbf_fuzz.cpp with clang (libFuzzer, ASan, UBSan)
# straight from the sources it needs, seeds it with real save files and runs it for a bounded
# time (seconds, default 60). Exits non-zero when the fuzzer finds a crash; the input that
# crashed is left in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev

seconds="${1:-60}"
out="${SB_FUZZ_DIR:-build-fuzz}"
mkdir -p "$out/corpus"
cp tests/data/nrbf/*.gd tests/data/nrbf/*.bin "$out/corpus/"

cxx=(clang++)
command -v ccache >/dev/null && cxx=(ccache clang++)
"${cxx[@]}" -std=c++20 -O1 -g -I. \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  fuzz/nrbf_fuzz.cpp engine/io/nrbf.cpp data/storage/game_data_nrbf.cpp data/records.cpp \
  data/util/date_time_converter.cpp engine/platform/clock.cpp engine/platform/random.cpp engine/core/log.cpp \
  -o "$out/nrbf_fuzz"

"$out/nrbf_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" "$out/corpus"
