/*
 * Turns WAV or OGG Vorbis bytes into stereo float frames at 44100 Hz, either whole or through a
 * reader that decodes blocks on demand. AudioClip::decode picks the path from the leading bytes
 * and the load type; a clip left compressed is later expanded by decodeNow or read through
 * openStream. Each reader shares ownership of the compressed bytes, because its decoder reads them
 * in place. Both paths use the same channel choice, length rounding and interpolation, so their
 * frames match.
 */
#include "engine/audio/clip.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/log.hpp"

// The stb package ships the decoder compiled in libstb; we only want its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {

using Samples = std::optional<std::vector<float>>;

// The size test runs first, so memcmp stays inside short input: "WAVE" at 8 needs at least 12
// bytes.
bool hasMagic(std::span<const uint8_t> bytes, size_t at, const char* magic) {
  const size_t n = std::strlen(magic);
  return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

void fail(const std::string& name, const std::string& why) { log::error("AudioClip '" + name + "': " + why); }

// SDL_AudioCVT rather than SDL_AudioStream: in SDL 2.26 a flushed stream loses about half of a
// short resampled input, while the one-shot converter returns the whole length.
Samples decodeWav(std::span<const uint8_t> bytes, const std::string& name) {
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 rawBytes = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The argument 1 makes SDL close rw whether or not the load succeeds, so no path here frees it.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &raw, &rawBytes)) {
    fail(name, std::string("bad WAV: ") + SDL_GetError());
    return std::nullopt;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, AudioClip::kChannels,
                        AudioClip::kRate) < 0) {
    fail(name, std::string("cannot convert WAV: ") + SDL_GetError());
    SDL_FreeWAV(raw);
    return std::nullopt;
  }
  const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  // Rounds down to whole frames. In 16-bit stereo a frame is 4 bytes, so 10 raw bytes become 8.
  cvt.len = static_cast<int>(rawBytes / frameBytes * frameBytes);
  // SDL converts in place, and len * len_mult is the room its largest intermediate step needs.
  std::vector<Uint8> work(static_cast<size_t>(cvt.len) * cvt.len_mult);
  std::memcpy(work.data(), raw, cvt.len);
  SDL_FreeWAV(raw);
  cvt.buf = work.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    fail(name, std::string("cannot convert WAV: ") + SDL_GetError());
    return std::nullopt;
  }
  // SDL_ConvertAudio sets len_cvt, so when no conversion was needed the input length is the one to
  // use.
  const int outBytes = cvt.needed ? cvt.len_cvt : cvt.len;
  std::vector<float> out(outBytes / sizeof(float));
  std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
  return out;
}

// Stereo from any Vorbis layout: its channel order puts right second only for 2 and 4 channels.
int rightChannel(int channels) { return channels == 1 ? 0 : (channels == 2 || channels == 4) ? 1 : 2; }

// Rounds to the nearest frame: 1000 frames at 48000 Hz give 918.75, so 919.
int64_t resampledFrames(int64_t native, int rate) {
  if (rate == AudioClip::kRate) return native;
  return std::llround(static_cast<double>(native) * AudioClip::kRate / rate);
}

// Each output frame blends the two input frames around its position. At 22050 Hz the step is 0.5,
// so output frame 3 sits at 1.5 and is the mean of input frames 1 and 2. Near the end both indexes
// clamp to the last frame, which is then repeated: two input frames give four, the fourth a copy
// of the second input.
std::vector<float> resampleLinear(const std::vector<float>& stereo, int rate) {
  const size_t inFrames = stereo.size() / 2;
  if (rate == AudioClip::kRate || inFrames == 0) return stereo;
  const auto outFrames = static_cast<size_t>(resampledFrames(static_cast<int64_t>(inFrames), rate));
  const double step = static_cast<double>(rate) / AudioClip::kRate;
  std::vector<float> out(outFrames * 2);
  for (size_t j = 0; j < outFrames; ++j) {
    const double p = static_cast<double>(j) * step;
    const size_t a = std::min(static_cast<size_t>(p), inFrames - 1);
    const size_t b = std::min(a + 1, inFrames - 1);
    const auto f = static_cast<float>(p - static_cast<double>(a));
    for (int c = 0; c < 2; ++c) out[2 * j + c] = stereo[2 * a + c] * (1 - f) + stereo[2 * b + c] * f;
  }
  return out;
}

// The decoder keeps pointing into bytes, which must outlive it. The caller closes the returned
// handle.
stb_vorbis* openOgg(std::span<const uint8_t> bytes, const std::string& name) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v) fail(name, "bad OGG Vorbis (stb_vorbis error " + std::to_string(error) + ")");
  return v;
}

Samples decodeOgg(std::span<const uint8_t> bytes, const std::string& name) {
  stb_vorbis* v = openOgg(bytes, name);
  if (!v) return std::nullopt;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const int channels = info.channels;
  const int right = rightChannel(channels);
  const bool native = info.sample_rate == static_cast<unsigned>(AudioClip::kRate);
  // At 44100 Hz the frames go straight into the stereo result: no whole-length copies on the way.
  std::vector<float> stereo;
  // The declared length only sizes the reservation; the loop below takes as many frames as the
  // decoder yields.
  stereo.reserve(static_cast<size_t>(stb_vorbis_stream_length_in_samples(v)) * 2);
  std::vector<float> chunk(4096 * static_cast<size_t>(channels));
  // The size passed is in floats, but the result counts frames per channel; 0 ends the loop.
  while (int got = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()))) {
    for (int i = 0; i < got; ++i) {
      stereo.push_back(chunk[static_cast<size_t>(i) * channels]);
      // For mono, right is 0, so both sides get the same sample.
      stereo.push_back(chunk[static_cast<size_t>(i) * channels + right]);
    }
  }
  stb_vorbis_close(v);
  if (stereo.empty()) {
    fail(name, "OGG Vorbis stream holds no audio");
    return std::nullopt;
  }
  if (native) return stereo;
  return resampleLinear(stereo, static_cast<int>(info.sample_rate));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> stereoInterleaved)
    : name_(std::move(name)), data_(std::move(stereoInterleaved)) {
  data_.resize(data_.size() / 2 * 2);
  frames_ = static_cast<int64_t>(data_.size() / 2);
}

std::shared_ptr<AudioClip> AudioClip::decode(std::span<const uint8_t> bytes, std::string name, AudioLoadType type) {
  // Both decoders take the length as an int, so a larger size would not survive the casts.
  if (bytes.size() > INT_MAX) {
    fail(name, "file too large");
    return nullptr;
  }
  Samples samples;
  if (hasMagic(bytes, 0, "RIFF") && hasMagic(bytes, 8, "WAVE")) {
    samples = decodeWav(bytes, name);
  } else if (hasMagic(bytes, 0, "OggS") && type != AudioLoadType::DecompressOnLoad) {
    // Opened once here so a bad file fails at load, as a decoded one would, and the length is known.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    // The name moves in before openStream, which logs under name_. From here on the parameter is
    // moved from, so later messages use clip->name_.
    clip->name_ = std::move(name);
    clip->compressed_ = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    auto stream = clip->openStream();
    if (!stream) return nullptr;
    if (stream->frames() <= 0) {
      fail(clip->name_, "OGG Vorbis stream holds no audio");
      return nullptr;
    }
    clip->frames_ = stream->frames();
    // This flag alone separates the two compressed kinds: when set, data() decodes the clip whole;
    // when clear, streamed() is true and data() stays empty.
    clip->pending_ = type == AudioLoadType::DecompressOnUse;
    return clip;
  } else if (hasMagic(bytes, 0, "OggS")) {
    samples = decodeOgg(bytes, name);
  } else {
    fail(name, "not WAV or OGG Vorbis data");
  }
  // Whichever branch failed has already logged the reason.
  if (!samples) return nullptr;
  return std::make_shared<AudioClip>(std::move(name), std::move(*samples));
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> stereoInterleaved) {
  return std::make_shared<AudioClip>(std::move(name), std::move(stereoInterleaved));
}

// Drops only the clip's own reference to the compressed bytes; an open ClipStream holds another,
// so its decoder stays valid. Clearing pending_ keeps data() from attempting a decode afterwards.
void AudioClip::unloadAudioData() {
  data_.clear();
  data_.shrink_to_fit();
  compressed_.reset();
  pending_ = false;
  loaded_ = false;
}

// Runs from the const data(), hence the mutable members. pending_ is cleared before decoding, so a
// failure is logged once and not retried; data_ then stays empty and frames_ keeps the declared
// length. The local pointer keeps the bytes alive until decodeOgg is done with them.
void AudioClip::decodeNow() const {
  pending_ = false;
  const auto bytes = std::move(compressed_);
  compressed_.reset();
  if (!bytes) return;
  if (auto samples = decodeOgg(*bytes, name_)) {
    data_ = std::move(*samples);
    // The decoder's count, should it differ from the length the stream declared.
    frames_ = static_cast<int64_t>(data_.size() / 2);
  }
}

std::unique_ptr<ClipStream> AudioClip::openStream() const {
  if (!compressed_) return nullptr;
  stb_vorbis* v = openOgg(*compressed_, name_);
  if (!v) return nullptr;
  std::unique_ptr<ClipStream> s(new ClipStream());
  // Handed over at once, so the destructor closes the decoder if a later allocation throws.
  s->vorbis_ = v;
  s->bytes_ = compressed_;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  s->channels_ = info.channels;
  s->right_ = rightChannel(info.channels);
  s->rate_ = static_cast<int>(info.sample_rate);
  s->native_ = stb_vorbis_stream_length_in_samples(v);
  // A rate of 0 would divide by zero; it gives 0 frames instead, which decode rejects.
  s->frames_ = s->rate_ > 0 ? resampledFrames(s->native_, s->rate_) : 0;
  s->step_ = static_cast<double>(s->rate_) / kRate;
  // One block plus the single frame that fill carries over, two floats each.
  s->window_.resize(2 * (ClipStream::kBlock + 1));
  s->chunk_.resize(static_cast<size_t>(ClipStream::kBlock) * info.channels);
  s->decoderBytes_ = info.setup_memory_required + info.temp_memory_required;
  return s;
}

ClipStream::~ClipStream() {
  // Members are destroyed after this body, so bytes_ still exists while the decoder closes.
  if (vorbis_) stb_vorbis_close(vorbis_);
}

size_t ClipStream::memoryBytes() const {
  return sizeof(*this) + decoderBytes_ + (window_.capacity() + chunk_.capacity()) * sizeof(float);
}

// Brings native frame n into the window, decoding forward or seeking. With the window at [0,
// 1024), n = 1024 pulls one block and leaves [1023, 2048); n = 2048 is still reached by decoding
// on, while 2049 seeks. A false result means n is out of range or the decoder could not deliver
// it.
bool ClipStream::fill(int64_t n) {
  if (n >= start_ && n < start_ + count_) return true;
  if (n < 0 || n >= native_) return false;
  if (n < start_ || n > start_ + count_ + kBlock) {
    if (!stb_vorbis_seek(vorbis_, static_cast<unsigned>(n))) return false;
    start_ = n;
    // Emptied so that the loop does not carry over an old frame that does not adjoin n.
    count_ = 0;
  }
  while (n >= start_ + count_) {
    // Keep the last frame: interpolation reads it together with the first new one.
    if (count_ > 0) {
      window_[0] = window_[2 * (count_ - 1)];
      window_[1] = window_[2 * (count_ - 1) + 1];
      start_ += count_ - 1;
      count_ = 1;
    }
    const int got = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, chunk_.data(),
                                                             static_cast<int>(chunk_.size()));
    // The stream may end before its declared length. The carried frame is still in the window, so
    // start_ and count_ remain true.
    if (got <= 0) return false;
    for (int i = 0; i < got; ++i) {
      window_[2 * (count_ + i)] = chunk_[static_cast<size_t>(i) * channels_];
      window_[2 * (count_ + i) + 1] = chunk_[static_cast<size_t>(i) * channels_ + right_];
    }
    count_ += got;
  }
  return true;
}

bool ClipStream::nativeFrame(int64_t n, float& l, float& r) {
  if (!fill(n)) return false;
  l = window_[2 * (n - start_)];
  r = window_[2 * (n - start_) + 1];
  return true;
}

bool ClipStream::frame(int64_t i, float& l, float& r) {
  // Set first, so every failing return below leaves silence.
  l = r = 0;
  if (i < 0 || i >= frames_) return false;
  if (rate_ == AudioClip::kRate) return nativeFrame(i, l, r);
  // The same linear resampling a decoded clip gets, so both give the same samples.
  const double p = static_cast<double>(i) * step_;
  // Both indexes clamp as in resampleLinear. Neighbouring output frames can share a: at 22050 Hz,
  // frames 2 and 3 both read native frames 1 and 2. Because fill keeps the last old frame, going
  // back to a after b has pulled a new block needs no seek.
  const int64_t a = std::min(static_cast<int64_t>(p), native_ - 1);
  const int64_t b = std::min(a + 1, native_ - 1);
  const auto f = static_cast<float>(p - static_cast<double>(a));
  float al, ar, bl, br;
  if (!nativeFrame(a, al, ar) || !nativeFrame(b, bl, br)) return false;
  l = al * (1 - f) + bl * f;
  r = ar * (1 - f) + br * f;
  return true;
}

}  // namespace eng
