// libFuzzer target for the MIDI reader (scripts/fuzz-midi.sh builds and runs it).
//
// Any input must either read or be refused with one of the library's errors; anything else (a
// crash, a sanitizer report, another exception, an allocation past the script's limit) is a
// finding. What reads must survive a write and a second read, and writing that again must give
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "charts/midi/midi_file_reader.hpp"
#include "charts/midi/midi_file_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MidiCS;
  std::optional<MidiFile> file;
  try {
    file.emplace(MidiFileReader::FromBytes(std::span<const uint8_t>(data, size)));
  } catch (const InvalidDataException&) {
    return 0;
  } catch (const NotSupportedException&) {
    return 0;
  } catch (const ArgumentException&) {
    return 0;
  }
  MemoryOutputStream once;
  try {
    MidiFileWriter::WriteSMF(*file, once);
  } catch (const InvalidDataException&) {
    return 0;  // a value read from four bytes can add up past what four bytes hold (a long text)
  }
  MemoryOutputStream twice;
  MidiFileWriter::WriteSMF(MidiFileReader::FromBytes(once.Bytes()), twice);
  if (twice.Bytes() != once.Bytes()) std::abort();
  return 0;
}
