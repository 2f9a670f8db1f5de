#pragma once
// A parsed Standard MIDI File: its tracks, division, tempo and time-signature map, and the times
// of the notes of its busiest track.
//
// Notes are timed from their absolute tick through every tempo change of track 0, so a long tempo
// track and format-0 songs time correctly; a note-on of velocity 0 ends a note as a note-off does.
#include <cstdint>
#include <string>
#include <vector>

#include "charts/midi/messages.hpp"

namespace MidiCS {

// One entry of the tempo and time-signature map.
class TimeSigTempoEvent {
 public:
  double Time = 0;  // seconds from the start, on track 0's timeline
  int64_t Tick = 0;
  double BPM = 0;
  bool NewTimeSig = false;
  bool NewTempo = false;
  uint8_t Numerator = 0;
  uint8_t Denominator = 0;  // the real denominator (4 for quarter notes), not the file's exponent

  TimeSigTempoEvent() = default;
  TimeSigTempoEvent(double time, double bpm, bool newTimeSig, bool newTempo, uint8_t num, uint8_t denom, int64_t ticks)
      : Time(time), Tick(ticks), BPM(bpm), NewTimeSig(newTimeSig), NewTempo(newTempo), Numerator(num), Denominator(denom) {}
  bool operator==(const TimeSigTempoEvent&) const = default;
};

// The note-ons of a track with a velocity above 0.
size_t soundingNoteOnsOf(const MidiTrack& track);

class MidiFile {
 public:
  // Builds the map and times the notes. An empty track list raises ArgumentException; a division
  // of 0 raises InvalidDataException.
  MidiFile(MidiFormat format, std::vector<MidiTrack> tracks, uint16_t ticksPerqn);

  MidiFormat Format() const { return format_; }
  const std::vector<MidiTrack>& Tracks() const { return tracks_; }
  std::vector<MidiTrack>& Tracks() { return tracks_; }
  uint16_t TicksPerQN() const { return ticksPerQn_; }
  const std::vector<TimeSigTempoEvent>& TempoTimeSigMap() const { return tempoMap_; }
  double Duration() const { return duration_; }
  void SetDuration(double seconds) { duration_ = seconds; }
  // The track whose notes were timed: the first with the most sounding note-ons, else track 0.
  size_t NoteTrackIndex() const { return noteTrack_; }
  const MidiTrack& NoteTrack() const { return tracks_[noteTrack_]; }
  // Each track's sounding note-ons, as the note track was chosen by (the last ProcessTempoMap).
  const std::vector<size_t>& SoundingNoteOns() const { return soundingNoteOns_; }

  // The first track named exactly name, or none.
  const MidiTrack* GetTrackByName(const std::string& name) const;

  // Rebuilds the map, writes the note times and the note track's Bpm, and returns the length of
  // the longest track in seconds.
  double ProcessTempoMap();

 private:
  friend class MidiFileReader;
  // The reader counts each track's sounding note-ons while it reads them, which spares a pass
  // over every message of a big song.
  MidiFile(MidiFormat format, std::vector<MidiTrack> tracks, uint16_t ticksPerqn, const std::vector<size_t>& soundingNoteOns);
  double processTempoMap(const std::vector<size_t>* soundingNoteOns);

  MidiFormat format_;
  std::vector<MidiTrack> tracks_;
  uint16_t ticksPerQn_;
  std::vector<TimeSigTempoEvent> tempoMap_;
  double duration_ = 0;
  size_t noteTrack_ = 0;
  std::vector<size_t> soundingNoteOns_;
};

}  // namespace MidiCS
