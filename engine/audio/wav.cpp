/*
 * Writes float samples to a WAV file whose length need not be known beforehand. Opening puts down
 * a header with a zero data size, each append streams raw sample bytes and counts them, and
 * closing returns to the start to write the header again with the real size. A failed write stays
 * in the stream's state, so appending reports nothing and closing gives the result.
 */
#include "engine/audio/wav.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>

#include "engine/audio/clip.hpp"
#include "engine/core/log.hpp"

namespace eng {

static_assert(std::endian::native == std::endian::little, "WAV samples are written as they sit in memory");

namespace {
constexpr int kHeaderBytes = 44;
constexpr uint16_t kFormatFloat = 3;

// Emits the low byte first whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44
// AC 00 00.
void put(std::ostream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void writeHeader(std::ostream& out, uint32_t dataBytes) {
  constexpr uint32_t kBlock = AudioClip::kChannels * sizeof(float);
  out.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file, hence 44 - 8 = 36 plus the data.
  put(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  put(out, 16, 4);
  put(out, kFormatFloat, 2);
  put(out, AudioClip::kChannels, 2);
  put(out, AudioClip::kRate, 4);
  put(out, AudioClip::kRate * kBlock, 4);
  put(out, kBlock, 2);
  put(out, 32, 2);
  out.write("data", 4);
  put(out, dataBytes, 4);
}
}  // namespace

bool WavWriter::open(const std::filesystem::path& path) {
  // Finishes a file that is still open, whose header would otherwise keep its zero size.
  close();
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) {
    log::error("WavWriter: cannot create " + path.string());
    return false;
  }
  path_ = path;
  dataBytes_ = 0;
  writeHeader(file_, 0);
  return true;
}

void WavWriter::append(std::span<const float> stereoInterleaved) {
  if (!file_.is_open()) return;
  file_.write(reinterpret_cast<const char*>(stereoInterleaved.data()),
              static_cast<std::streamsize>(stereoInterleaved.size_bytes()));
  dataBytes_ += stereoInterleaved.size_bytes();
}

bool WavWriter::close() {
  // Nothing open counts as success, so the destructor can run after an explicit close.
  if (!file_.is_open()) return true;
  // A RIFF size field is 32 bits; past 4 GiB the header is wrong but the samples are still there.
  const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(dataBytes_, std::numeric_limits<uint32_t>::max() - 36));
  file_.seekp(0);
  writeHeader(file_, bytes);
  const bool ok = static_cast<bool>(file_);
  file_.close();
  if (!ok) log::error("WavWriter: failed writing " + path_.string());
  return ok;
}

bool writeWav(const std::filesystem::path& path, const AudioClip& clip) {
  if (!clip.loaded()) {
    log::error("writeWav: clip '" + clip.name() + "' has no audio data loaded");
    return false;
  }
  WavWriter writer;
  if (!writer.open(path)) return false;
  writer.append(clip.data());
  return writer.close();
}

}  // namespace eng
