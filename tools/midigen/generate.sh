#!/bin/sh
# Rebuilds the MIDI test files under tests/data/midi and the stage songs under
# assets/resources/tracks: compiles the generator and runs it.
# Needs only g++; nothing here runs at build time, the tests and the chart tool read the committed files.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/midigen" "$here/midigen.cpp"
"$work/midigen" tests "$root/tests/data/midi"
"$work/midigen" stages "$root/assets/resources/tracks"
