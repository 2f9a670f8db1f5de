#pragma once
// The big song of the MIDI benchmarks: 16 tracks of 20,000 notes each and a tempo track of 64
// tempo changes (about 2.6 MB), as the library's writer makes it.
#include <cstdint>
#include <string>
#include <vector>

#include "charts/midi/midi_file_writer.hpp"

namespace bench {

inline std::vector<uint8_t> bigSong() {
  constexpr int kTracks = 16, kNotes = 20000, kTempos = 64;
  constexpr uint32_t kStep = 60;  // ticks from one note to the next; notes are 30 long
  using namespace MidiCS;
  using namespace MidiCS::Events;
  std::vector<MidiTrack> tracks;
  std::vector<MidiMessage> tempo = {TrackName(0, "Tempo"), TimeSignature(0, 4, 2, 24, 8)};
  const uint32_t length = kNotes * kStep;
  for (int i = 0; i < kTempos; ++i) tempo.push_back(TempoEvent(i ? length / kTempos : 0, 400000 + 5000 * static_cast<uint32_t>(i)));
  tempo.push_back(EndOfTrackEvent(length / kTempos));
  tracks.emplace_back(std::move(tempo), 0, "Tempo");
  for (int t = 0; t < kTracks; ++t) {
    std::vector<MidiMessage> m = {TrackName(0, "Part " + std::to_string(t))};
    auto channel = static_cast<uint8_t>(t % 16);
    for (int n = 0; n < kNotes; ++n) {
      auto key = static_cast<uint8_t>(40 + (n * 7 + t) % 48);
      m.push_back(NoteOnEvent(n ? kStep / 2 : 0, channel, key, 100));
      m.push_back(NoteOffEvent(kStep / 2, channel, key, 64));
    }
    m.push_back(EndOfTrackEvent(0));
    tracks.emplace_back(std::move(m), 0, "");
  }
  MidiFile f(MidiFormat::MultiTrack, std::move(tracks), 480);
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out);
  return out.Take();
}

}  // namespace bench
