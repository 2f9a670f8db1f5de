/*
 * Checks how ticks become seconds: the times and durations of notes, the choice of the track that
 * gets them, and the map of tempos and time signatures. Each test reads a built or stored song
 * with MidiFileReader::FromBytes and compares the finished MidiFile with times worked out by hand.
 * A tick lasts the tempo's microseconds per quarter divided by the file's division, and a tempo
 * change counts from its own tick on, so times are summed over stretches of constant tempo.
 */
#include <gtest/gtest.h>

#include "charts/midi/midi_file_reader.hpp"
#include "midi_support.hpp"

using namespace MidiCS;
using namespace MidiCS::Events;
using namespace midi_test;

namespace {

const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
// The delta is written as one byte, so it must stay below 128; at() takes larger ones. The tempo
// is in microseconds per quarter note, as three bytes with the highest first.
Bytes tempo(uint32_t delta, uint32_t micros) {
  Bytes b = {static_cast<uint8_t>(delta), 0xFF, 0x51, 3, static_cast<uint8_t>(micros >> 16), static_cast<uint8_t>(micros >> 8),
             static_cast<uint8_t>(micros)};
  return b;
}
// A delta time of any size followed by the bytes of an event.
Bytes at(uint32_t delta, Bytes event) {
  Bytes b;
  uint8_t tmp[4];
  int n = 0;
  // The 7-bit groups are collected lowest first and written out in reverse, with the top bit set
  // on all but the last. 480 gives 0x60, then 0x83, and is written as 0x83 0x60. The four-byte
  // buffer limits delta to less than 2^28.
  tmp[n++] = delta & 0x7F;
  while (delta >>= 7) tmp[n++] = 0x80 | (delta & 0x7F);
  while (n) b.push_back(tmp[--n]);
  b.insert(b.end(), event.begin(), event.end());
  return b;
}

// The pointers refer to messages inside the track, so the file must outlive them. That is why the
// callers keep it in a variable.
template <class E>
std::vector<const E*> all(const MidiTrack& t) {
  std::vector<const E*> out;
  for (const auto& m : t.Messages)
    if (auto* e = std::get_if<E>(&m)) out.push_back(e);
  return out;
}

}  // namespace

TEST(MidiTempo, NoteAfterATempoAtTheStart) {
  auto f = MidiFileReader::FromBytes(song(1, 480, {cat({tempo(0, 500000), kEnd}),
                                                   cat({at(480, {0x90, 60, 100}), at(480, {0x80, 60, 0}), kEnd})}));
  const auto& t = f.Tracks()[1];
  EXPECT_EQ(t.Bpm, 120.0f);
  // The tempo track has no notes and is not the chosen note track, so its Bpm stays 0 although the
  // tempo event is in it.
  EXPECT_EQ(f.Tracks()[0].Bpm, 0.0f);
  EXPECT_EQ(all<NoteOnEvent>(t)[0]->atTime, 0.5f);
  EXPECT_EQ(all<NoteOnEvent>(t)[0]->Duration, 0.5);
  EXPECT_EQ(all<NoteOffEvent>(t)[0]->AtTime, 1.0);
  EXPECT_EQ(f.Duration(), 1.0);
}

TEST(MidiTempo, EveryTempoChangeTimesTheNotesFromItsOwnTick) {
  // 0.5 s per quarter until tick 480, then 0.25 s: the note-on at 480 is at 0.5 s and its note-off
  // at 960 at 0.75 s; the song ends with its longest track, at 0.75 s.
  auto f = MidiFileReader::FromBytes(song(1, 480, {cat({tempo(0, 500000), at(480, {0xFF, 0x51, 3, 0x03, 0xD0, 0x90}), kEnd}),
                                                   cat({at(480, {0x90, 60, 100}), at(480, {0x80, 60, 0}), kEnd})}));
  // The bytes 0x03D090 are 250000 microseconds per quarter, which is 240 BPM.
  const auto& t = f.Tracks()[1];
  EXPECT_EQ(t.Bpm, 240.0f) << "the track's Bpm is the last tempo";
  EXPECT_EQ(all<NoteOnEvent>(t)[0]->atTime, 0.5f);
  EXPECT_EQ(all<NoteOffEvent>(t)[0]->AtTime, 0.75);
  EXPECT_EQ(all<NoteOnEvent>(t)[0]->Duration, 0.25);
  EXPECT_TRUE(f.TempoTimeSigMap().empty()) << "tempos without a time signature add no entry";
  EXPECT_EQ(f.Duration(), 0.75);
}

TEST(MidiTempo, ALongTempoTrackTimesEveryNote) {
  auto f = MidiFileReader::FromBytes(fixture("tempo_track.mid"));
  ASSERT_EQ(f.NoteTrackIndex(), 1u);
  // 120 BPM to tick 1920 (2 s), 80 BPM to 3840 (5 s), then 240 BPM.
  auto seconds = [](int64_t tick) {
    // At 480 ticks per quarter, 120 BPM is 960 ticks a second, 80 BPM is 640 and 240 BPM is 1920.
    if (tick <= 1920) return tick / 960.0;
    if (tick <= 3840) return 2.0 + (tick - 1920) / 640.0;
    return 5.0 + (tick - 3840) / 1920.0;
  };
  auto ons = all<NoteOnEvent>(f.NoteTrack());
  auto offs = all<NoteOffEvent>(f.NoteTrack());
  ASSERT_EQ(ons.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    // atTime has float precision, so the expected double is narrowed first to allow an exact
    // comparison.
    EXPECT_EQ(ons[i]->atTime, static_cast<float>(seconds(480 * i))) << i;
    EXPECT_EQ(offs[i]->AtTime, seconds(480 * i + 240)) << i;
    EXPECT_EQ(ons[i]->Duration, seconds(480 * i + 240) - seconds(480 * i)) << i;
  }
  // The last note-off, at tick 5520, falls at 5.875 s. The song lasts until tick 5760, so the
  // duration is not simply the end of the last note.
  EXPECT_EQ(f.Duration(), 6.0);
  EXPECT_EQ(f.NoteTrack().Bpm, 240.0f);
  // The bass is not the note track: its notes keep no times.
  for (auto* on : all<NoteOnEvent>(f.Tracks()[2])) EXPECT_EQ(on->atTime, 0.0f);

  const auto& map = f.TempoTimeSigMap();
  ASSERT_EQ(map.size(), 3u);
  // The two flags say whether a time signature and a tempo stand at that tick. The later entries
  // have just a tempo and carry the 6/8 on.
  EXPECT_EQ(map[0], TimeSigTempoEvent(0, 120, true, true, 6, 8, 0));
  EXPECT_EQ(map[1], TimeSigTempoEvent(2, 80, false, true, 6, 8, 1920));
  EXPECT_EQ(map[2], TimeSigTempoEvent(5, 240, false, true, 6, 8, 3840));
}

TEST(MidiTempo, ASingleTrackSongTimesItsNotesAndVelocityZeroEndsThem) {
  // 3/4 at 100 BPM (0.6 s a quarter, division 96) to tick 288, then 150 BPM; notes every 48
  // ticks, 24 long.
  auto seconds = [](int64_t tick) { return tick <= 288 ? tick * (0.6 / 96) : 1.8 + (tick - 288) * (0.4 / 96); };
  for (const char* name : {"format0_running.mid", "format0_noteoff.mid"}) {
    auto f = MidiFileReader::FromBytes(fixture(name));
    std::vector<const NoteOnEvent*> starts;
    // Note-ons with velocity 0 end notes, so they are left out of the starts.
    for (auto* on : all<NoteOnEvent>(f.NoteTrack()))
      if (on->Velocity > 0) starts.push_back(on);
    ASSERT_EQ(starts.size(), 12u) << name;
    for (int i = 0; i < 12; ++i) {
      // 0.6 / 96 has no exact binary form and atTime is a float, hence the tolerance.
      EXPECT_NEAR(starts[i]->atTime, seconds(48 * i), 1e-6) << name << " " << i;
      EXPECT_NEAR(starts[i]->Duration, seconds(48 * i + 24) - seconds(48 * i), 1e-6) << name << " " << i;
    }
    EXPECT_NEAR(f.Duration(), 3.0, 1e-12) << name;
    EXPECT_EQ(f.TempoTimeSigMap()[0], TimeSigTempoEvent(0, 100, true, true, 3, 4, 0)) << name;
  }
  auto f = MidiFileReader::FromBytes(fixture("format0_running.mid"));
  auto ons = all<NoteOnEvent>(f.NoteTrack());
  ASSERT_EQ(ons[1]->Velocity, 0);
  EXPECT_NEAR(ons[1]->atTime, 24 * (0.6 / 96), 1e-6) << "a velocity-0 note-on carries the time it ends the note";
  EXPECT_EQ(ons[1]->Duration, 0);
}

TEST(MidiTempo, ChoosesTheTrackWithTheMostSoundingNotes) {
  Bytes ten;
  for (int i = 0; i < 10; ++i) ten = cat({ten, at(10, {0x90, 60, 100})});
  auto f = MidiFileReader::FromBytes(song(1, 96, {kEnd, ten, ten}));
  EXPECT_EQ(f.NoteTrackIndex(), 1u) << "the earlier of two equal tracks";

  // Five notes each ended by a velocity-0 note-on count as five, not ten.
  Bytes fiveEnded, six;
  for (int i = 0; i < 5; ++i) fiveEnded = cat({fiveEnded, at(10, {0x90, 60, 100}), at(10, {0x90, 60, 0})});
  for (int i = 0; i < 6; ++i) six = cat({six, at(10, {0x91, 40, 100})});
  // The second track has ten note-ons but five sounding ones, so the third wins with six. Counting
  // every note-on would pick index 1.
  EXPECT_EQ(MidiFileReader::FromBytes(song(1, 96, {kEnd, fiveEnded, six})).NoteTrackIndex(), 2u);
  // With no notes at all the choice falls back to the first track.
  EXPECT_EQ(MidiFileReader::FromBytes(song(1, 96, {kEnd, kEnd})).NoteTrackIndex(), 0u);
}

TEST(MidiTempo, NoteOffsEndEveryPendingNoteOfTheirKeyAndChannel) {
  // Without a tempo event 120 BPM applies, so 96 ticks last 0.5 s. The two notes on channel 0
  // start at 0 and 0.5 s, and the note-off at tick 192 ends both at 1 s. The one at tick 288 is
  // for key 61, which never started.
  auto f = MidiFileReader::FromBytes(song(0, 96, {cat({at(0, {0x90, 60, 100}), at(96, {0x90, 60, 90}), at(0, {0x91, 60, 90}),
                                                       at(96, {0x80, 60, 0}), at(96, {0x80, 61, 0}), kEnd})}));
  auto ons = all<NoteOnEvent>(f.Tracks()[0]);
  auto offs = all<NoteOffEvent>(f.Tracks()[0]);
  EXPECT_EQ(ons[0]->Duration, 1.0);
  EXPECT_EQ(ons[1]->Duration, 0.5);
  EXPECT_EQ(ons[2]->Duration, 0.0) << "another channel stays open";
  EXPECT_EQ(offs[1]->AtTime, 1.5) << "a note-off with nothing to end still gets its time";
}

TEST(MidiTempo, Map) {
  struct Case {
    const char* name;
    Bytes track0;
    std::vector<TimeSigTempoEvent> map;
  };
  // The second data byte is the denominator as a power of two: 2 stands for 4 and 3 for 8.
  const Bytes ts34 = {0, 0xFF, 0x58, 4, 3, 2, 24, 8}, ts68 = {0, 0xFF, 0x58, 4, 6, 3, 24, 8};
  // The map starts with the first time signature: in the third row the tempo at tick 0 adds no
  // entry, but it sets the 100 BPM and the time, 1920 / 96 quarters of 0.6 s, or 12 s. A signature
  // with no tempo before it gets 120 BPM. Events at one tick share one entry.
  const Case cases[] = {
      {"tempo and 3/4 at 0", cat({tempo(0, 600000), ts34, kEnd}), {{0, 100, true, true, 3, 4, 0}}},
      {"6/8 without a tempo", cat({ts68, kEnd}), {{0, 120, true, false, 6, 8, 0}}},
      {"signature later than the tempo", cat({tempo(0, 600000), at(1920, {0xFF, 0x58, 4, 4, 2, 24, 8}), kEnd}),
       {{12, 100, true, false, 4, 4, 1920}}},
      {"a tempo-only key copies the signature",
       cat({ts34, tempo(0, 500000), at(288, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}), kEnd}),
       {{0, 120, true, true, 3, 4, 0}, {1.5, 60, false, true, 3, 4, 288}}},
      {"the later of two tempos at one tick", cat({ts34, tempo(0, 500000), tempo(0, 1000000), kEnd}),
       {{0, 60, true, true, 3, 4, 0}}},
  };
  for (const auto& c : cases) {
    auto f = MidiFileReader::FromBytes(song(0, 96, {c.track0}));
    EXPECT_EQ(f.TempoTimeSigMap(), c.map) << c.name;
  }
  // Two tempos at one tick: the later one times the notes too.
  auto f = MidiFileReader::FromBytes(song(1, 96, {cat({tempo(0, 500000), tempo(0, 1000000), kEnd}), {96, 0x90, 60, 1}}));
  // One quarter at 1000000 microseconds is 1 s; the earlier tempo would give 0.5 s.
  EXPECT_EQ(all<NoteOnEvent>(f.Tracks()[1])[0]->atTime, 1.0f);
}

TEST(MidiTempo, TrackByName) {
  auto f = MidiFileReader::FromBytes(song(1, 96, {{0, 0xFF, 3, 1, 'a'}, {0, 0xFF, 3, 1, 'b', 0, 0x90, 1, 1}, {0, 0xFF, 3, 1, 'b'}}));
  // Two tracks are named "b" and the first is returned, as a pointer into the file's own list. The
  // match is case-sensitive, and null means no such track.
  EXPECT_EQ(f.GetTrackByName("b"), &f.Tracks()[1]);
  EXPECT_EQ(f.GetTrackByName("B"), nullptr);
  EXPECT_THROW(MidiFile(MidiFormat::Single, {}, 96), ArgumentException);
}
