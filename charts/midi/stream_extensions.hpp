#pragma once
// Byte streams for the MIDI reader and writer and the helpers on them.
//
// MemoryStream reads from bytes it does not own. Every read is bounded by the data: a fixed-width
// field cut off by the end reads its missing bytes as 0, ReadBytes returns what is left, and a
// skip stops at the end. OutputStream is where the writer puts bytes; a stream that fails throws.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "charts/midi/errors.hpp"

namespace MidiCS {

enum class TextEncoding : uint8_t { ASCII, UTF8 };

class MemoryStream {
 public:
  explicit MemoryStream(std::span<const uint8_t> data) : data_(data) {}
  int64_t Length() const { return static_cast<int64_t>(data_.size()); }
  int64_t Position() const { return static_cast<int64_t>(pos_); }
  // Moves to an absolute position, clamped to the data.
  void Seek(int64_t position) { pos_ = position <= 0 ? 0 : std::min<size_t>(static_cast<size_t>(position), data_.size()); }
  // Moves forward by count bytes, stopping at the end of the data.
  void Skip(uint64_t count) { pos_ += static_cast<size_t>(std::min<uint64_t>(count, data_.size() - pos_)); }
  size_t Remaining() const { return data_.size() - pos_; }
  // The next byte, or -1 at the end of the data.
  int ReadByte() { return pos_ < data_.size() ? data_[pos_++] : -1; }
  // Copies up to count bytes; returns how many there were.
  size_t Read(uint8_t* out, size_t count) {
    size_t n = std::min(count, Remaining());
    if (n) std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual void Write(const uint8_t* bytes, size_t count) = 0;
  void WriteByte(uint8_t b) { Write(&b, 1); }
};

class MemoryOutputStream : public OutputStream {
 public:
  MemoryOutputStream() = default;
  explicit MemoryOutputStream(size_t capacity) { bytes_.reserve(capacity); }
  void Write(const uint8_t* bytes, size_t count) override { bytes_.insert(bytes_.end(), bytes, bytes + count); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  size_t Length() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

struct StreamExtensions {
  // ---- fixed-width readers: missing bytes at the end read as 0 ----
  template <size_t N>
  static uint64_t ReadBE(MemoryStream& s) {
    uint8_t b[N] = {};
    s.Read(b, N);
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i) v = (v << 8) | b[i];
    return v;
  }
  template <size_t N>
  static uint64_t ReadLE(MemoryStream& s) {
    uint8_t b[N] = {};
    s.Read(b, N);
    uint64_t v = 0;
    for (size_t i = N; i-- > 0;) v = (v << 8) | b[i];
    return v;
  }
  static uint8_t ReadUInt8(MemoryStream& s) {
    int b = s.ReadByte();
    return b < 0 ? 0 : static_cast<uint8_t>(b);
  }
  static int8_t ReadInt8(MemoryStream& s) { return static_cast<int8_t>(ReadUInt8(s)); }
  static uint16_t ReadUInt16LE(MemoryStream& s) { return static_cast<uint16_t>(ReadLE<2>(s)); }
  static int16_t ReadInt16LE(MemoryStream& s) { return static_cast<int16_t>(ReadLE<2>(s)); }
  static uint16_t ReadUInt16BE(MemoryStream& s) { return static_cast<uint16_t>(ReadBE<2>(s)); }
  static int16_t ReadInt16BE(MemoryStream& s) { return static_cast<int16_t>(ReadBE<2>(s)); }
  static int32_t ReadUInt24LE(MemoryStream& s) { return static_cast<int32_t>(ReadLE<3>(s)); }
  static int32_t ReadInt24LE(MemoryStream& s) { return signExtend24(static_cast<uint32_t>(ReadLE<3>(s))); }
  static uint32_t ReadUInt24BE(MemoryStream& s) { return static_cast<uint32_t>(ReadBE<3>(s)); }
  static int32_t ReadInt24BE(MemoryStream& s) { return signExtend24(static_cast<uint32_t>(ReadBE<3>(s))); }
  static uint32_t ReadUInt32LE(MemoryStream& s) { return static_cast<uint32_t>(ReadLE<4>(s)); }
  static int32_t ReadInt32LE(MemoryStream& s) { return static_cast<int32_t>(ReadLE<4>(s)); }
  static uint32_t ReadUInt32BE(MemoryStream& s) { return static_cast<uint32_t>(ReadBE<4>(s)); }
  static int32_t ReadInt32BE(MemoryStream& s) { return static_cast<int32_t>(ReadBE<4>(s)); }
  static uint64_t ReadUInt64LE(MemoryStream& s) { return ReadLE<8>(s); }
  static int64_t ReadInt64LE(MemoryStream& s) { return static_cast<int64_t>(ReadLE<8>(s)); }
  static uint64_t ReadUInt64BE(MemoryStream& s) { return ReadBE<8>(s); }
  static int64_t ReadInt64BE(MemoryStream& s) { return static_cast<int64_t>(ReadBE<8>(s)); }
  // Big-endian from n bytes; 0 without reading when n is above 8.
  static int64_t ReadMultibyteBE(MemoryStream& s, int n);
  static float ReadFloat(MemoryStream& s) {
    uint32_t bits = ReadUInt32LE(s);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }

  // count bytes, or those left before the end when fewer remain.
  static std::vector<uint8_t> ReadBytes(MemoryStream& s, uint64_t count) {
    std::vector<uint8_t> out(static_cast<size_t>(std::min<uint64_t>(count, s.Remaining())));
    s.Read(out.data(), out.size());
    return out;
  }

  // A variable-length quantity of at most 4 bytes; the end of the data reads as 0xFF, so a cut-off
  // number fails like a long one.
  static uint32_t ReadMidiMultiByte(MemoryStream& s) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      int b = s.ReadByte();
      if (b < 0) b = 0xFF;
      value = (value << 7) | static_cast<uint32_t>(b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    throw InvalidDataException("Variable-length MIDI number > 4 bytes");
  }

  // One character per byte, ending before a zero byte, at limit characters (−1: none) or at the end.
  static std::string ReadASCIINullTerminated(MemoryStream& s, int limit);
  // A little-endian 32-bit length n, then n bytes decoded with the encoding; bytes missing at the
  // end of the data read as 0, so the text has n characters' worth of bytes. A negative length
  // reads as "", and a length beyond the whole stream raises InvalidDataException rather than
  // making a text of that many zeros.
  static std::string ReadLengthPrefixedString(MemoryStream& s, TextEncoding encoding);
  static std::string ReadLengthUTF8(MemoryStream& s) { return ReadLengthPrefixedString(s, TextEncoding::UTF8); }
  // Bytes as text, in UTF-8: ASCII turns each byte above 0x7F into '?', UTF-8 replaces each
  // malformed sequence with U+FFFD.
  static std::string Decode(std::span<const uint8_t> bytes, TextEncoding encoding);

  // ---- writers ----
  static void WriteUInt16LE(OutputStream& s, uint16_t v) { writeLE<2>(s, v); }
  static void WriteInt16LE(OutputStream& s, int16_t v) { writeLE<2>(s, static_cast<uint16_t>(v)); }
  static void WriteUInt24LE(OutputStream& s, uint32_t v) { writeLE<3>(s, v); }
  static void WriteUInt24BE(OutputStream& s, uint32_t v) { writeBE<3>(s, v); }
  static void WriteUInt32LE(OutputStream& s, uint32_t v) { writeLE<4>(s, v); }
  static void WriteInt32LE(OutputStream& s, int32_t v) { writeLE<4>(s, static_cast<uint32_t>(v)); }
  static void WriteUInt64LE(OutputStream& s, uint64_t v) { writeLE<8>(s, v); }
  static void WriteInt64LE(OutputStream& s, int64_t v) { writeLE<8>(s, static_cast<uint64_t>(v)); }
  template <class T>
    requires std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
  static void WriteLE(OutputStream& s, T v) {
    writeLE<sizeof(T)>(s, static_cast<std::make_unsigned_t<T>>(v));
  }
  template <class T>
    requires std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
  static void WriteBE(OutputStream& s, T v) {
    writeBE<sizeof(T)>(s, static_cast<std::make_unsigned_t<T>>(v));
  }
  template <class T>
    requires std::is_integral_v<T> && (sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8)
  static T FlipEndian(T v) {
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    std::make_unsigned_t<T> r = 0;
    for (size_t i = 0; i < sizeof(T); ++i) r = static_cast<decltype(r)>((r << 8) | ((u >> (8 * i)) & 0xFF));
    return static_cast<T>(r);
  }
  // A variable-length quantity; values of 0x10000000 and more need five bytes, which no reader
  // accepts, so they are refused.
  static void WriteMidiMultiByte(OutputStream& s, uint32_t value) {
    if (value > 0x0FFFFFFF) throw InvalidDataException("Variable-length MIDI number > 4 bytes");
    uint8_t b[4];
    int n = 0;
    b[3] = value & 0x7F;
    for (value >>= 7; value; value >>= 7) b[3 - ++n] = 0x80 | (value & 0x7F);
    s.Write(b + 3 - n, static_cast<size_t>(n + 1));
  }

 private:
  static int32_t signExtend24(uint32_t v) { return static_cast<int32_t>(v << 8) >> 8; }
  template <size_t N>
  static void writeLE(OutputStream& s, uint64_t v) {
    uint8_t b[N];
    for (size_t i = 0; i < N; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    s.Write(b, N);
  }
  template <size_t N>
  static void writeBE(OutputStream& s, uint64_t v) {
    uint8_t b[N];
    for (size_t i = 0; i < N; ++i) b[N - 1 - i] = static_cast<uint8_t>(v >> (8 * i));
    s.Write(b, N);
  }
};

}  // namespace MidiCS
