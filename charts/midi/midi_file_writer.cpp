/*
 * Serialises a MidiFile into an OutputStream, leaving out status bytes that repeat. WriteSMF
 * writes the header, then has writeMessage put each track's events into a memory buffer, because
 * the chunk's length must precede its data. The two share running_status, which has to describe
 * the bytes already in the stream being written. Code that calls writeMessage directly must
 * therefore set it to 0 before starting a new stream.
 */
#include "charts/midi/midi_file_writer.hpp"

#include <type_traits>

#include "engine/core/log.hpp"

namespace MidiCS {

using namespace Events;
using SE = StreamExtensions;

namespace {

// ASCII, one byte per character: anything else becomes a question mark.
std::vector<uint8_t> asciiOf(const std::string& text) {
  // The result is never longer than the text, so this reservation suffices. The bytes C3 A9 21,
  // one two-byte character and an exclamation mark, become "?!".
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back('?');
    // One mark per UTF-8 character, not per byte.
    ++i;
    while (i < text.size() && (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

// Writes 0xFF, the type, the length and then the data. The data may be null when the length is 0.
void writeMeta(OutputStream& s, MetaEventType type, const uint8_t* data, size_t length) {
  uint8_t head[2] = {0xFF, static_cast<uint8_t>(type)};
  s.Write(head, 2);
  // The clamp keeps the cast from wrapping, as 4294967296 would become 0. WriteMidiMultiByte then
  // refuses anything above 0x0FFFFFFF with an exception.
  SE::WriteMidiMultiByte(s, static_cast<uint32_t>(std::min<size_t>(length, 0xFFFFFFFFu)));
  if (length) s.Write(data, length);
}

}  // namespace

void MidiFileWriter::writeMessage(const MidiMessage& m, OutputStream& s) {
  // The delta time precedes every event and is not part of running status, so it is written even
  // when the status is omitted.
  SE::WriteMidiMultiByte(s, DeltaTime(m));
  std::visit(
      [&s](const auto& e) {
        using T = std::decay_t<decltype(e)>;
        if constexpr (T::Type < EventType::Sysex) {
          // Type 0x90 on channel 3 gives 0x93. The channel must lie in 0 to 15, or its upper bits
          // would alter the event type.
          auto status = static_cast<uint8_t>(static_cast<uint8_t>(T::Type) | e.Channel);
          uint8_t b[2];
          // The number of data bytes: two, except for program change and channel pressure, which
          // set it to 1 and leave b[1] unset and unwritten.
          size_t n = 2;
          if constexpr (std::is_same_v<T, NoteOffEvent> || std::is_same_v<T, NoteOnEvent>) b[0] = e.Key, b[1] = e.Velocity;
          else if constexpr (std::is_same_v<T, NotePressureEvent>) b[0] = e.Key, b[1] = e.Pressure;
          else if constexpr (std::is_same_v<T, ControllerEvent>) b[0] = e.Controller, b[1] = e.Value;
          else if constexpr (std::is_same_v<T, ProgramChgEvent>) b[0] = e.Program, n = 1;
          else if constexpr (std::is_same_v<T, ChannelPressureEvent>) b[0] = e.Pressure, n = 1;
          else b[0] = static_cast<uint8_t>(e.Bend & 0xFF), b[1] = static_cast<uint8_t>(e.Bend >> 8);
          // A first data byte with its top bit set would read back as a status byte, so it
          // follows its own status.
          if (status != running_status || b[0] >= 0x80) {
            // Two note-ons in a row on channel 0 thus take the status 0x90 once; the second has
            // only its delta time and two data bytes.
            s.WriteByte(status);
            running_status = status;
          }
          s.Write(b, n);
        } else if constexpr (T::Type == EventType::MetaEvent) {
          // Meta events cancel running status in a MIDI file, so the next channel event must state
          // its own.
          running_status = 0;
          if constexpr (std::is_same_v<T, SequenceNumber>) {
            uint8_t b[2] = {static_cast<uint8_t>(e.Number >> 8), static_cast<uint8_t>(e.Number)};
            writeMeta(s, T::MetaType, b, 2);
          } else if constexpr (requires { e.Text(); }) {
            // Every remaining type with a Text() lands here. The local vector keeps the bytes
            // alive while writeMeta uses the pointer.
            auto bytes = asciiOf(e.Text());
            writeMeta(s, T::MetaType, bytes.data(), bytes.size());
          } else if constexpr (std::is_same_v<T, ChannelPrefix>) {
            writeMeta(s, T::MetaType, &e.Channel, 1);
          } else if constexpr (std::is_same_v<T, EndOfTrackEvent>) {
            writeMeta(s, T::MetaType, nullptr, 0);
          } else if constexpr (std::is_same_v<T, TempoEvent>) {
            // Three bytes, highest first: 600000 goes out as 09 27 C0. Bits above the 24th are
            // dropped.
            uint8_t b[3] = {static_cast<uint8_t>(e.MicrosPerQn >> 16), static_cast<uint8_t>(e.MicrosPerQn >> 8),
                            static_cast<uint8_t>(e.MicrosPerQn)};
            writeMeta(s, T::MetaType, b, 3);
          } else if constexpr (std::is_same_v<T, SmtpeOffset>) {
            uint8_t b[5] = {e.Hours, e.Minutes, e.Seconds, e.Frames, e.FrameHundredths};
            writeMeta(s, T::MetaType, b, 5);
          } else if constexpr (std::is_same_v<T, TimeSignature>) {
            uint8_t b[4] = {e.Numerator, e.Denominator, e.ClocksPerTick, e.ThirtySecondNotesPer24Clocks};
            writeMeta(s, T::MetaType, b, 4);
          } else if constexpr (std::is_same_v<T, KeySignature>) {
            uint8_t b[2] = {e.Sharps, e.Tonality};
            writeMeta(s, T::MetaType, b, 2);
          } else {
            writeMeta(s, T::MetaType, e.Data().data(), e.Data().size());
          }
        } else {
          // A sysex goes out under the status it was read from, with the length of what follows
          // that byte; the 0xF0 form holds its status as the first data byte. A message read from
          // a data byte without any status before it goes out as an 0xF7 escape.
          running_status = 0;
          const ByteArray& data = e.Data();
          // 0xFF would read back as a meta event, so it is replaced along with everything below
          // 0xF0.
          uint8_t status = e.Status >= 0xF0 && e.Status != 0xFF ? e.Status : 0xF7;
          // Data F0 7E F7 under status 0xF0 is written as F0, length 2, 7E F7. The skip is 1 only
          // when the data is not empty, so the subtractions below cannot wrap.
          size_t skip = status == 0xF0 && !data.empty() && data[0] == 0xF0 ? 1 : 0;
          s.WriteByte(status);
          SE::WriteMidiMultiByte(s, static_cast<uint32_t>(std::min<size_t>(data.size() - skip, 0xFFFFFFFFu)));
          if (data.size() > skip) s.Write(data.data() + skip, data.size() - skip);
        }
      },
      m);
}

void MidiFileWriter::WriteSMF(const MidiFile& f, OutputStream& s, const std::function<void(bool)>& isDone) {
  try {
    SE::WriteBE(s, uint32_t{0x4D546864});
    SE::WriteBE(s, uint32_t{6});
    SE::WriteBE(s, static_cast<uint16_t>(f.Format()));
    SE::WriteBE(s, static_cast<uint16_t>(f.Tracks().size()));
    SE::WriteBE(s, f.TicksPerQN());
    for (const MidiTrack& track : f.Tracks()) {
      SE::WriteBE(s, uint32_t{0x4D54726B});
      // Each chunk states its first channel status itself and does not lean on the track before
      // it.
      running_status = 0;
      // Three bytes per message is only a starting capacity; the buffer grows when events need
      // more.
      MemoryOutputStream buffer(track.Messages.size() * 3);
      for (const MidiMessage& m : track.Messages) writeMessage(m, buffer);
      SE::WriteBE(s, static_cast<uint32_t>(buffer.Length()));
      s.Write(buffer.Bytes().data(), buffer.Length());
    }
  } catch (const std::exception& e) {
    // Whatever was written before the error stays in the stream.
    if (isDone) isDone(false);
    eng::log::exception(std::string("MidiFileWriter.WriteSMF: ") + e.what());
    throw;
  }
  // Outside the try block, so an exception thrown by this callback does not lead to a second call
  // with false.
  if (isDone) isDone(true);
}

}  // namespace MidiCS

