#pragma once
// Writes a MidiFile as a Standard MIDI File the reader accepts: the header, then one chunk per
// track with running status. Writes run one at a time (one running status for the program).
#include <functional>

#include "charts/midi/midi_file.hpp"
#include "charts/midi/stream_extensions.hpp"

namespace MidiCS {

class MidiFileWriter {
 public:
  static inline uint8_t running_status = 0;  // the last channel status written; 0 for none

  // Calls isDone(true) at the end, or isDone(false) before the error passes on to the caller.
  static void WriteSMF(const MidiFile& f, OutputStream& s, const std::function<void(bool)>& isDone = nullptr);
  static void writeMessage(const MidiMessage& m, OutputStream& s);
};

}  // namespace MidiCS
