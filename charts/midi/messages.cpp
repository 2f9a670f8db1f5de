/*
 * Turns messages into readable text and answers questions about a MidiMessage without the caller
 * knowing which class it holds. Each event class builds its own one-line PrettyString, and the
 * free functions visit the variant and hand over to the class or read its constants. The three
 * compile-time tests in the middle decide which classes have a channel, a meta type or a text; the
 * others answer with nullopt or null. Nothing here changes a message.
 */
#include "charts/midi/messages.hpp"

#include <type_traits>

namespace MidiCS {
namespace Events {

namespace {
std::string n(unsigned v) { return std::to_string(v); }
}  // namespace

std::string NoteOffEvent::PrettyString() const { return "NoteOff: " + n(Channel) + " " + n(Key) + " " + n(Velocity); }
std::string NoteOnEvent::PrettyString() const { return "NoteOn: " + n(Channel) + " " + n(Key) + " " + n(Velocity); }
std::string NotePressureEvent::PrettyString() const {
  return "NotePressure: " + n(Channel) + " " + n(Key) + " " + n(Pressure);
}
std::string ControllerEvent::PrettyString() const {
  return "Controller: " + n(Channel) + " " + n(Controller) + " " + n(Value);
}
std::string ProgramChgEvent::PrettyString() const { return "ProgramChg: " + n(Channel) + " " + n(Program); }
std::string ChannelPressureEvent::PrettyString() const { return "ChannelPressure: " + n(Channel) + " " + n(Pressure); }
std::string PitchBendEvent::PrettyString() const { return "PitchBend: " + n(Channel) + " " + n(Bend); }
std::string SequenceNumber::PrettyString() const { return "SequenceNumber: " + n(Number); }

// The label comes from ToString(M), so a Lyric holding "la" reads "Lyric: la". The text goes in
// whole and unescaped, so a line break in it stays in the result.
template <MetaEventType M>
std::string MetaTextEvent<M>::PrettyString() const {
  return ToString(M) + ": " + Text();
}
// The template's body is visible only in this file, so each text class needs its instantiation
// here. An alias added to the header without one would fail to link once its PrettyString is
// called.
template struct MetaTextEvent<MetaEventType::TextEvent>;
template struct MetaTextEvent<MetaEventType::CopyrightNotice>;
template struct MetaTextEvent<MetaEventType::TrackName>;
template struct MetaTextEvent<MetaEventType::InstrumentName>;
template struct MetaTextEvent<MetaEventType::Lyric>;
template struct MetaTextEvent<MetaEventType::Marker>;
template struct MetaTextEvent<MetaEventType::CuePoint>;

std::string ChannelPrefix::PrettyString() const { return "ChannelPrefix: " + n(Channel); }
std::string EndOfTrackEvent::PrettyString() const { return "EndOfTrack"; }
std::string TempoEvent::PrettyString() const { return "TempoEvent: " + n(MicrosPerQn); }
// Numbers are not zero-padded: 1 h 2 min 3 s, frame 4, 5 hundredths reads "1:2:3::4.5".
std::string SmtpeOffset::PrettyString() const {
  return "SmtpeOffset: " + n(Hours) + ":" + n(Minutes) + ":" + n(Seconds) + "::" + n(Frames) + "." + n(FrameHundredths);
}
// Denominator is printed as the stored exponent, so 6/8 (6 and 3) reads "6/3".
std::string TimeSignature::PrettyString() const {
  return "TimeSignature: " + n(Numerator) + "/" + n(Denominator) + " @ " + n(ClocksPerTick) + ", " +
         n(ThirtySecondNotesPer24Clocks);
}
// The raw byte is printed, so three flats read "253 sharps".
std::string KeySignature::PrettyString() const {
  return "KeySignature: " + n(Sharps) + " sharps, " + n(Tonality) + " tonality";
}
std::string SequencerSpecificEvent::PrettyString() const {
  return "SequencerSpecificEvent: " + std::to_string(Data().size()) + " bytes";
}
std::string SysexEvent::PrettyString() const { return "Sysex: " + std::to_string(Data().size()) + " bytes"; }

}  // namespace Events

namespace {
// Relies on the order of the enum values: the channel kinds end at PitchBend (0xE0), below Sysex
// (0xF0), while SysexRaw and MetaEvent lie above it.
template <class T>
constexpr bool isChannelEvent = T::Type < EventType::Sysex;
template <class T>
constexpr bool isMeta = T::Type == EventType::MetaEvent;
// Detected by the presence of Text(), not from a list, so a new class with that method is picked
// up by Text below.
template <class T>
constexpr bool isText = requires(const T& t) { t.Text(); };
}  // namespace

// A SysexEvent answers SysexRaw even when its Status is 0xF0.
EventType Type(const MidiMessage& m) {
  return std::visit([](const auto& e) { return std::decay_t<decltype(e)>::Type; }, m);
}
std::string PrettyString(const MidiMessage& m) {
  return std::visit([](const auto& e) { return e.PrettyString(); }, m);
}
// ChannelPrefix has a Channel field too but is a meta event, so it answers nullopt.
std::optional<uint8_t> Channel(const MidiMessage& m) {
  return std::visit(
      [](const auto& e) -> std::optional<uint8_t> {
        using T = std::decay_t<decltype(e)>;
        if constexpr (isChannelEvent<T>) return e.Channel;
        else return std::nullopt;
      },
      m);
}
std::optional<MetaEventType> MetaType(const MidiMessage& m) {
  return std::visit(
      [](const auto& e) -> std::optional<MetaEventType> {
        using T = std::decay_t<decltype(e)>;
        if constexpr (isMeta<T>) return T::MetaType;
        else return std::nullopt;
      },
      m);
}
// The pointer refers to the string the message holds, so it must not outlive the message or a
// SetText on it. A text meta with no text set gives a pointer to an empty string; null means only
// that the message is no text meta.
const std::string* Text(const MidiMessage& m) {
  return std::visit(
      [](const auto& e) -> const std::string* {
        using T = std::decay_t<decltype(e)>;
        if constexpr (isText<T>) return &e.Text();
        else return nullptr;
      },
      m);
}

std::string ToString(EventType t) {
  switch (t) {
    case EventType::NoteOff: return "NoteOff";
    case EventType::NoteOn: return "NoteOn";
    case EventType::NotePresure: return "NotePresure";
    case EventType::Controller: return "Controller";
    case EventType::ProgramChange: return "ProgramChange";
    case EventType::ChannelPressure: return "ChannelPressure";
    case EventType::PitchBend: return "PitchBend";
    case EventType::Sysex: return "Sysex";
    case EventType::SysexRaw: return "SysexRaw";
    case EventType::MetaEvent: return "MetaEvent";
  }
  // Reached for a value outside the enum, such as one cast from a byte: 0x10 reads "16".
  return std::to_string(static_cast<unsigned>(t));
}

// These names also begin the PrettyString of the text metas, so renaming one changes that output.
std::string ToString(MetaEventType t) {
  switch (t) {
    case MetaEventType::SequenceNumber: return "SequenceNumber";
    case MetaEventType::TextEvent: return "TextEvent";
    case MetaEventType::CopyrightNotice: return "CopyrightNotice";
    case MetaEventType::TrackName: return "TrackName";
    case MetaEventType::InstrumentName: return "InstrumentName";
    case MetaEventType::Lyric: return "Lyric";
    case MetaEventType::Marker: return "Marker";
    case MetaEventType::CuePoint: return "CuePoint";
    case MetaEventType::ChannelPrefix: return "ChannelPrefix";
    case MetaEventType::EndOfTrack: return "EndOfTrack";
    case MetaEventType::TempoEvent: return "TempoEvent";
    case MetaEventType::SmtpeOffset: return "SmtpeOffset";
    case MetaEventType::TimeSignature: return "TimeSignature";
    case MetaEventType::KeySignature: return "KeySignature";
    case MetaEventType::SequencerSpecific: return "SequencerSpecific";
  }
  return std::to_string(static_cast<unsigned>(t));
}

}  // namespace MidiCS
