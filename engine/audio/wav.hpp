#pragma once
// Streams 32-bit float stereo 44100 Hz WAV to disk, so long headless recordings need no memory.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace eng {

class AudioClip;

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Logs an error and returns false if the file cannot be created.
  bool open(const std::filesystem::path& path);
  bool isOpen() const { return file_.is_open(); }
  void append(std::span<const float> stereoInterleaved);
  // Fills in the sizes the header left blank; false if any write failed.
  bool close();

 private:
  std::ofstream file_;
  std::filesystem::path path_;
  uint64_t dataBytes_ = 0;
};

// Writes a whole clip; false (with an error logged) if it could not.
bool writeWav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace eng
