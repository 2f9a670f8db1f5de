#pragma once
// Helpers for the MIDI tests: byte builders for hand-made files and the committed test songs.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "charts/midi/midi_file_reader.hpp"
#include "engine/platform/files.hpp"

namespace midi_test {

using Bytes = std::vector<uint8_t>;

inline Bytes header(uint16_t format, uint16_t tracks, uint16_t division) {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
          static_cast<uint8_t>(tracks >> 8), static_cast<uint8_t>(tracks), static_cast<uint8_t>(division >> 8),
          static_cast<uint8_t>(division)};
}

inline Bytes chunk(const Bytes& events) {
  auto n = static_cast<uint32_t>(events.size());
  Bytes out = {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
               static_cast<uint8_t>(n)};
  out.insert(out.end(), events.begin(), events.end());
  return out;
}

// A file of the given format and division with one chunk per event list.
inline Bytes song(uint16_t format, uint16_t division, std::initializer_list<Bytes> tracks) {
  Bytes out = header(format, static_cast<uint16_t>(tracks.size()), division);
  for (const Bytes& t : tracks) {
    Bytes c = chunk(t);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes fixture(const std::string& name) {
  auto b = eng::readFile(std::string(SB_TEST_DATA) + "/midi/" + name);
  return b ? *b : Bytes{};
}

}  // namespace midi_test
