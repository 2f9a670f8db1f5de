/*
 * Turns the bytes of a MIDI file into a MidiFile in one forward pass. FromBytes wraps its span in
 * a stream for FromStream, which checks the header and calls readTrack once per declared track;
 * readTrack in turn calls readMessageInto until the chunk's byte count is spent. Every layer reads
 * from the same stream, so an event that took too few or too many bytes would shift all that
 * follows it. Malformed input leaves as an exception, and no partial file is returned.
 */
#include "charts/midi/midi_file_reader.hpp"

#include <algorithm>

namespace MidiCS {

using namespace Events;
using SE = StreamExtensions;

namespace {

// One character comes out per byte, so a text keeps its byte count: 0x41 0xE9 becomes "A?".
std::string asciiOf(const std::vector<uint8_t>& bytes) { return SE::Decode(bytes, TextEncoding::ASCII); }

// Tests the declared length before any data byte is taken, since the callers then read a fixed
// number of bytes whatever was declared. The text ends in a space because the number is appended
// to it.
void requireLength(uint32_t length, uint32_t required, const char* text) {
  if (length != required) throw InvalidDataException(text + std::to_string(length));
}

}  // namespace

MidiFile MidiFileReader::FromBytes(std::span<const uint8_t> bytes) {
  MemoryStream s(bytes);
  return FromStream(s);
}

MidiFile MidiFileReader::FromStream(MemoryStream& s) {
  // A status left from elsewhere would otherwise be applied to a file whose first event begins
  // with a data byte.
  lastStatus = 0;
  try {
    // The length is read only when the tag matches. An empty or very short stream reads as zeros
    // and so fails here too.
    if (SE::ReadUInt32BE(s) != 0x4D546864 || SE::ReadUInt32BE(s) != 6)
      throw InvalidDataException("MIDI file did not begin with proper MIDI header.");
    uint16_t format = SE::ReadUInt16BE(s);
    if (format >= 2) throw NotSupportedException("MIDI format " + std::to_string(format) + " is not supported by this library.");
    uint16_t n = SE::ReadUInt16BE(s);
    uint16_t division = SE::ReadUInt16BE(s);
    // The top bit selects SMPTE time; with it clear, the whole value is the ticks per quarter
    // note.
    if (division & 0x8000) throw NotSupportedException("SMPTE delta time format is not supported by this library.");
    std::vector<MidiTrack> tracks;
    // One slot per declared track, sized up front; readTrack fills each through a reference.
    std::vector<size_t> sounding(n, 0);
    // A header that claims 65535 tracks with 80 bytes left reserves 80 / 8 + 1 = 11 entries, not
    // 65535.
    tracks.reserve(std::min<size_t>(n, s.Remaining() / 8 + 1));  // a chunk takes at least 8 bytes
    for (uint16_t i = 0; i < n; ++i) tracks.push_back(readTrack(s, sounding[i]));
    MidiFile file(static_cast<MidiFormat>(format), std::move(tracks), division, sounding);
    lastStatus = 0;
    return file;
  } catch (...) {
    // The failed file's status must not reach a later direct call of readTrack or readMessage,
    // which do not reset it.
    lastStatus = 0;
    throw;
  }
}

MidiTrack MidiFileReader::readTrack(MemoryStream& s) {
  size_t sounding = 0;
  return readTrack(s, sounding);
}

// Reads one chunk and counts its note-ons with a velocity above 0; a note-on with velocity 0 is a
// release by MIDI convention.
MidiTrack MidiFileReader::readTrack(MemoryStream& s, size_t& soundingNoteOns) {
  soundingNoteOns = 0;
  if (SE::ReadUInt32BE(s) != 0x4D54726B) throw InvalidDataException("MIDI track not recognized.");
  uint32_t length = SE::ReadUInt32BE(s);
  // Signed and wider than the length, because the last event may run past the declared end: with 3
  // bytes left and an event of 4, this becomes -1 and the loop stops, where an unsigned count
  // would wrap round.
  int64_t remaining = length;
  std::vector<MidiMessage> messages;
  // An event takes at least two bytes, so this is never too small and never beyond the data.
  messages.reserve(std::min<size_t>(length, s.Remaining()) / 2 + 1);
  int64_t totalTicks = 0;
  std::string name;
  while (remaining > 0) {
    // The size of an event is known only after reading it, so it is taken from the stream
    // position. If the chunk claims more bytes than exist, the next delta time read at the end of
    // the data throws, which ends the loop.
    int64_t before = s.Position();
    std::optional<uint32_t> delta = readMessageInto(s, messages);
    remaining -= s.Position() - before;
    if (delta) {
      // back() is this event, since a returned delta means that one was appended. The reference
      // holds only until the next append.
      const MidiMessage& m = messages.back();
      totalTicks += *delta;
      if (auto* on = std::get_if<NoteOnEvent>(&m)) soundingNoteOns += on->Velocity > 0;
      else if (auto* tn = std::get_if<TrackName>(&m)) name = tn->Text();
    }
  }
  return MidiTrack(std::move(messages), totalTicks, std::move(name));
}

// Runs the shared parser on a vector of its own. Running status applies here too, so successive
// calls depend on each other's order.
std::optional<MidiMessage> MidiFileReader::readMessage(MemoryStream& s) {
  std::vector<MidiMessage> one;
  if (!readMessageInto(s, one)) return std::nullopt;
  return std::move(one.back());
}

std::optional<uint32_t> MidiFileReader::readMessageInto(MemoryStream& s, std::vector<MidiMessage>& out) {
  uint32_t delta = SE::ReadMidiMultiByte(s);
  uint8_t status = SE::ReadUInt8(s);
  if (status >= 0x80) {
    // Only 0x80 to 0xEF are remembered. A sysex or meta event leaves the running status alone, so
    // channel data after it may still omit its status.
    if (status < 0xF0) lastStatus = status;
  } else {
    // Running status: after 90 3C 40, the bytes 00 3E 40 mean delta 0 and another note-on with key
    // 0x3E. The byte just read was that key, so the stream steps back for the case below to read
    // it again.
    status = lastStatus;
    s.Seek(s.Position() - 1);
  }

  if (status >= 0x80 && status < 0xF0) {
    // Status 0x93 splits into event type 0x90 and channel 3.
    uint8_t channel = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: {
        // Separate declarators are evaluated left to right, which fixes the order of the two
        // reads. As arguments of one call, their order would be unspecified.
        uint8_t key = SE::ReadUInt8(s), velocity = SE::ReadUInt8(s);
        out.emplace_back(std::in_place_type<NoteOffEvent>, delta, channel, key, velocity);
        return delta;
      }
      case 0x90: {
        uint8_t key = SE::ReadUInt8(s), velocity = SE::ReadUInt8(s);
        out.emplace_back(std::in_place_type<NoteOnEvent>, delta, channel, key, velocity);
        return delta;
      }
      case 0xA0: {
        uint8_t key = SE::ReadUInt8(s), pressure = SE::ReadUInt8(s);
        out.emplace_back(std::in_place_type<NotePressureEvent>, delta, channel, key, pressure);
        return delta;
      }
      case 0xB0: {
        uint8_t controller = SE::ReadUInt8(s), value = SE::ReadUInt8(s);
        out.emplace_back(std::in_place_type<ControllerEvent>, delta, channel, controller, value);
        return delta;
      }
      case 0xC0:
        out.emplace_back(std::in_place_type<ProgramChgEvent>, delta, channel, SE::ReadUInt8(s));
        return delta;
      case 0xD0:
        out.emplace_back(std::in_place_type<ChannelPressureEvent>, delta, channel, SE::ReadUInt8(s));
        return delta;
      default:
        // Only 0xE0 is left here. The two bytes are joined as 8-bit halves, low one first, so 00
        // 40 gives 0x4000; the writer splits the value the same way.
        out.emplace_back(std::in_place_type<PitchBendEvent>, delta, channel, SE::ReadUInt16LE(s));
        return delta;
    }
  }

  if (status == 0xF0) {
    // The length is a claim: take only the bytes that are there.
    uint32_t length = SE::ReadMidiMultiByte(s);
    std::vector<uint8_t> data = SE::ReadBytes(s, length);
    // The stored data starts with its status byte in this form only; the writer leaves that byte
    // out again when it counts the length.
    data.insert(data.begin(), 0xF0);
    out.emplace_back(std::in_place_type<SysexEvent>, delta, std::move(data), uint8_t{0xF0});
    return delta;
  }

  if (status == 0xFF) {
    uint8_t type = SE::ReadUInt8(s);
    uint32_t length = SE::ReadMidiMultiByte(s);
    switch (type) {
      case 0x00:
        requireLength(length, 2, "Sequence number events must have 2 bytes of data; this one has ");
        out.emplace_back(std::in_place_type<SequenceNumber>, delta, SE::ReadUInt16BE(s));
        return delta;
      case 0x01: out.emplace_back(std::in_place_type<TextEvent>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x02: out.emplace_back(std::in_place_type<CopyrightNotice>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x03: out.emplace_back(std::in_place_type<TrackName>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x04: out.emplace_back(std::in_place_type<InstrumentName>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x05: out.emplace_back(std::in_place_type<Lyric>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x06: out.emplace_back(std::in_place_type<Marker>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x07: out.emplace_back(std::in_place_type<CuePoint>, delta, asciiOf(SE::ReadBytes(s, length))); return delta;
      case 0x20:
        requireLength(length, 1, "Channel prefix events must have 1 byte of data; this one has ");
        out.emplace_back(std::in_place_type<ChannelPrefix>, delta, SE::ReadUInt8(s));
        return delta;
      // This does not stop readTrack, which goes by the chunk's length alone.
      case 0x2F:
        // The length is not checked and no data byte is taken.
        out.emplace_back(std::in_place_type<EndOfTrackEvent>, delta);
        return delta;
      case 0x51:
        requireLength(length, 3, "Tempo events must have 3 bytes of data; this one has ");
        // Bytes 07 A1 20 give 500000 microseconds per quarter note, or 120 beats per minute.
        out.emplace_back(std::in_place_type<TempoEvent>, delta, SE::ReadUInt24BE(s));
        return delta;
      case 0x54: {
        requireLength(length, 5, "SMTPE Offset events must have 5 bytes of data; this one has ");
        // Zeroed first, so that bytes cut off by the end of the data stay 0.
        uint8_t b[5] = {};
        s.Read(b, 5);
        out.emplace_back(std::in_place_type<SmtpeOffset>, delta, b[0], b[1], b[2], b[3], b[4]);
        return delta;
      }
      case 0x58: {
        requireLength(length, 4, "Time Signature events must have 4 bytes of data; this one has ");
        uint8_t b[4] = {};
        s.Read(b, 4);
        out.emplace_back(std::in_place_type<TimeSignature>, delta, b[0], b[1], b[2], b[3]);
        return delta;
      }
      case 0x59: {
        requireLength(length, 2, "Key Signature events must have 2 bytes of data; this one has ");
        uint8_t b[2] = {};
        s.Read(b, 2);
        out.emplace_back(std::in_place_type<KeySignature>, delta, b[0], b[1]);
        return delta;
      }
      case 0x7F: out.emplace_back(std::in_place_type<SequencerSpecificEvent>, delta, SE::ReadBytes(s, length)); return delta;
      // Stepping over the declared length keeps the stream at the start of the next event.
      default: s.Skip(length); return std::nullopt;
    }
  }

  // 0xF1 to 0xFE (an 0xF7 escape, say), or a data byte before any channel status in this file.
  uint32_t length = SE::ReadMidiMultiByte(s);
  // The status is kept beside the data and not inside it; it is 0 when no channel status came
  // before.
  out.emplace_back(std::in_place_type<SysexEvent>, delta, SE::ReadBytes(s, length), status);
  return delta;
}

}  // namespace MidiCS
