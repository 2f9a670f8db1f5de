#pragma once
// The MIDI message model: one plain class per message kind, held by value in MidiMessage.
//
// A long song is mostly note messages, so every message fits in 24 bytes: texts and byte arrays
// are immutable once made and shared between copies (setting one replaces it). The kind of a
// message is its class; Type and MetaType are constants of the class. The reader makes these, the
// tempo map writes the note times, the writer serialises them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "charts/midi/errors.hpp"

namespace MidiCS {

enum class EventType : uint8_t {
  NoteOff = 0x80,
  NoteOn = 0x90,
  NotePresure = 0xA0,
  Controller = 0xB0,
  ProgramChange = 0xC0,
  ChannelPressure = 0xD0,
  PitchBend = 0xE0,
  Sysex = 0xF0,
  SysexRaw = 0xF7,
  MetaEvent = 0xFF,
};

enum class MetaEventType : uint8_t {
  SequenceNumber = 0x00,
  TextEvent = 0x01,
  CopyrightNotice = 0x02,
  TrackName = 0x03,
  InstrumentName = 0x04,
  Lyric = 0x05,
  Marker = 0x06,
  CuePoint = 0x07,
  ChannelPrefix = 0x20,
  EndOfTrack = 0x2F,
  TempoEvent = 0x51,
  SmtpeOffset = 0x54,
  TimeSignature = 0x58,
  KeySignature = 0x59,
  SequencerSpecific = 0x7F,
};

enum class MidiFormat : uint16_t { Single = 0, MultiTrack = 1 };

using ByteArray = std::vector<uint8_t>;

// An immutable value shared between copies of the message that holds it; empty when unset.
template <class T>
class Shared {
 public:
  Shared() = default;
  Shared(T value) : p_(std::make_shared<const T>(std::move(value))) {}  // NOLINT: a plain value converts
  const T& get() const {
    static const T empty{};
    return p_ ? *p_ : empty;
  }
  bool operator==(const Shared& o) const { return get() == o.get(); }

 private:
  std::shared_ptr<const T> p_;
};

namespace Events {

// ---- channel events ----

struct NoteOffEvent {
  static constexpr EventType Type = EventType::NoteOff;
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  double AtTime = 0;  // seconds from the start of the song, written by the tempo map
  uint8_t Key = 0;
  uint8_t Velocity = 0;
  NoteOffEvent() = default;
  NoteOffEvent(uint32_t deltaTime, uint8_t channel, uint8_t key, uint8_t velocity)
      : DeltaTime(deltaTime), Channel(channel), Key(key), Velocity(velocity) {}
  std::string PrettyString() const;
  bool operator==(const NoteOffEvent&) const = default;
};

// A note-on with velocity 0 stays a note-on here; the tempo map reads it as the end of a note.
struct NoteOnEvent {
  static constexpr EventType Type = EventType::NoteOn;
  uint32_t DeltaTime = 0;
  double Duration = 0;  // seconds, written by the tempo map
  uint8_t Channel = 0;
  uint8_t Key = 0;
  uint8_t Velocity = 0;
  float atTime = 0;  // seconds from the start of the song, written by the tempo map
  NoteOnEvent() = default;
  NoteOnEvent(uint32_t deltaTime, uint8_t channel) : DeltaTime(deltaTime), Channel(channel) {}
  NoteOnEvent(uint32_t deltaTime, uint8_t channel, uint8_t key, uint8_t velocity)
      : DeltaTime(deltaTime), Channel(channel), Key(key), Velocity(velocity) {}
  std::string PrettyString() const;
  bool operator==(const NoteOnEvent&) const = default;
};

struct NotePressureEvent {
  static constexpr EventType Type = EventType::NotePresure;
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  uint8_t Key = 0;
  uint8_t Pressure = 0;
  NotePressureEvent() = default;
  NotePressureEvent(uint32_t deltaTime, uint8_t channel, uint8_t key, uint8_t pressure)
      : DeltaTime(deltaTime), Channel(channel), Key(key), Pressure(pressure) {}
  std::string PrettyString() const;
  bool operator==(const NotePressureEvent&) const = default;
};

struct ControllerEvent {
  static constexpr EventType Type = EventType::Controller;
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  uint8_t Controller = 0;
  uint8_t Value = 0;
  ControllerEvent() = default;
  ControllerEvent(uint32_t deltaTime, uint8_t channel, uint8_t controller, uint8_t value)
      : DeltaTime(deltaTime), Channel(channel), Controller(controller), Value(value) {}
  std::string PrettyString() const;
  bool operator==(const ControllerEvent&) const = default;
};

struct ProgramChgEvent {
  static constexpr EventType Type = EventType::ProgramChange;
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  uint8_t Program = 0;
  ProgramChgEvent() = default;
  ProgramChgEvent(uint32_t deltaTime, uint8_t channel, uint8_t program)
      : DeltaTime(deltaTime), Channel(channel), Program(program) {}
  std::string PrettyString() const;
  bool operator==(const ProgramChgEvent&) const = default;
};

struct ChannelPressureEvent {
  static constexpr EventType Type = EventType::ChannelPressure;
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  uint8_t Pressure = 0;
  ChannelPressureEvent() = default;
  ChannelPressureEvent(uint32_t deltaTime, uint8_t channel, uint8_t pressure)
      : DeltaTime(deltaTime), Channel(channel), Pressure(pressure) {}
  std::string PrettyString() const;
  bool operator==(const ChannelPressureEvent&) const = default;
};

// Bend holds the two data bytes as read, first in the low 8 bits: a centred wheel is 16384.
struct PitchBendEvent {
  static constexpr EventType Type = EventType::PitchBend;
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  uint16_t Bend = 0;
  PitchBendEvent() = default;
  PitchBendEvent(uint32_t deltaTime, uint8_t channel, uint16_t bend) : DeltaTime(deltaTime), Channel(channel), Bend(bend) {}
  std::string PrettyString() const;
  bool operator==(const PitchBendEvent&) const = default;
};

// ---- meta events ----

// Every meta class answers its own fixed type; changing it is refused.
template <MetaEventType M>
struct MetaBase {
  static constexpr EventType Type = EventType::MetaEvent;
  static constexpr MetaEventType MetaType = M;
  void SetMetaType(MetaEventType) { throw NotImplementedException("The type of a meta event cannot be changed."); }
  bool operator==(const MetaBase&) const = default;
};

struct SequenceNumber : MetaBase<MetaEventType::SequenceNumber> {
  uint32_t DeltaTime = 0;
  uint16_t Number = 0;
  SequenceNumber() = default;
  SequenceNumber(uint32_t deltaTime, uint16_t number) : DeltaTime(deltaTime), Number(number) {}
  std::string PrettyString() const;
  bool operator==(const SequenceNumber&) const = default;
};

// The seven text metas share one shape; Label is the name their PrettyString begins with.
template <MetaEventType M>
struct MetaTextEvent : MetaBase<M> {
  uint32_t DeltaTime = 0;
  MetaTextEvent() = default;
  MetaTextEvent(uint32_t deltaTime, std::string text) : DeltaTime(deltaTime), text_(std::move(text)) {}
  const std::string& Text() const { return text_.get(); }
  void SetText(std::string text) { text_ = std::move(text); }
  std::string PrettyString() const;
  bool operator==(const MetaTextEvent&) const = default;

 private:
  Shared<std::string> text_;
};
using TextEvent = MetaTextEvent<MetaEventType::TextEvent>;
using CopyrightNotice = MetaTextEvent<MetaEventType::CopyrightNotice>;
using TrackName = MetaTextEvent<MetaEventType::TrackName>;
using InstrumentName = MetaTextEvent<MetaEventType::InstrumentName>;
using Lyric = MetaTextEvent<MetaEventType::Lyric>;
using Marker = MetaTextEvent<MetaEventType::Marker>;
using CuePoint = MetaTextEvent<MetaEventType::CuePoint>;

struct ChannelPrefix : MetaBase<MetaEventType::ChannelPrefix> {
  uint32_t DeltaTime = 0;
  uint8_t Channel = 0;
  ChannelPrefix() = default;
  ChannelPrefix(uint32_t deltaTime, uint8_t channel) : DeltaTime(deltaTime), Channel(channel) {}
  std::string PrettyString() const;
  bool operator==(const ChannelPrefix&) const = default;
};

struct EndOfTrackEvent : MetaBase<MetaEventType::EndOfTrack> {
  uint32_t DeltaTime = 0;
  EndOfTrackEvent() = default;
  explicit EndOfTrackEvent(uint32_t deltaTime) : DeltaTime(deltaTime) {}
  std::string PrettyString() const;
  bool operator==(const EndOfTrackEvent&) const = default;
};

struct TempoEvent : MetaBase<MetaEventType::TempoEvent> {
  uint32_t DeltaTime = 0;
  uint32_t MicrosPerQn = 0;  // microseconds per quarter note
  TempoEvent() = default;
  TempoEvent(uint32_t deltaTime, uint32_t microsPerQn) : DeltaTime(deltaTime), MicrosPerQn(microsPerQn) {}
  std::string PrettyString() const;
  bool operator==(const TempoEvent&) const = default;
};

struct SmtpeOffset : MetaBase<MetaEventType::SmtpeOffset> {
  uint32_t DeltaTime = 0;
  uint8_t Hours = 0, Minutes = 0, Seconds = 0, Frames = 0, FrameHundredths = 0;
  SmtpeOffset() = default;
  SmtpeOffset(uint32_t deltaTime, uint8_t h, uint8_t m, uint8_t s, uint8_t f, uint8_t ff)
      : DeltaTime(deltaTime), Hours(h), Minutes(m), Seconds(s), Frames(f), FrameHundredths(ff) {}
  std::string PrettyString() const;
  bool operator==(const SmtpeOffset&) const = default;
};

// Denominator is the power-of-two exponent as the file stores it: 2 means a quarter note.
struct TimeSignature : MetaBase<MetaEventType::TimeSignature> {
  uint32_t DeltaTime = 0;
  uint8_t Numerator = 0, Denominator = 0, ClocksPerTick = 0, ThirtySecondNotesPer24Clocks = 0;
  TimeSignature() = default;
  TimeSignature(uint32_t deltaTime, uint8_t num, uint8_t denom, uint8_t clocksPerTick, uint8_t thirtySecondNotesPer24Clocks)
      : DeltaTime(deltaTime), Numerator(num), Denominator(denom), ClocksPerTick(clocksPerTick),
        ThirtySecondNotesPer24Clocks(thirtySecondNotesPer24Clocks) {}
  std::string PrettyString() const;
  bool operator==(const TimeSignature&) const = default;
};

// Sharps is the byte as stored: three flats are 253.
struct KeySignature : MetaBase<MetaEventType::KeySignature> {
  uint32_t DeltaTime = 0;
  uint8_t Sharps = 0, Tonality = 0;
  KeySignature() = default;
  KeySignature(uint32_t deltaTime, uint8_t sharps, uint8_t tonality) : DeltaTime(deltaTime), Sharps(sharps), Tonality(tonality) {}
  std::string PrettyString() const;
  bool operator==(const KeySignature&) const = default;
};

struct SequencerSpecificEvent : MetaBase<MetaEventType::SequencerSpecific> {
  uint32_t DeltaTime = 0;
  SequencerSpecificEvent() = default;
  SequencerSpecificEvent(uint32_t deltaTime, ByteArray data) : DeltaTime(deltaTime), data_(std::move(data)) {}
  const ByteArray& Data() const { return data_.get(); }
  void SetData(ByteArray data) { data_ = std::move(data); }
  std::string PrettyString() const;
  bool operator==(const SequencerSpecificEvent&) const = default;

 private:
  Shared<ByteArray> data_;
};

// ---- system exclusive ----

// Type is SysexRaw whichever status byte it was read from. Status keeps that byte so that a
// rewrite gives back the same message: for 0xF0 the reader keeps the 0xF0 as the first byte of
// Data, for the others (0xF7 escapes) Data holds only the bytes after the length.
struct SysexEvent {
  static constexpr EventType Type = EventType::SysexRaw;
  uint32_t DeltaTime = 0;
  uint8_t Status = 0xF0;
  SysexEvent() = default;
  SysexEvent(uint32_t deltaTime, ByteArray sysexData) : DeltaTime(deltaTime), data_(std::move(sysexData)) {}
  SysexEvent(uint32_t deltaTime, ByteArray sysexData, uint8_t status)
      : DeltaTime(deltaTime), Status(status), data_(std::move(sysexData)) {}
  const ByteArray& Data() const { return data_.get(); }
  void SetData(ByteArray data) { data_ = std::move(data); }
  std::string PrettyString() const;
  bool operator==(const SysexEvent&) const = default;

 private:
  Shared<ByteArray> data_;
};

}  // namespace Events

using MidiMessage =
    std::variant<Events::NoteOffEvent, Events::NoteOnEvent, Events::NotePressureEvent, Events::ControllerEvent,
                 Events::ProgramChgEvent, Events::ChannelPressureEvent, Events::PitchBendEvent, Events::SequenceNumber,
                 Events::TextEvent, Events::CopyrightNotice, Events::TrackName, Events::InstrumentName, Events::Lyric,
                 Events::Marker, Events::CuePoint, Events::ChannelPrefix, Events::EndOfTrackEvent, Events::TempoEvent,
                 Events::SmtpeOffset, Events::TimeSignature, Events::KeySignature, Events::SequencerSpecificEvent,
                 Events::SysexEvent>;
static_assert(sizeof(MidiMessage) <= 32, "a message stays small: a song holds hundreds of thousands");

// What every message answers (IMidiMessage), the channel of channel events (IMidiEvent), the type
// of meta events (MetaEvent) and the text of the text metas (MetaTextEvent).
inline uint32_t DeltaTime(const MidiMessage& m) {
  return std::visit([](const auto& e) { return e.DeltaTime; }, m);
}
inline void SetDeltaTime(MidiMessage& m, uint32_t deltaTime) {
  std::visit([deltaTime](auto& e) { e.DeltaTime = deltaTime; }, m);
}
EventType Type(const MidiMessage& m);
std::string PrettyString(const MidiMessage& m);
std::optional<uint8_t> Channel(const MidiMessage& m);         // none for other than channel events
std::optional<MetaEventType> MetaType(const MidiMessage& m);  // none for other than meta events
const std::string* Text(const MidiMessage& m);                // none for other than text metas

std::string ToString(EventType t);
std::string ToString(MetaEventType t);

// One track: its messages in file order, its length in ticks and its name.
class MidiTrack {
 public:
  static inline int32_t Grid = 16;  // a grid resolution for users of the class

  int64_t TotalTicks = 0;  // the sum of the messages' delta times
  std::string Name;        // the text of the track's last track name, "" without one
  float Bpm = 0;           // set by the tempo map on the track whose notes it times
  std::vector<MidiMessage> Messages;

  MidiTrack() = default;
  MidiTrack(std::vector<MidiMessage> messages, int64_t totalTicks, std::string name)
      : TotalTicks(totalTicks), Name(std::move(name)), Messages(std::move(messages)) {}
  bool operator==(const MidiTrack&) const = default;
};

}  // namespace MidiCS
