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

std::string StreamExtensions::ReadLengthPrefixedString(MemoryStream& s, TextEncoding encoding) {
  int32_t n = ReadInt32LE(s);
  if (n <= 0) return "";
  if (n > s.Length())
    throw InvalidDataException("A text of " + std::to_string(n) + " bytes is longer than the whole stream of " +
                               std::to_string(s.Length()));
  auto bytes = ReadBytes(s, static_cast<uint64_t>(n));
  bytes.resize(static_cast<size_t>(n), 0);
  return Decode(bytes, encoding);
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of b, or 0 when it is malformed;
// *bad then counts the bytes of its longest well-formed beginning (at least 1), which one U+FFFD
// replaces.
size_t utf8Sequence(std::span<const uint8_t> b, size_t* bad) {
  const uint8_t lead = b[0];
  *bad = 1;
  if (lead < 0x80) return 1;
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (!length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (i >= b.size()) return 0;
    // The second byte's range excludes overlong forms, surrogates and code points above U+10FFFF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (i == 1) {
      if (lead == 0xE0) lo = 0xA0;
      else if (lead == 0xED) hi = 0x9F;
      else if (lead == 0xF0) lo = 0x90;
      else if (lead == 0xF4) hi = 0x8F;
    }
    if (b[i] < lo || b[i] > hi) return 0;
    *bad = i + 1;
  }
  return length;
}

}  // namespace

std::string StreamExtensions::Decode(std::span<const uint8_t> bytes, TextEncoding encoding) {
  std::string out;
  if (encoding == TextEncoding::ASCII) {
    out.assign(bytes.size(), '?');
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] < 0x80) out[i] = static_cast<char>(bytes[i]);
    return out;
  }
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    size_t bad = 1;
    if (size_t n = utf8Sequence(bytes.subspan(i), &bad)) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += bad;
    }
  }
  return out;
}

}  // namespace MidiCS
