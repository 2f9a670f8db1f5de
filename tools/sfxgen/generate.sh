#!/bin/sh
# Rebuilds the game's music and sound effects: compiles the synthesizer, renders WAV files into a
# scratch folder and compresses them to the OGG Vorbis files under assets/resources.
# Needs g++ and oggenc (Debian: apt-get install vorbis-tools). The game only loads the committed
# output; nothing here runs at build time. A fixed stream serial keeps reruns byte-identical.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v oggenc >/dev/null || { echo "oggenc not found: apt-get install vorbis-tools" >&2; exit 1; }
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/sfxgen" "$here/sfxgen.cpp"
"$work/sfxgen" "$work/wav"

# The music is long, so it gets a lower quality; effects are short and keep more detail.
mkdir -p "$root/assets/resources/Musics" "$root/assets/resources/Sounds"
oggenc -Q -s 1 -q 1 -o "$root/assets/resources/Musics/Default.ogg" "$work/wav/Musics/Default.wav"
for f in "$work"/wav/Sounds/*.wav; do
  oggenc -Q -s 1 -q 3 -o "$root/assets/resources/Sounds/$(basename "$f" .wav).ogg" "$f"
done
du -ch "$root/assets/resources/Musics" "$root/assets/resources/Sounds" | tail -1
