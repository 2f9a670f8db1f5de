/*
 * Checks the bytes MidiFileWriter produces and that MidiFileReader gets the same model back from
 * them. Small cases build a MidiFile by hand, write it to a MemoryOutputStream and compare the
 * result with literal bytes, while larger ones start from fixture files and go through reader,
 * writer and reader again. Much of it concerns running status, where a channel message leaves out
 * a status byte equal to the one before it: when it applies, what ends it, and where it must not
 * be used. The failure cases check that the completion callback hears false and that the exception
 * still reaches the caller.
 */
#include <gtest/gtest.h>

#include "charts/midi/midi_file_reader.hpp"
#include "charts/midi/midi_file_writer.hpp"
#include "engine/core/log.hpp"
#include "midi_support.hpp"

using namespace MidiCS;
using namespace MidiCS::Events;
using namespace midi_test;

namespace {

// The bytes of one track chunk's events as the writer writes them.
Bytes eventsOf(std::vector<MidiMessage> messages) {
  // The track's remaining arguments are a duration of 0 and an empty name; the expected vectors
  // hold no bytes for either. 96 is the time division, which lands in the file header and is cut
  // off below.
  MidiFile f(MidiFormat::Single, {MidiTrack(std::move(messages), 0, "")}, 96);
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out);
  // Skips 22 bytes: the 14-byte header chunk (4 of tag, 4 of length, 6 of data) and the 8-byte tag
  // and length of the track chunk. This only works for a file with a single track.
  return Bytes(out.Bytes().begin() + 22, out.Bytes().end());
}

// Refuses the first write, which puts the writer on its error path without needing a real file.
class FailingStream : public OutputStream {
 public:
  void Write(const uint8_t*, size_t) override { throw std::runtime_error("disk full"); }
};

}  // namespace

TEST(MidiWriter, ByteVectors) {
  struct Case {
    const char* name;
    std::vector<MidiMessage> messages;
    Bytes bytes;
  };
  // Each vector starts with the delta time. A tempo of 500000 is 0x07A120, written as the three
  // bytes 07 A1 20. A bend of 16384 is 0x4000, low data byte 00 and high data byte 40. A delta of
  // 0x4000 needs three groups of seven bits, 1, 0 and 0, and all but the last carry the top bit:
  // 81 80 00. The two UTF-8 bytes of the accented letter become one question mark, so that text's
  // length is 4 and not 5.
  const Case cases[] = {
      {"running status within channel 0",
       {NoteOnEvent(0, 0, 60, 100), NoteOnEvent(0, 0, 62, 100), NoteOffEvent(0, 0, 60, 0)},
       {0, 0x90, 60, 100, 0, 62, 100, 0, 0x80, 60, 0}},
      {"a meta clears running status",
       {NoteOnEvent(0, 0, 60, 100), TextEvent(0, "x"), NoteOnEvent(0, 0, 62, 100)},
       {0, 0x90, 60, 100, 0, 0xFF, 0x01, 1, 'x', 0, 0x90, 62, 100}},
      {"pitch bend", {PitchBendEvent(0, 0, 16384)}, {0, 0xE0, 0x00, 0x40}},
      {"tempo", {TempoEvent(0, 500000)}, {0, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}},
      {"end of track", {EndOfTrackEvent(0)}, {0, 0xFF, 0x2F, 0x00}},
      {"time signature", {TimeSignature(0, 4, 2, 24, 8)}, {0, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08}},
      {"track name", {TrackName(0, "Drums")}, {0, 0xFF, 0x03, 0x05, 'D', 'r', 'u', 'm', 's'}},
      {"text beyond ASCII", {TextEvent(0, "caf\xC3\xA9")}, {0, 0xFF, 0x01, 4, 'c', 'a', 'f', '?'}},
      {"delta time of 0x4000", {EndOfTrackEvent(0x4000)}, {0x81, 0x80, 0x00, 0xFF, 0x2F, 0x00}},
      {"sequence number, key signature, prefix, SMPTE, sequencer data",
       {SequenceNumber(0, 0x0102), KeySignature(0, 0xFD, 1), ChannelPrefix(0, 3), SmtpeOffset(0, 1, 2, 3, 4, 5),
        SequencerSpecificEvent(0, {9, 8})},
       {0, 0xFF, 0, 2, 1, 2, 0, 0xFF, 0x59, 2, 0xFD, 1, 0, 0xFF, 0x20, 1, 3, 0, 0xFF, 0x54, 5, 1, 2, 3, 4, 5, 0, 0xFF, 0x7F, 2, 9,
        8}},
      {"other channel messages",
       {NotePressureEvent(0, 1, 60, 7), ControllerEvent(0, 1, 7, 100), ProgramChgEvent(0, 2, 5), ChannelPressureEvent(0, 2, 6)},
       {0, 0xA1, 60, 7, 0, 0xB1, 7, 100, 0, 0xC2, 5, 0, 0xD2, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(eventsOf(c.messages), c.bytes) << c.name;
}

// Both notes have status 0x90, yet the second track must repeat it, because running status does
// not carry over from one track chunk to the next. The empty track becomes a chunk of length 0:
// the writer adds no end-of-track event of its own.
TEST(MidiWriter, EveryTrackStartsWithItsStatus) {
  MidiFile f(MidiFormat::MultiTrack,
             {MidiTrack({NoteOnEvent(0, 0, 60, 1)}, 0, ""), MidiTrack({NoteOnEvent(0, 0, 61, 1)}, 0, ""), MidiTrack({}, 0, "")}, 480);
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out);
  Bytes expected = cat({header(1, 3, 480), chunk({0, 0x90, 60, 1}), chunk({0, 0x90, 61, 1}), chunk({})});
  EXPECT_EQ(out.Bytes(), expected);
}

TEST(MidiWriter, SysexComesBackAsItWasRead) {
  Bytes f0 = {0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  // The payload starts with 0xF3, which looks like a status byte but is plain data here and must
  // come back unchanged under the 0xF7 form.
  Bytes f7 = {0x00, 0xF7, 0x02, 0xF3, 0x01};
  auto f = MidiFileReader::FromBytes(song(0, 96, {cat({f0, f7})}));
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out);
  EXPECT_EQ(Bytes(out.Bytes().begin() + 22, out.Bytes().end()), cat({f0, f7}));
  // A raw message read from a data byte without a status goes out as an 0xF7 escape.
  EXPECT_EQ(eventsOf({SysexEvent(0, {1, 2}, 0)}), (Bytes{0, 0xF7, 2, 1, 2}));
}

TEST(MidiWriter, ReadWriteReadGivesTheSameModel) {
  // The models are compared rather than the bytes, since one song can be encoded in more than one
  // valid way, with or without running status for example.
  for (const char* name : {"tempo_track.mid", "format0_running.mid", "format0_plain.mid", "format0_noteoff.mid"}) {
    auto a = MidiFileReader::FromBytes(fixture(name));
    MemoryOutputStream out;
    MidiFileWriter::WriteSMF(a, out);
    auto b = MidiFileReader::FromBytes(out.Bytes());
    EXPECT_EQ(a.Tracks(), b.Tracks()) << name;
    EXPECT_EQ(a.TempoTimeSigMap(), b.TempoTimeSigMap()) << name;
    EXPECT_EQ(a.Duration(), b.Duration()) << name;
  }
  // The running-status file is written back byte for byte.
  auto running = fixture("format0_running.mid");
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(MidiFileReader::FromBytes(running), out);
  EXPECT_EQ(out.Bytes(), running);
}

TEST(MidiWriter, ReportsTheEnd) {
  auto f = MidiFileReader::FromBytes(fixture("tempo_track.mid"));
  std::vector<bool> calls;
  MemoryOutputStream out;
  MidiFileWriter::WriteSMF(f, out, [&](bool ok) { calls.push_back(ok); });
  EXPECT_EQ(calls, std::vector<bool>{true});

  // Echo stays off until the last line of the test. The checks in between are EXPECTs, which do
  // not return early, so a failed check still lets the last line turn it on again.
  eng::log::setEcho(false);
  eng::LogCapture log;
  calls.clear();
  FailingStream failing;
  // The failure is told twice, once as false to the callback and once as the exception, and the
  // callback must run exactly once. The message also has to reach the log.
  EXPECT_THROW(MidiFileWriter::WriteSMF(f, failing, [&](bool ok) { calls.push_back(ok); }), std::runtime_error);
  EXPECT_EQ(calls, std::vector<bool>{false});
  EXPECT_TRUE(log.contains("disk full"));

  // A delta time that needs five bytes is refused, not written for no reader to accept.
  calls.clear();
  // 0x10000000 is the first value past the limit: four bytes of seven bits each end at 0x0FFFFFFF.
  MidiFile big(MidiFormat::Single, {MidiTrack({EndOfTrackEvent(0x10000000)}, 0x10000000, "")}, 96);
  EXPECT_THROW(MidiFileWriter::WriteSMF(big, out, [&](bool ok) { calls.push_back(ok); }), InvalidDataException);
  EXPECT_EQ(calls, std::vector<bool>{false});
  eng::log::setEcho(true);
}

TEST(MidiWriter, ADataByteThatLooksLikeAStatusKeepsItsStatus) {
  // Data bytes are read whole, so a key of 0xFF can be read; written under running status it
  // would come back as a meta event.
  EXPECT_EQ(eventsOf({NoteOnEvent(0, 9, 60, 1), NoteOnEvent(0, 9, 0xFF, 3), NoteOnEvent(0, 9, 61, 1)}),
            (Bytes{0, 0x99, 60, 1, 0, 0x99, 0xFF, 3, 0, 61, 1}));
}
