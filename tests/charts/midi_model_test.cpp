/*
 * Checks the message types on values built in place, with no file read. Each event's constructor
 * takes the delta time first, and the events are wrapped in the MidiMessage variant so that free
 * functions such as PrettyString, Type and Channel can be asked about any kind. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include "charts/midi/messages.hpp"

using namespace MidiCS;
using namespace MidiCS::Events;

TEST(MidiModel, PrettyStrings) {
  struct Case {
    MidiMessage m;
    const char* text;
  };
  // The leading 0 of every row is the delta time, which appears in none of the expected texts.
  const Case cases[] = {
      {NoteOffEvent(0, 1, 60, 64), "NoteOff: 1 60 64"},
      {NoteOnEvent(0, 9, 36, 0), "NoteOn: 9 36 0"},
      {NotePressureEvent(0, 2, 61, 7), "NotePressure: 2 61 7"},
      {ControllerEvent(0, 3, 7, 100), "Controller: 3 7 100"},
      {ProgramChgEvent(0, 4, 5), "ProgramChg: 4 5"},
      {ChannelPressureEvent(0, 5, 6), "ChannelPressure: 5 6"},
      {PitchBendEvent(0, 0, 16384), "PitchBend: 0 16384"},
      {SequenceNumber(0, 7), "SequenceNumber: 7"},
      {TextEvent(0, "hi"), "TextEvent: hi"},
      {CopyrightNotice(0, "c"), "CopyrightNotice: c"},
      {TrackName(0, "Lead"), "TrackName: Lead"},
      {InstrumentName(0, "Piano"), "InstrumentName: Piano"},
      {Lyric(0, "la"), "Lyric: la"},
      {Marker(0, "A"), "Marker: A"},
      {CuePoint(0, "go"), "CuePoint: go"},
      {ChannelPrefix(0, 3), "ChannelPrefix: 3"},
      {EndOfTrackEvent(0), "EndOfTrack"},
      {TempoEvent(0, 500000), "TempoEvent: 500000"},
      {SmtpeOffset(0, 1, 2, 3, 4, 5), "SmtpeOffset: 1:2:3::4.5"},
      {TimeSignature(0, 4, 2, 24, 8), "TimeSignature: 4/2 @ 24, 8"},  // the exponent, not 4
      {KeySignature(0, 0xFD, 1), "KeySignature: 253 sharps, 1 tonality"},
      {SequencerSpecificEvent(0, {1, 2, 3}), "SequencerSpecificEvent: 3 bytes"},
      {SysexEvent(0, {0xF0, 1, 2, 3, 4, 0xF7}), "Sysex: 6 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrettyString(c.m), c.text);
}

TEST(MidiModel, KindsAndDefaults) {
  MidiMessage sysex = SysexEvent(0, {0xF0, 0x7E}, 0xF0);
  EXPECT_EQ(Type(sysex), EventType::SysexRaw) << "whichever status it was read from";
  EXPECT_EQ(Type(MidiMessage(TempoEvent(0, 1))), EventType::MetaEvent);
  EXPECT_EQ(MetaType(MidiMessage(TempoEvent(0, 1))), MetaEventType::TempoEvent);
  EXPECT_EQ(Channel(MidiMessage(ControllerEvent(0, 11, 1, 2))), 11);
  // A sysex has neither a channel nor a meta type, so both lookups give a result that tests false.
  EXPECT_FALSE(Channel(sysex));
  EXPECT_FALSE(MetaType(sysex));

  TempoEvent tempo(0, 500000);
  EXPECT_THROW(tempo.SetMetaType(MetaEventType::Marker), NotImplementedException);
  // The refused call must leave the event's type as it was.
  EXPECT_EQ(tempo.MetaType, MetaEventType::TempoEvent);
  TrackName name(0, "x");
  EXPECT_THROW(name.SetMetaType(MetaEventType::TextEvent), NotImplementedException);

  // With only a delta time and a channel given, the key, the velocity and both times start at
  // zero.
  NoteOnEvent on(12, 3);
  EXPECT_EQ(on.DeltaTime, 12u);
  EXPECT_EQ(on.Channel, 3);
  EXPECT_EQ(on.Key, 0);
  EXPECT_EQ(on.Velocity, 0);
  EXPECT_EQ(on.Duration, 0);
  EXPECT_EQ(on.atTime, 0);
  EXPECT_EQ(MidiTrack().Bpm, 0);
  EXPECT_EQ(MidiTrack::Grid, 16);
}

TEST(MidiModel, CopiesKeepTheirOwnTexts) {
  TextEvent a(0, "one");
  TextEvent b = a;
  // The change must reach b alone, so the copy cannot share its text with a.
  b.SetText("two");
  EXPECT_EQ(a.Text(), "one");
  EXPECT_EQ(b.Text(), "two");
  MidiMessage m = b;
  SetDeltaTime(m, 9);
  EXPECT_EQ(DeltaTime(m), 9u);
  // Text gives a pointer, null for a kind without text, so test it before use.
  EXPECT_EQ(*Text(m), "two");
  EXPECT_EQ(Text(MidiMessage(EndOfTrackEvent(0))), nullptr);
}
