#pragma once
// Sound for the mixer. A decoded clip is held as interleaved stereo float at 44100 Hz, whatever it
// was stored as, so the mixer never converts while playing. A streamed clip (OGG Vorbis only)
// keeps its compressed bytes, and each voice playing it decodes a block at a time as the mixer
// pulls: a minute of music is half a megabyte instead of twenty.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct stb_vorbis;

namespace eng {

enum class AudioLoadType {
  DecompressOnLoad,  // decoded whole at load
  DecompressOnUse,   // OGG kept compressed until first played (or its samples first read), then
                     // decoded whole: effects a session may never play cost only their bytes
  Streaming,         // decoded as it plays: music
};

class ClipStream;

class AudioClip {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  // WAV (any format SDL reads) or OGG Vorbis. Bad bytes log an error and give nullptr. Streaming
  // applies to OGG; a WAV is decoded whole either way.
  static std::shared_ptr<AudioClip> decode(std::span<const uint8_t> bytes, std::string name,
                                           AudioLoadType type = AudioLoadType::DecompressOnLoad);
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

  // Interleaved L,R; empty once unloaded, and always empty for a streamed clip. A clip loaded
  // with DecompressOnUse is decoded here the first time (main thread).
  std::span<const float> data() const {
    if (pending_) decodeNow();
    return data_;
  }
  bool loaded() const { return loaded_; }
  bool streamed() const { return compressed_ != nullptr && !pending_; }
  // Still compressed: a DecompressOnUse clip nobody has played yet.
  bool decodePending() const { return pending_; }
  // A decoder for a streamed clip, at its first frame; null for a decoded or unloaded clip.
  std::unique_ptr<ClipStream> openStream() const;
  // Frees the samples (or the compressed bytes); a voice still playing this clip goes silent but
  // keeps its timing.
  void unloadAudioData();

  AudioClip(std::string name, std::vector<float> stereoInterleaved);

 private:
  AudioClip() = default;
  void decodeNow() const;
  std::string name_;
  mutable std::vector<float> data_;
  mutable std::shared_ptr<const std::vector<uint8_t>> compressed_;
  mutable int64_t frames_ = 0;
  mutable bool pending_ = false;  // DecompressOnUse, not decoded yet
  bool loaded_ = true;
};

// One reader of a streamed clip: frames come out as the decoded clip would hold them (stereo,
// 44100 Hz, the same resampling), decoded a block at a time just ahead of the reader. Reading on
// from where the last read ended is cheap; a jump back or far ahead seeks, sample-exactly.
class ClipStream {
 public:
  static constexpr int kBlock = 1024;  // native frames decoded per pull

  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  int64_t frames() const { return frames_; }
  // Frame i into l, r; false (and silence) past the end or when the stream cannot be read.
  bool frame(int64_t i, float& l, float& r);
  // What this reader holds beyond the shared compressed bytes: the decoder and its window.
  size_t memoryBytes() const;

 private:
  friend class AudioClip;
  ClipStream() = default;
  bool nativeFrame(int64_t n, float& l, float& r);
  bool fill(int64_t n);

  stb_vorbis* vorbis_ = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> bytes_;  // alive while the decoder reads them
  int channels_ = 0;
  int right_ = 0;  // which native channel is the right one
  int rate_ = AudioClip::kRate;
  int64_t native_ = 0;  // frames at the native rate
  int64_t frames_ = 0;  // frames at 44100 Hz
  double step_ = 1;     // native frames per output frame
  // Native stereo frames [start_, start_ + count_); the decoder stands at start_ + count_.
  std::vector<float> window_;
  int64_t start_ = 0;
  int64_t count_ = 0;
  std::vector<float> chunk_;  // one pull, in the native channel layout
  size_t decoderBytes_ = 0;
};

}  // namespace eng
