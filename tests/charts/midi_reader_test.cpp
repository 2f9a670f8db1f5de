/*
 * Feeds hand-made bytes to MidiFileReader::FromBytes and checks the messages, the derived track
 * data and the exact error for input it refuses. Most tests build a file with the helpers from
 * midi_support.hpp, then look at one track's message list through std::get, which throws if the
 * message is of another kind. The stream functions for integers, variable-length numbers and
 * prefixed strings are also tested directly on a MemoryStream. Running status gets special care:
 * it carries over between tracks but must not survive from one file to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "charts/midi/midi_file_reader.hpp"
#include "midi_support.hpp"

using namespace MidiCS;
using namespace MidiCS::Events;
using namespace midi_test;

namespace {

// Delta time 0, then the end-of-track meta with a length of 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// The first track's messages of a one-track file holding events.
std::vector<MidiMessage> readEvents(const Bytes& events) {
  // The file is a temporary that is gone after this statement, so the messages are returned by
  // value and not by reference.
  return MidiFileReader::FromBytes(song(0, 96, {events})).Tracks()[0].Messages;
}

// Returns the message of an E, marks any other standard exception with a prefix, and says so when
// nothing was thrown. One string comparison thus checks the exception's type and its text
// together.
template <class E>
std::string errorOf(const Bytes& bytes) {
  try {
    MidiFileReader::FromBytes(bytes);
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other error: ") + e.what();
  }
  return "no error";
}

}  // namespace

TEST(MidiReader, RefusesWhatItCannotRead) {
  // The length field says 7 and one extra byte follows, so the chunk is consistent in itself and
  // only the unusual length can be the cause of the refusal.
  Bytes longHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 7, 0, 0, 0, 1, 0, 96, 0};
  longHeader = cat({longHeader, chunk(kEnd)});
  Bytes badType = song(0, 96, {kEnd});
  badType[0] = 'X';
  // The header promises two tracks and the data ends after the first.
  Bytes twoAnnounced = cat({header(1, 2, 96), chunk(kEnd)});
  // The foreign chunk is well formed, with length 0, yet it stands where the second track is
  // expected. The reader does not skip ahead to the next track chunk.
  Bytes vendor = cat({header(1, 2, 96), chunk(kEnd), {'X', 'F', 'I', 'H', 0, 0, 0, 0}, chunk(kEnd)});
  struct Case {
    const char* name;
    Bytes bytes;
    std::string text;
  };
  // From here on this string hides the header() byte builder, so files that need the builder are
  // made above.
  const std::string header = "MIDI file did not begin with proper MIDI header.";
  // Each fixed-size meta is given a wrong length, and its message reports the length found. A
  // delta time that ends too early gives the same text as one that is too long: in the first case
  // the data stops after 0x81, whose top bit promises another byte, and in the second the fourth
  // byte, 0x80, still does.
  const Case invalid[] = {
      {"header of length 7", longHeader, header},
      {"wrong header type", badType, header},
      {"missing second track", twoAnnounced, "MIDI track not recognized."},
      {"vendor chunk between tracks", vendor, "MIDI track not recognized."},
      {"sequence number of 3 bytes", song(0, 96, {{0, 0xFF, 0x00, 3, 0, 1, 2}}),
       "Sequence number events must have 2 bytes of data; this one has 3"},
      {"channel prefix of 2 bytes", song(0, 96, {{0, 0xFF, 0x20, 2, 0, 1}}),
       "Channel prefix events must have 1 byte of data; this one has 2"},
      {"tempo of 4 bytes", song(0, 96, {{0, 0xFF, 0x51, 4, 7, 0xA1, 0x20, 0}}),
       "Tempo events must have 3 bytes of data; this one has 4"},
      {"SMPTE offset of 4 bytes", song(0, 96, {{0, 0xFF, 0x54, 4, 1, 2, 3, 4}}),
       "SMTPE Offset events must have 5 bytes of data; this one has 4"},
      {"time signature of 3 bytes", song(0, 96, {{0, 0xFF, 0x58, 3, 4, 2, 24}}),
       "Time Signature events must have 4 bytes of data; this one has 3"},
      {"key signature of 1 byte", song(0, 96, {{0, 0xFF, 0x59, 1, 0}}),
       "Key Signature events must have 2 bytes of data; this one has 1"},
      {"delta time of 5 bytes", song(0, 96, {{0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1}}),
       "Variable-length MIDI number > 4 bytes"},
      {"delta time cut off", song(0, 96, {{0x00, 0x90, 60, 100, 0x81}}), "Variable-length MIDI number > 4 bytes"},
      {"division of 0", song(0, 0, {kEnd}), "Division of 0 ticks per quarter note is not supported by this library."},
  };
  for (const auto& c : invalid) EXPECT_EQ(errorOf<InvalidDataException>(c.bytes), c.text) << c.name;

  Bytes format2 = song(2, 96, {kEnd});
  EXPECT_EQ(errorOf<NotSupportedException>(format2), "MIDI format 2 is not supported by this library.");
  // A division with its top bit set means SMPTE timing. 0xE728 has that bit, while 96 counts ticks
  // per quarter note.
  EXPECT_EQ(errorOf<NotSupportedException>(song(1, 0xE728, {kEnd})), "SMPTE delta time format is not supported by this library.");
  // The data stops right after the header length, so format, track count and division are all
  // absent. The complaint is about the tracks, not about a division of 0.
  EXPECT_EQ(errorOf<ArgumentException>({'M', 'T', 'h', 'd', 0, 0, 0, 6}), "No tracks provided to Midi File");
}

TEST(MidiReader, ReadsTheHeaderAndTracks) {
  // Three chunks follow a header that announces two. The second is empty, which is accepted: a
  // track needs no end-of-track event.
  auto f = MidiFileReader::FromBytes(cat({header(1, 2, 480), chunk(kEnd), chunk({}), chunk(kEnd)}));
  EXPECT_EQ(f.Format(), MidiFormat::MultiTrack);
  EXPECT_EQ(f.TicksPerQN(), 480);
  ASSERT_EQ(f.Tracks().size(), 2u) << "a third chunk is not read";
  EXPECT_TRUE(f.Tracks()[1].Messages.empty());
  EXPECT_EQ(f.Tracks()[1].TotalTicks, 0);
}

TEST(MidiReader, DecodesEveryKind) {
  // The first seven deltas run from 0 to 6 and the channels vary with the status byte's low four
  // bits, so a mix-up of delta, channel and data would show.
  auto m = readEvents({0x00, 0x80, 60, 64,   0x01, 0x90, 60, 0,      0x02, 0xA1, 61, 7,    0x03, 0xB2, 7, 100,
                       0x04, 0xC3, 5,        0x05, 0xD4, 6,          0x06, 0xE0, 0x00, 0x40, 0x00, 0xFF, 0x00, 2, 1, 2,
                       0x00, 0xFF, 0x20, 1, 9, 0x00, 0xFF, 0x54, 5, 1, 2, 3, 4, 5,  0x00, 0xFF, 0x58, 4, 4, 2, 24, 8,
                       0x00, 0xFF, 0x59, 2, 0xFD, 1, 0x00, 0xFF, 0x7F, 2, 0xAA, 0xBB, 0x00, 0xFF, 0x01, 3, 'a', 0xE9, 'c',
                       0x00, 0xFF, 0x2F, 0x00});
  ASSERT_EQ(m.size(), 15u);
  EXPECT_EQ(std::get<NoteOffEvent>(m[0]), NoteOffEvent(0, 0, 60, 64));
  EXPECT_EQ(std::get<NoteOnEvent>(m[1]).Velocity, 0) << "a velocity-0 note-on stays a note-on";
  EXPECT_EQ(std::get<NotePressureEvent>(m[2]), NotePressureEvent(2, 1, 61, 7));
  EXPECT_EQ(std::get<ControllerEvent>(m[3]), ControllerEvent(3, 2, 7, 100));
  EXPECT_EQ(std::get<ProgramChgEvent>(m[4]), ProgramChgEvent(4, 3, 5));
  EXPECT_EQ(std::get<ChannelPressureEvent>(m[5]), ChannelPressureEvent(5, 4, 6));
  EXPECT_EQ(std::get<PitchBendEvent>(m[6]).Bend, 16384);
  EXPECT_EQ(std::get<SequenceNumber>(m[7]).Number, 0x0102);
  EXPECT_EQ(std::get<ChannelPrefix>(m[8]).Channel, 9);
  EXPECT_EQ(std::get<SmtpeOffset>(m[9]), SmtpeOffset(0, 1, 2, 3, 4, 5));
  EXPECT_EQ(std::get<TimeSignature>(m[10]), TimeSignature(0, 4, 2, 24, 8));
  EXPECT_EQ(std::get<KeySignature>(m[11]), KeySignature(0, 0xFD, 1));
  EXPECT_EQ(std::get<SequencerSpecificEvent>(m[12]).Data(), (Bytes{0xAA, 0xBB}));
  EXPECT_EQ(std::get<TextEvent>(m[13]).Text(), "a?c") << "bytes above 0x7F read as a question mark";
}

TEST(MidiReader, SkipsUnknownMetasAndReadsEndOfTrackWithoutData) {
  // A port meta (0x21) with one byte is dropped with its delta; an end of track claiming one byte
  // takes none, so the byte after it is the next delta time.
  auto f = MidiFileReader::FromBytes(song(0, 96, {{0x10, 0xFF, 0x21, 1, 0, 0x08, 0x90, 60, 1, 0x00, 0xFF, 0x2F, 0x01, 0x04, 0x80, 60, 0}}));
  const auto& t = f.Tracks()[0];
  ASSERT_EQ(t.Messages.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<NoteOnEvent>(t.Messages[0]));
  EXPECT_TRUE(std::holds_alternative<EndOfTrackEvent>(t.Messages[1]));
  EXPECT_EQ(DeltaTime(t.Messages[2]), 4u);
  // The sum is 8 + 0 + 4. The 16 ticks in front of the dropped meta are not passed on to the next
  // event, and reading goes on after the end-of-track event until the chunk is used up.
  EXPECT_EQ(t.TotalTicks, 12);
}

TEST(MidiReader, SysexForms) {
  auto m = readEvents({0x00, 0xF0, 3, 0x7E, 0x7F, 0xF7, 0x00, 0xF7, 3, 0x7E, 0x7F, 0xF7});
  auto& f0 = std::get<SysexEvent>(m[0]);
  // The F0 form puts its status byte in front of the three bytes read, while the F7 form below
  // keeps just those three. Status tells the two apart.
  EXPECT_EQ(f0.Data(), (Bytes{0xF0, 0x7E, 0x7F, 0xF7}));
  EXPECT_EQ(f0.Status, 0xF0);
  auto& f7 = std::get<SysexEvent>(m[1]);
  EXPECT_EQ(f7.Data(), (Bytes{0x7E, 0x7F, 0xF7}));
  EXPECT_EQ(f7.Status, 0xF7);
}

TEST(MidiReader, LengthClaimsBeyondTheDataAllocateOnlyWhatIsThere) {
  // 28 bytes claiming a sysex of 0x0FFFFFFF bytes: the message holds what is left.
  Bytes bytes = cat({header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 6, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F}});
  ASSERT_EQ(bytes.size(), 28u);
  auto f = MidiFileReader::FromBytes(bytes);
  // The chunk's 6 bytes are used up by the delta, the status and the four length bytes, so only
  // the status byte is left to store.
  EXPECT_EQ(std::get<SysexEvent>(f.Tracks()[0].Messages[0]).Data(), Bytes{0xF0});

  // A skipped meta that claims more than there is stops at the end; the next read fails cleanly.
  Bytes skip = cat({header(0, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 40, 0x00, 0xFF, 0x21, 0xFF, 0xFF, 0xFF, 0x7F, 1}});
  EXPECT_EQ(errorOf<InvalidDataException>(skip), "Variable-length MIDI number > 4 bytes");
}

TEST(MidiReader, TrackNames) {
  auto f = MidiFileReader::FromBytes(song(1, 96, {{0, 0xFF, 3, 1, 'a', 0, 0xFF, 3, 1, 'b'}, kEnd}));
  // The later of two names in one track wins, and a track without one has an empty name.
  EXPECT_EQ(f.Tracks()[0].Name, "b");
  EXPECT_EQ(f.Tracks()[1].Name, "");
}

TEST(MidiReader, RunningStatus) {
  // A data byte after a meta reuses the status before the meta.
  auto m = readEvents({0x00, 0x91, 60, 100, 0x00, 0xFF, 0x01, 1, 'x', 0x10, 62, 100});
  auto& on = std::get<NoteOnEvent>(m[2]);
  EXPECT_EQ(on.Channel, 1);
  EXPECT_EQ(on.Key, 62);
  EXPECT_EQ(on.Velocity, 100);

  // Within a file the status carries into the next track.
  auto f = MidiFileReader::FromBytes(song(1, 96, {{0x00, 0xB3, 7, 100}, {0x00, 10, 64}}));
  EXPECT_EQ(std::get<ControllerEvent>(f.Tracks()[1].Messages[0]), ControllerEvent(0, 3, 10, 64));

  // A new file starts without one: the same bytes read the same whatever was read before.
  Bytes headless = song(0, 96, {{0x00, 0x02, 60, 100}});
  auto before = MidiFileReader::FromBytes(headless).Tracks()[0].Messages;
  // If 0x95 were kept from this file, the next read of headless would take 2 and 60 as a note-on
  // on channel 5.
  MidiFileReader::FromBytes(song(0, 96, {{0x00, 0x95, 60, 100}}));
  auto after = MidiFileReader::FromBytes(headless).Tracks()[0].Messages;
  EXPECT_EQ(before, after);
  ASSERT_TRUE(std::holds_alternative<SysexEvent>(after[0])) << "a data byte with no status before it reads as a raw message";
  EXPECT_EQ(std::get<SysexEvent>(after[0]).Data(), (Bytes{60, 100}));
  // Nor after a failed read.
  EXPECT_ANY_THROW(MidiFileReader::FromBytes(cat({header(1, 2, 96), chunk({0, 0x93, 60, 1})})));
  EXPECT_EQ(MidiFileReader::FromBytes(headless).Tracks()[0].Messages, before);
}

TEST(MidiReader, StreamHelpers) {
  Bytes empty;
  MemoryStream e(empty);
  // A variable-length number cannot end without its last byte, so an empty stream is an error
  // here, whereas the fixed-size reads give 0.
  EXPECT_THROW(StreamExtensions::ReadMidiMultiByte(e), InvalidDataException);
  MemoryStream e2(empty);
  EXPECT_EQ(StreamExtensions::ReadUInt8(e2), 0);
  Bytes four = {1, 2, 3, 4};
  MemoryStream s(four);
  // A short read returns the four bytes there are and adds no padding up to ten.
  EXPECT_EQ(StreamExtensions::ReadBytes(s, 10), four);
  Bytes vlq = {0xFF, 0xFF, 0xFF, 0x7F};
  MemoryStream v(vlq);
  // Four bytes carry 7 bits each, so 28 set bits are the largest value possible.
  EXPECT_EQ(StreamExtensions::ReadMidiMultiByte(v), 0x0FFFFFFFu);
  Bytes fixed = {0x12, 0x34, 0x56, 0x80, 0x00, 0x01};
  MemoryStream f(fixed);
  EXPECT_EQ(StreamExtensions::ReadUInt24BE(f), 0x123456u);
  // The three bytes 0x800001 have their top bit set, so the sign is extended into the fourth byte,
  // giving -8388607.
  EXPECT_EQ(StreamExtensions::ReadInt24BE(f), static_cast<int32_t>(0xFF800001u));
  MemoryStream g(fixed);
  EXPECT_EQ(StreamExtensions::ReadUInt16LE(g), 0x3412);
  // The two reads use 2 + 4 bytes, the whole buffer, so the next one finds nothing.
  EXPECT_EQ(StreamExtensions::ReadUInt32BE(g), 0x56800001u);
  EXPECT_EQ(StreamExtensions::ReadUInt16BE(g), 0) << "missing bytes at the end read as 0";
}

// A 32-bit little-endian length, then the text: missing bytes are zeros up to the length, which
// may not pass the whole stream; a negative length is an empty text.
TEST(MidiReader, LengthPrefixedStrings) {
  struct Case {
    const char* what;
    Bytes bytes;
    TextEncoding encoding;
    std::optional<std::string> text;  // none: a reader error
    int64_t position;                 // where the stream stands after a read
  };
  using namespace std::string_literals;
  // The limit counts the 4 prefix bytes too: a 5-byte stream accepts length 5 and pads "a" with
  // four zeros, but refuses length 6. A refusal leaves the stream at 4, just past the prefix. In
  // the UTF-8 rows the unfinished pair 0xE2 0x82 becomes one replacement character, while in ASCII
  // each high byte becomes its own question mark. The expected texts with zeros need the s suffix,
  // as a plain literal would end at the first zero.
  const Case cases[] = {
      {"whole", {3, 0, 0, 0, 'a', 'b', 'c', 'd'}, TextEncoding::UTF8, "abc", 7},
      {"cut off: zeros up to the length", {6, 0, 0, 0, 'a', 'b'}, TextEncoding::UTF8, "ab\0\0\0\0"s, 6},
      {"zero", {0, 0, 0, 0, 'a'}, TextEncoding::UTF8, "", 4},
      {"negative", {0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}, TextEncoding::UTF8, "", 4},
      {"most negative", {0, 0, 0, 0x80}, TextEncoding::ASCII, "", 4},
      {"as long as the whole stream", {5, 0, 0, 0, 'a'}, TextEncoding::UTF8, "a\0\0\0\0"s, 5},
      {"longer than the whole stream", {6, 0, 0, 0, 'a'}, TextEncoding::UTF8, std::nullopt, 4},
      {"gigabytes", {0xFF, 0xFF, 0xFF, 0x7F}, TextEncoding::UTF8, std::nullopt, 4},
      {"UTF-8 kept", {5, 0, 0, 0, 'e', 0xC3, 0xA9, 0xE2, 0x82}, TextEncoding::UTF8, "e\xC3\xA9\xEF\xBF\xBD", 9},
      {"malformed UTF-8", {4, 0, 0, 0, 0xC3, 'x', 0x80, 0xF5}, TextEncoding::UTF8, "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD", 8},
      {"ASCII", {3, 0, 0, 0, 'e', 0xC3, 0xA9}, TextEncoding::ASCII, "e??", 7},
  };
  for (const Case& c : cases) {
    MemoryStream s(c.bytes);
    if (c.text) EXPECT_EQ(StreamExtensions::ReadLengthPrefixedString(s, c.encoding), *c.text) << c.what;
    else EXPECT_THROW(StreamExtensions::ReadLengthPrefixedString(s, c.encoding), InvalidDataException) << c.what;
    EXPECT_EQ(s.Position(), c.position) << c.what;
    if (c.encoding == TextEncoding::UTF8) {
      // The first stream has already moved on, so the UTF-8 shortcut gets a fresh one and must
      // agree with the general function.
      MemoryStream u(c.bytes);
      if (c.text) EXPECT_EQ(StreamExtensions::ReadLengthUTF8(u), *c.text) << c.what;
      else EXPECT_THROW(StreamExtensions::ReadLengthUTF8(u), InvalidDataException) << c.what;
    }
  }
}

TEST(MidiReader, RunningStatusAndPlainEncodingsReadTheSame) {
  Bytes running = fixture("format0_running.mid"), plain = fixture("format0_plain.mid");
  // fixture() returns no bytes when the file cannot be read, so this stops the test with a clear
  // cause.
  ASSERT_FALSE(running.empty());
  // The running-status file must really be the shorter one, or the comparison below would prove
  // little.
  ASSERT_LT(running.size(), plain.size());
  auto a = MidiFileReader::FromBytes(running), b = MidiFileReader::FromBytes(plain);
  EXPECT_EQ(a.Tracks(), b.Tracks());
  EXPECT_EQ(a.TempoTimeSigMap(), b.TempoTimeSigMap());
  EXPECT_EQ(a.Duration(), b.Duration());
}
