#pragma once
// Decoded sound. Every clip is held as interleaved stereo float at 44100 Hz, whatever it was
// stored as, so the mixer never converts while playing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // WAV (any format SDL reads) or OGG Vorbis. Bad bytes log an error and give nullptr.
  static std::shared_ptr<AudioClip> decode(std::span<const uint8_t> bytes, std::string name);
  // Procedural sound, already stereo interleaved at 44100 Hz (an odd trailing value is dropped).
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<float> stereoInterleaved);

  const std::string& name() const { return name_; }
  // These describe the stored data, not the file it came from: always 2 and 44100.
  int channels() const { return kChannels; }
  int frequency() const { return kRate; }
  // Frames per channel. Kept after unloadAudioData, so timings still work.
  int64_t samples() const { return frames_; }
  int64_t sampleCount() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / kRate; }

  // Interleaved L,R; empty once unloaded.
  std::span<const float> data() const { return data_; }
  bool loaded() const { return loaded_; }
  // Frees the samples; a voice still playing this clip goes silent but keeps its timing.
  void unloadAudioData();

  AudioClip(std::string name, std::vector<float> stereoInterleaved);

 private:
  std::string name_;
  std::vector<float> data_;
  int64_t frames_ = 0;
  bool loaded_ = true;
};

}  // namespace eng
