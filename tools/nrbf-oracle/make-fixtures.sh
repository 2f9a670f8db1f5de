#!/usr/bin/env bash
# Rebuilds the streams under tests/data/nrbf/ with Mono's binary formatter. The tests compare them
# with what Mono writes at test time, so run this only when the oracle's graphs change.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../tests/data/nrbf"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mcs -nologo -warn:0 -out:"$tmp/Assembly-CSharp.exe" "$here/Records.cs" "$here/Program.cs"
run() { mono "$tmp/Assembly-CSharp.exe" "$@"; }
run full "$out/mono_full.gd" "$out/mono_full.txt"
run full "$out/mono_full_distinct.gd" "$tmp/distinct.txt" distinct
run new "$out/mono_new.gd" "$out/mono_new.txt"
run other "$out/mono_other.gd"
run mixed "$out/mono_mixed.bin" "$out/mono_mixed.txt"
