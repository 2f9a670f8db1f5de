#pragma once
// Helpers for the chart tests: tracks and songs with note onsets at given seconds.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "charts/midi/midi_file_writer.hpp"
#include "charts/midi_helper.hpp"

namespace chart_test {

// A track whose note-ons carry the given times, as the tempo map leaves them.
inline MidiCS::MidiTrack timedTrack(const std::vector<float>& times, uint8_t velocity = 100) {
  std::vector<MidiCS::MidiMessage> m;
  for (float t : times) {
    MidiCS::Events::NoteOnEvent on(0, 0, 60, velocity);
    on.atTime = t;
    m.push_back(on);
  }
  return MidiCS::MidiTrack(std::move(m), 0, "");
}

// A format-1 song at 120 BPM (division 480: 960 ticks a second) with a tempo track and one track of
// notes starting at the given seconds, each an eighth long.
inline std::vector<uint8_t> songAt(const std::vector<double>& seconds) {
  using namespace MidiCS;
  using namespace MidiCS::Events;
  std::vector<MidiMessage> tempo = {TempoEvent(0, 500000), EndOfTrackEvent(0)};
  // (tick, is note-on, key): note-offs first at a shared tick; notes at one time get their own keys.
  std::vector<std::tuple<int64_t, bool, uint8_t>> events;
  for (size_t i = 0; i < seconds.size(); ++i) {
    auto tick = static_cast<int64_t>(std::llround(seconds[i] * 960));
    auto key = static_cast<uint8_t>(40 + i % 60);
    events.emplace_back(tick, true, key);
    events.emplace_back(tick + 60, false, key);
  }
  std::stable_sort(events.begin(), events.end());
  std::vector<MidiMessage> notes;
  int64_t now = 0;
  for (auto [tick, on, key] : events) {
    auto delta = static_cast<uint32_t>(tick - now);
    if (on) notes.push_back(NoteOnEvent(delta, 0, key, 100));
    else notes.push_back(NoteOffEvent(delta, 0, key, 0));
    now = tick;
  }
  notes.push_back(EndOfTrackEvent(0));
  MidiFile f(MidiFormat::MultiTrack, {MidiTrack(tempo, 0, ""), MidiTrack(notes, 0, "")}, 480);
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out);
  return out.Take();
}

// The onsets of the worked example: 17 note-ons at 16 distinct times.
inline const std::vector<float> kExample = {0.5f, 3.0f, 3.0f, 3.1f, 3.25f, 3.5f, 3.75f, 4.0f, 4.5f,
                                            5.0f, 5.5f, 6.5f, 7.5f, 7.75f, 8.0f, 8.25f, 9.25f};

}  // namespace chart_test
