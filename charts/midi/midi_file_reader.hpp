#pragma once
// Reads Standard MIDI Files (formats 0 and 1, ticks-per-quarter-note division) into a MidiFile.
//
// Running status carries across the tracks of one file and starts afresh with every file, so what
// a file reads as never depends on what was read before. Reads run one at a time (one running
// status for the program).
#include <cstdint>
#include <optional>
#include <span>

#include "charts/midi/midi_file.hpp"
#include "charts/midi/stream_extensions.hpp"

namespace MidiCS {

class MidiFileReader {
 public:
  static inline uint8_t lastStatus = 0;  // the last channel status byte of the file being read

  static MidiFile FromBytes(std::span<const uint8_t> bytes);
  static MidiFile FromStream(MemoryStream& s);
  static MidiTrack readTrack(MemoryStream& s);
  // One event; none for a meta event of a type the library skips.
  static std::optional<MidiMessage> readMessage(MemoryStream& s);

 private:
  // Appends the event to out unless it is skipped; returns its delta time then.
  static std::optional<uint32_t> readMessageInto(MemoryStream& s, std::vector<MidiMessage>& out);
  static MidiTrack readTrack(MemoryStream& s, size_t& soundingNoteOns);
};

}  // namespace MidiCS
