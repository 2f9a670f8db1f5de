#include "charts/midi/stream_extensions.hpp"

namespace MidiCS {

int64_t StreamExtensions::ReadMultibyteBE(MemoryStream& s, int n) {
  if (n > 8 || n < 0) return 0;
  auto bytes = ReadBytes(s, static_cast<uint64_t>(n));
  bytes.resize(static_cast<size_t>(n), 0);
  uint64_t v = 0;
  for (uint8_t b : bytes) v = (v << 8) | b;
  return static_cast<int64_t>(v);
}

std::string StreamExtensions::ReadASCIINullTerminated(MemoryStream& s, int limit) {
  std::string out;
  while (limit < 0 || static_cast<int>(out.size()) < limit) {
    int b = s.ReadByte();
    if (b <= 0) break;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string StreamExtensions::ReadLengthUTF8(MemoryStream& s) {
  int32_t n = ReadInt32LE(s);
  if (n <= 0) return "";
  auto bytes = ReadBytes(s, static_cast<uint64_t>(n));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace MidiCS
