/*
 * Gives a parsed song its times. The constructors check the tracks and division, then run the
 * tempo map once, which reads the tempo and signature changes of track 0, picks the note track,
 * writes start times and durations into its notes and returns the song's length. TempoLine does
 * the conversion from ticks to seconds. Later edits to the tracks do not update these results
 * until ProcessTempoMap runs again, and that call returns the new length without storing it in
 * duration_.
 */
#include "charts/midi/midi_file.hpp"

#include <algorithm>
#include <map>

namespace MidiCS {

using namespace Events;

MidiFile::MidiFile(MidiFormat format, std::vector<MidiTrack> tracks, uint16_t ticksPerqn)
    : format_(format), tracks_(std::move(tracks)), ticksPerQn_(ticksPerqn) {
  // Must come before the tempo map, which reads tracks_[0]. It tests the member because the
  // parameter has already been moved from.
  if (tracks_.empty()) throw ArgumentException("No tracks provided to Midi File");
  // Every time would be a division by zero.
  if (ticksPerQn_ == 0) throw InvalidDataException("Division of 0 ticks per quarter note is not supported by this library.");
  duration_ = ProcessTempoMap();
}

MidiFile::MidiFile(MidiFormat format, std::vector<MidiTrack> tracks, uint16_t ticksPerqn, const std::vector<size_t>& soundingNoteOns)
    : format_(format), tracks_(std::move(tracks)), ticksPerQn_(ticksPerqn) {
  if (tracks_.empty()) throw ArgumentException("No tracks provided to Midi File");
  if (ticksPerQn_ == 0) throw InvalidDataException("Division of 0 ticks per quarter note is not supported by this library.");
  duration_ = processTempoMap(&soundingNoteOns);
}

size_t soundingNoteOnsOf(const MidiTrack& track) {
  size_t count = 0;
  for (const auto& m : track.Messages)
    if (auto* on = std::get_if<Events::NoteOnEvent>(&m); on && on->Velocity > 0) ++count;
  return count;
}

// The pointer leads into tracks_ and is lost when that vector reallocates.
const MidiTrack* MidiFile::GetTrackByName(const std::string& name) const {
  for (const auto& t : tracks_)
    if (t.Name == name) return &t;
  return nullptr;
}

namespace {

// Seconds at any tick through the tempo changes of track 0, each from its own tick on.
class TempoLine {
 public:
  // The map's ascending ticks let each segment start from the seconds reached by the one before.
  // With 480 ticks per quarter, 500000 micros and a change to 250000 at tick 960, the new segment
  // starts at 1.0 s and tick 1440 falls at 1.25 s.
  TempoLine(const std::map<int64_t, uint32_t>& tempoByTick, double ticksPerQn) : q_(ticksPerQn) {
    // 500000 micros (120 BPM) holds until the first change, and this entry means segments_ is
    // never empty.
    segments_.push_back({0, 500000.0, 0.0});
    for (auto [tick, micros] : tempoByTick) {
      Segment& last = segments_.back();
      // Map keys are unique, so this happens only for a change at tick 0, which replaces the
      // default tempo.
      if (tick == last.tick) {
        last.micros = micros;
        continue;
      }
      double at = last.seconds + (last.micros / 1000000.0) * (static_cast<double>(tick - last.tick) / q_);
      segments_.push_back({tick, static_cast<double>(micros), at});
    }
  }
  // Ticks come in ascending order within one track; the cursor only moves forward then.
  double secondsAt(int64_t tick) {
    // An earlier tick restarts the search from the first segment, so any order gives the right
    // time and ascending order is merely faster.
    if (cursor_ >= segments_.size() || segments_[cursor_].tick > tick) cursor_ = 0;
    while (cursor_ + 1 < segments_.size() && segments_[cursor_ + 1].tick <= tick) ++cursor_;
    const Segment& s = segments_[cursor_];
    return s.seconds + (s.micros / 1000000.0) * (static_cast<double>(tick - s.tick) / q_);
  }

 private:
  struct Segment {
    int64_t tick;
    double micros;
    double seconds;
  };
  std::vector<Segment> segments_;
  double q_;
  size_t cursor_ = 0;
};

// Turns the stored exponent into the real denominator: 3 gives 8. The remainder keeps the shift
// below the width of the type, and results fit the byte for exponents up to 7.
uint8_t denominatorOf(const TimeSignature& ts) { return static_cast<uint8_t>(1u << (ts.Denominator % 32)); }

}  // namespace

double MidiFile::ProcessTempoMap() { return processTempoMap(nullptr); }

double MidiFile::processTempoMap(const std::vector<size_t>* soundingNoteOns) {
  tempoMap_.clear();
  const double q = ticksPerQn_;
  std::map<int64_t, TempoEvent> tempoByTick;
  std::map<int64_t, TimeSignature> timeSigByTick;
  std::map<int64_t, double> timeByTick;
  uint32_t tempo = 500000;
  int64_t t = 0;
  double s = 0;

  // Pass 1: the tempo and time-signature changes of track 0, timed as the map shows them.
  for (const auto& m : tracks_[0].Messages) {
    uint32_t d = DeltaTime(m);
    t += d;
    // Uses the tempo in force before this message, since a change applies only from its own tick
    // on.
    s += (tempo / 1000000.0) * (d / q);
    if (auto* te = std::get_if<TempoEvent>(&m)) {
      tempo = te->MicrosPerQn;
      // The last of several changes on one tick wins. timeByTick gathers the ticks of both kinds,
      // so a tempo and a signature on the same tick share one map entry.
      tempoByTick[t] = *te;
      timeByTick.try_emplace(t, s);
    } else if (auto* ts = std::get_if<TimeSignature>(&m)) {
      timeSigByTick[t] = *ts;
      timeByTick.try_emplace(t, s);
    }
  }

  // The note track: the first with the most sounding note-ons (velocity 0 ends a note).
  noteTrack_ = 0;
  size_t most = 0;
  soundingNoteOns_.resize(tracks_.size());
  for (size_t i = 0; i < tracks_.size(); ++i) {
    size_t count = soundingNoteOns && i < soundingNoteOns->size() ? (*soundingNoteOns)[i] : soundingNoteOnsOf(tracks_[i]);
    soundingNoteOns_[i] = count;
    // Strictly greater, so a tie keeps the earlier track and a song without sounding notes keeps
    // track 0.
    if (count > most) {
      most = count;
      noteTrack_ = i;
    }
  }
  // A rerun may choose another note track, so the old one must not keep its Bpm.
  for (auto& track : tracks_) track.Bpm = 0;
  MidiTrack& notes = tracks_[noteTrack_];
  // By now tempo is the last one in track 0: changes to 500000 and then 400000 give 150.
  notes.Bpm = 60.0f / (static_cast<float>(tempo) / 1000000.0f);

  // Pass 2: every message of the note track at its own tick.
  std::map<int64_t, uint32_t> micros;
  for (auto& [tick, e] : tempoByTick) micros[tick] = e.MicrosPerQn;
  TempoLine line(micros, q);
  // Sounding notes by channel and key, each list in note-on order.
  std::vector<std::vector<NoteOnEvent*>> pending(16 * 128);
  std::vector<NoteOnEvent*> odd;  // notes of a channel or key no file byte can give
  // Channel 1, key 60 uses list 188. Messages built in code can hold larger bytes, which would
  // index past the table.
  auto listOf = [&](uint8_t key, uint8_t channel) -> std::vector<NoteOnEvent*>& {
    return channel < 16 && key < 128 ? pending[channel * 128u + key] : odd;
  };
  // Ends every sounding note of this key and channel, not just the newest. The comparison matters
  // for odd, which mixes pairs; the notes kept there stay in order.
  auto close = [&](uint8_t key, uint8_t channel, double at) {
    auto& list = listOf(key, channel);
    auto kept = list.begin();
    for (NoteOnEvent* on : list) {
      if (on->Key == key && on->Channel == channel) on->Duration = at - static_cast<double>(on->atTime);
      else *kept++ = on;
    }
    list.erase(kept, list.end());
  };
  int64_t tick = 0;
  // The lists point into this vector, so the loop must not add or remove messages.
  for (auto& m : notes.Messages) {
    tick += DeltaTime(m);
    if (auto* on = std::get_if<NoteOnEvent>(&m)) {
      on->atTime = static_cast<float>(line.secondsAt(tick));
      // A note that is never closed keeps this 0.
      on->Duration = 0;
      if (on->Velocity > 0) listOf(on->Key, on->Channel).push_back(on);
      else close(on->Key, on->Channel, static_cast<double>(on->atTime));
    } else if (auto* off = std::get_if<NoteOffEvent>(&m)) {
      // Rounded through float like atTime, so a note closed on its own tick lasts exactly 0.
      off->AtTime = static_cast<double>(static_cast<float>(line.secondsAt(tick)));
      close(off->Key, off->Channel, off->AtTime);
    }
  }

  // The map, from track 0's changes.
  double bpm = 120;
  for (auto [k, time] : timeByTick) {
    auto te = tempoByTick.find(k);
    auto ts = timeSigByTick.find(k);
    if (te != tempoByTick.end() && ts != timeSigByTick.end()) {
      bpm = 60 / (te->second.MicrosPerQn / 1000000.0);
      tempoMap_.emplace_back(time, bpm, true, true, ts->second.Numerator, denominatorOf(ts->second), k);
    } else if (te != tempoByTick.end()) {
      bpm = 60 / (te->second.MicrosPerQn / 1000000.0);
      // A tempo-only entry repeats the signature of the entry before it. With none yet, no entry
      // is added, but bpm carries over to the next one.
      if (!tempoMap_.empty())
        tempoMap_.emplace_back(time, bpm, false, true, tempoMap_.back().Numerator, tempoMap_.back().Denominator, k);
    } else {
      tempoMap_.emplace_back(time, bpm, true, false, ts->second.Numerator, denominatorOf(ts->second), k);
    }
  }

  // The song lasts until its longest track ends.
  int64_t longest = 0;
  // Reads the stored TotalTicks, not the messages, so the two must agree.
  for (const auto& track : tracks_) longest = std::max(longest, track.TotalTicks);
  return line.secondsAt(longest);
}

}  // namespace MidiCS
