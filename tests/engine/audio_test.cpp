/*
 * Checks the mixer, its voices, clip decoding and the spectrum by comparing rendered samples with
 * values worked out by hand. Most tests build a synthetic clip, give it to a voice, pull frames
 * through mix() and look at single samples, the voice's position or its state. Rendering is what
 * moves voices forward, so the order of voice calls and mix() calls is part of each such test. The
 * clock and recording tests use advance() instead, which moves only between openNull() and
 * close(). Tests that provoke errors turn the log echo off and read the messages from a
 * LogCapture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/clip.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/wav.hpp"
#include "engine/core/log.hpp"

namespace eng {
namespace {

// Many expected values below rest on this being 44100: one 60 Hz step is then 735 whole frames.
constexpr int kRate = Mixer::kRate;

// Left rises 0, 1/n, 2/n... (times `top`); right is its negative, so every frame says where it was
// read from. A ramp that reads all of it stays under the master limiter with a `top` below it.
std::shared_ptr<AudioClip> ramp(int frames, float top = 1) {
  // Frame i holds top * i / frames, so the peak is just short of `top` and frame 0 is silent. With
  // 1000 frames and a top of 1, a reading of 0.1 means frame 100.
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    s.push_back(top * static_cast<float>(i) / frames);
    s.push_back(-top * static_cast<float>(i) / frames);
  }
  return AudioClip::fromSamples("ramp", std::move(s));
}

// Sounds from its first frame to its last, which lets firstSounding() find the exact start. A ramp
// or a sine begins with a zero.
std::shared_ptr<AudioClip> constant(int frames, float value) {
  return AudioClip::fromSamples("constant", std::vector<float>(2 * frames, value));
}

// With rightToo false the right channel is written as zeros, so a test can tell the two channels
// apart.
std::shared_ptr<AudioClip> sine(double hz, float amplitude, int frames, bool rightToo = true) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / kRate));
    s.push_back(v);
    s.push_back(rightToo ? v : 0.0f);
  }
  return AudioClip::fromSamples("sine", std::move(s));
}

// The buffer's size decides how many frames are rendered, two floats to a frame. Each call
// continues where the last one stopped, so even a discarded result moves the voices on.
std::vector<float> mix(Mixer& mixer, int frames) {
  std::vector<float> out(2 * frames);
  mixer.render(out);
  return out;
}

float left(const std::vector<float>& out, int frame) { return out[2 * frame]; }

// Returns a frame number, not an index into the floats, and a sound in either channel counts. A
// result of -1 means that the whole buffer is exactly zero.
int firstSounding(const std::vector<float>& out) {
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] != 0) return static_cast<int>(i / 2);
  return -1;
}

// The process id keeps test processes that run at the same time from sharing a file. Only the name
// is made here, not the file.
std::filesystem::path tempPath(const std::string& leaf) {
  return std::filesystem::temp_directory_path() / ("sb_audio_" + std::to_string(getpid()) + "_" + leaf);
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A RIFF/WAVE file in any PCM layout, for decoding tests.
std::vector<uint8_t> pcmWav(int channels, int rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> v;
  // Writes the lowest `bytes` bytes of x, least significant first, as WAV numbers are stored,
  // whatever the byte order of the machine.
  auto put = [&](uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  // Copies four characters and leaves out the string's terminating zero.
  auto tag = [&](const char* t) { v.insert(v.end(), t, t + 4); };
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  // The header is 44 bytes and the RIFF size leaves out the first 8, hence 36 + dataBytes. The
  // comma operator runs the calls from left to right, which fixes the layout.
  tag("RIFF"), put(36 + dataBytes, 4), tag("WAVE"), tag("fmt "), put(16, 4), put(1, 2), put(channels, 2);
  put(rate, 4), put(rate * channels * 2, 4), put(channels * 2, 2), put(16, 2), tag("data"), put(dataBytes, 4);
  for (int16_t s : samples) put(static_cast<uint16_t>(s), 2);
  return v;
}

// --- Clock -----------------------------------------------------------------------------------

TEST(MixerClock, StepsMixExactlyTheSimulatedTime) {
  struct Case { double step; int frames; int64_t expected; int everyStep; };  // everyStep 0: varies
  const Case cases[] = {
      {1.0f / 60, 40000, 40000 * 735LL, 735},  // the headless step, as float: must not drift
      {1.0 / 60, 20000, 20000 * 735LL, 735},
      {1.0 / 120, 1001, 367867LL, 0},  // 367.5 a frame; the half carries
      {1.0 / 3, 7, 7 * 14700LL, 14700},
  };
  for (const Case& c : cases) {
    Mixer mixer;
    mixer.openNull();
    for (int i = 0; i < c.frames; ++i) {
      const int64_t before = mixer.samplesMixed();
      // 1.0f / 60 is slightly more than 1/60, worth about 0.00004 of a sample a step. Simply
      // adding up the steps would gain about 1.5 samples over 40000 of them, so an exact total
      // shows that the mixer does not do so.
      mixer.advance(c.step);
      // At 1/120 s a step is 367.5 samples and single steps cannot all be equal, so only the total
      // is checked: 1001 * 367.5 = 367867.5, of which 367867 are mixed.
      if (c.everyStep) {
        ASSERT_EQ(mixer.samplesMixed() - before, c.everyStep) << "step " << c.step << " frame " << i;
      }
    }
    EXPECT_EQ(mixer.samplesMixed(), c.expected) << "step " << c.step;
    EXPECT_DOUBLE_EQ(mixer.dspTime(), static_cast<double>(c.expected) / kRate);
  }
}

TEST(MixerClock, ClosedMixerDoesNotMove) {
  Mixer mixer;
  // Time passed before openNull() or after close() is neither counted nor made up later, so only
  // the middle half second shows in the total.
  mixer.advance(1.0);
  EXPECT_EQ(mixer.samplesMixed(), 0);
  mixer.openNull();
  mixer.advance(0.5);
  mixer.close();
  mixer.advance(0.5);
  EXPECT_EQ(mixer.samplesMixed(), kRate / 2);
}

// --- Starting, stopping, position ---------------------------------------------------------------

TEST(AudioVoice, ScheduledStartLandsOnTheExactSample) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = constant(100, 0.5f);
  // Sample 12345 is 16 * 735 + 585, inside block 16, so a start rounded to a block's edge would
  // fail. Block 15 ends at sample 11760, before the start.
  voice->playScheduled(12345.0 / kRate);
  EXPECT_TRUE(voice->isScheduled());
  // On a voice, waiting does not count as playing, unlike on the AudioSource component, which
  // reports a scheduled source as playing.
  EXPECT_FALSE(voice->isPlaying());

  std::vector<float> all;
  for (int block = 0; block < 20; ++block) {  // 735-frame blocks, as at 60 fps
    auto out = mix(mixer, 735);
    all.insert(all.end(), out.begin(), out.end());
    if (block == 15) {
      EXPECT_FALSE(voice->isPlaying()) << "still waiting at sample " << mixer.samplesMixed();
    }
  }
  EXPECT_EQ(firstSounding(all), 12345);
  EXPECT_FLOAT_EQ(left(all, 12345 + 99), 0.5f);
  EXPECT_EQ(left(all, 12345 + 100), 0.0f);
}

TEST(AudioVoice, ScheduledTimeInThePastStartsAtOnce) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = constant(100, 0.5f);
  mix(mixer, 1000);
  // 0.001 s is about sample 44, long gone after 1000 mixed frames.
  voice->playScheduled(0.001);
  EXPECT_EQ(firstSounding(mix(mixer, 10)), 0);
  EXPECT_TRUE(voice->isPlaying());
}

TEST(AudioVoice, PitchResamplesAndChangesDuration) {
  struct Case { float pitch; int playedFrames; };
  const Case cases[] = {{1, 1000}, {2, 500}, {0.5f, 2000}, {1.5f, 667}};
  for (const Case& c : cases) {
    Mixer mixer;
    auto voice = mixer.createVoice();
    const float top = 0.8f;
    voice->clip = ramp(1000, top);
    voice->pitch = c.pitch;
    voice->play();
    int played = 0;
    // Mixing one frame at a time lets isPlaying() be read after every frame, so `played` is the
    // exact duration. The bound of 3000 ends the loop if the voice never does.
    for (int frame = 0; frame < 3000 && voice->isPlaying(); ++frame, ++played) {
      auto out = mix(mixer, 1);
      // Past the last frame an unlooped clip holds its value: at pitch 0.5, frame 1999 reads
      // position 999.5 and gets frame 999. At pitch 1.5, frame 666 reads position 999 and frame
      // 667 would be past the end, hence 667 frames.
      const double expected = top * std::min(frame * c.pitch, 999.0f) / 1000;
      ASSERT_NEAR(out[0], expected, 1e-6) << "pitch " << c.pitch << " frame " << frame;
      ASSERT_NEAR(out[1], -expected, 1e-6);
    }
    EXPECT_EQ(played, c.playedFrames) << "pitch " << c.pitch;
    EXPECT_EQ(voice->timeSamples(), 0) << "a finished voice rewinds";
  }
}

TEST(AudioVoice, ZeroPitchIsSilentAndHoldsPosition) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = ramp(1000);
  voice->setTimeSamples(100);
  voice->play();
  voice->pitch = 0;
  // The voice stands on frame 100, whose value is 0.1, yet the output has to be zero and not that
  // value held as a constant offset.
  EXPECT_EQ(firstSounding(mix(mixer, 500)), -1);
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_EQ(voice->timeSamples(), 100);
  voice->pitch = 1;
  EXPECT_FLOAT_EQ(left(mix(mixer, 1), 0), 0.1f);
}

TEST(AudioVoice, LoopWrapsAndKeepsGoing) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  const float top = 0.8f;
  voice->clip = ramp(300, top);
  voice->loop = true;
  voice->play();
  auto out = mix(mixer, 1000);
  for (int k = 0; k < 1000; ++k) ASSERT_FLOAT_EQ(left(out, k), top * static_cast<float>(k % 300) / 300) << k;
  EXPECT_TRUE(voice->isPlaying());
  // Three full passes take 900 frames, which leaves the voice at frame 100.
  EXPECT_EQ(voice->timeSamples(), 1000 % 300);

  // Between the last frame and the first, interpolation reads across the seam.
  voice->setTimeSamples(299);
  voice->pitch = 0.5f;
  // The second output frame reads position 299.5, halfway between frame 299 and frame 0. Frame 0
  // is zero, so the result is half of frame 299: about 0.399 for a top of 0.8.
  EXPECT_FLOAT_EQ(left(mix(mixer, 2), 1), top * (299.0f / 300) / 2);
}

TEST(AudioVoice, PauseHoldsPositionAndUnPauseResumes) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = ramp(1000);
  voice->play();
  mix(mixer, 100);
  voice->pause();
  EXPECT_FALSE(voice->isPlaying());
  // The pause lasts 200 frames, so a position that went on moving would show as 300 in the next
  // check.
  EXPECT_EQ(firstSounding(mix(mixer, 200)), -1);
  EXPECT_EQ(voice->timeSamples(), 100);
  voice->unPause();
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_FLOAT_EQ(left(mix(mixer, 1), 0), 0.1f);
}

TEST(AudioVoice, PausedScheduledVoiceWaitsAgain) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = constant(100, 0.5f);
  voice->playScheduled(100.0 / kRate);
  voice->pause();
  // The start at sample 100 falls within these 200 paused frames and must not set the voice going.
  EXPECT_EQ(firstSounding(mix(mixer, 200)), -1);
  voice->unPause();
  EXPECT_TRUE(voice->isScheduled());
  EXPECT_EQ(firstSounding(mix(mixer, 10)), 0) << "its time has passed, so it starts at once";
}

TEST(AudioVoice, PlayStartsWhereSetTimePutItElseAtTheStart) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = ramp(1000);
  // A position set on a stopped voice is kept for the next play(), so the first sample comes from
  // frame 500 and one mixed frame leaves the voice at 501.
  voice->setTime(500.0 / kRate);
  voice->play();
  EXPECT_FLOAT_EQ(left(mix(mixer, 1), 0), 0.5f);
  EXPECT_NEAR(voice->time(), 501.0 / kRate, 1e-12);

  mix(mixer, 99);
  // Here play() ignores the current position, because no setTime() came after the last start.
  voice->play();  // again while playing: from the start
  EXPECT_FLOAT_EQ(left(mix(mixer, 1), 0), 0.0f);
  voice->setTime(200.0 / kRate);  // while playing: a seek
  EXPECT_FLOAT_EQ(left(mix(mixer, 1), 0), 0.2f);

  voice->stop();
  EXPECT_EQ(voice->timeSamples(), 0);
  EXPECT_EQ(firstSounding(mix(mixer, 50)), -1);
}

TEST(AudioVoice, OneShotsOverlapFollowVolumeAndFinish) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  auto shot = constant(100, 0.25f);
  voice->playOneShot(shot, 1);
  auto a = mix(mixer, 50);
  // The second shot begins while the first is halfway through, and they add up: 0.25 + 0.25 * 0.5
  // = 0.375.
  voice->playOneShot(shot, 0.5f);
  auto b = mix(mixer, 50);
  // The voice's volume also acts on shots already running, on top of the scale each was given:
  // 0.25 * 0.5 * 0.5 = 0.0625.
  voice->volume = 0.5f;
  auto c = mix(mixer, 60);
  EXPECT_FLOAT_EQ(left(a, 0), 0.25f);
  EXPECT_FLOAT_EQ(left(b, 0), 0.375f);
  EXPECT_FLOAT_EQ(left(c, 0), 0.0625f);  // only the second, at half voice volume
  // 100 floats are 50 frames, exactly what the second shot had left when this block began.
  EXPECT_EQ(firstSounding(std::vector<float>(c.begin() + 100, c.end())), -1);
  EXPECT_EQ(voice->oneShotCount(), 0);
  EXPECT_FALSE(voice->isPlaying()) << "one-shots are not the main clip";
}

TEST(AudioVoice, OneShotKeepsThePitchItStartedWith) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = ramp(1000);
  voice->loop = true;
  voice->play();
  voice->pitch = 2;
  voice->playOneShot(constant(100, 0.25f), 1);
  voice->pitch = 1;
  // At its own pitch of 2 the shot uses up its 100 frames in 50. Had it followed the voice back to
  // pitch 1, half of it would remain and the count would be 1.
  mix(mixer, 50);
  EXPECT_EQ(voice->oneShotCount(), 0);
  EXPECT_EQ(voice->timeSamples(), 50) << "the main clip follows the current pitch";
}

TEST(AudioVoice, StopEndsOneShotsAndPauseHoldsThem) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->playOneShot(constant(100, 0.25f), 1);
  voice->pause();
  // The pause is longer than the shot's 100 frames, so a shot that ran on silently would be over
  // by the time of unPause().
  EXPECT_EQ(firstSounding(mix(mixer, 200)), -1);
  voice->unPause();
  EXPECT_EQ(firstSounding(mix(mixer, 1)), 0);
  voice->stop();
  EXPECT_EQ(voice->oneShotCount(), 0);
  EXPECT_EQ(firstSounding(mix(mixer, 100)), -1);
}

TEST(AudioVoice, VolumeMuteAndMasterScaleOutput) {
  struct Case { float volume; bool mute; float master; float expected; };
  const Case cases[] = {
      {1, false, 1, 0.5f}, {0.5f, false, 1, 0.25f}, {0, false, 1, 0},  {1, true, 1, 0},
      {1, false, 0.5f, 0.25f}, {3, false, 1, 0.5f},  // volume stops at 1
      {1, false, 4, Mixer::kLimit},                  // the limiter holds the peak
  };
  for (const Case& c : cases) {
    Mixer mixer;
    mixer.masterVolume = c.master;
    auto voice = mixer.createVoice();
    voice->clip = constant(100, 0.5f);
    voice->volume = c.volume;
    voice->mute = c.mute;
    voice->play();
    auto out = mix(mixer, 10);
    // The very first frame is checked, so with a master volume of 4 the limiter has to bring 0.5 *
    // 4 = 2 down to kLimit at once, with no louder samples before it.
    EXPECT_FLOAT_EQ(out[0], c.expected) << "volume " << c.volume << " mute " << c.mute << " master " << c.master;
    EXPECT_FLOAT_EQ(out[1], c.expected);
  }
}

TEST(AudioVoice, VoicesSumAndDroppedOnesGoQuiet) {
  Mixer mixer;
  auto a = mixer.createVoice();
  auto b = mixer.createVoice();
  for (auto* v : {&a, &b}) {
    (*v)->clip = constant(1000, 0.25f);
    (*v)->play();
  }
  EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.5f);
  // The test holds the voice's last owning pointer. The mixer does not keep a voice alive, so
  // dropping the pointer is enough to remove it.
  b.reset();
  EXPECT_EQ(mixer.voiceCount(), 1);
  EXPECT_FLOAT_EQ(mix(mixer, 1)[0], 0.25f);
}

TEST(AudioVoice, UnloadedClipIsSilentButKeepsItsLength) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = constant(100, 0.5f);
  voice->clip->unloadAudioData();
  EXPECT_FALSE(voice->clip->loaded());
  EXPECT_EQ(voice->clip->samples(), 100);
  voice->play();
  // The clip's length still counts without its samples: after 99 silent frames the voice is
  // playing, and the hundredth ends it.
  EXPECT_EQ(firstSounding(mix(mixer, 99)), -1);
  EXPECT_TRUE(voice->isPlaying());
  mix(mixer, 1);
  EXPECT_FALSE(voice->isPlaying());
}

// --- Clips and files ------------------------------------------------------------------------------

TEST(AudioClip, WavRoundTripKeepsSamples) {
  std::vector<float> samples;
  for (int i = 0; i < 2 * 1234; ++i) samples.push_back(std::sin(i * 0.37f) * 0.9f);
  auto clip = AudioClip::fromSamples("tone", samples);
  EXPECT_EQ(clip->samples(), 1234);
  EXPECT_NEAR(clip->length(), 1234.0 / kRate, 1e-12);

  const auto path = tempPath("roundtrip.wav");
  ASSERT_TRUE(writeWav(path, *clip));
  const auto bytes = readFile(path);
  std::filesystem::remove(path);
  auto back = AudioClip::decode(bytes, "tone");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name(), "tone");
  ASSERT_EQ(back->samples(), 1234);
  // Equality is exact, so the WAV file must keep the float samples without rounding them to a
  // coarser format.
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), back->data().begin()));
}

TEST(AudioClip, WavOfOtherLayoutsBecomesStereo44100) {
  struct Case { int channels; int rate; };
  for (const Case c : {Case{1, 22050}, Case{1, 44100}, Case{2, 48000}, Case{2, 11025}}) {
    const int frames = 2000;
    std::vector<int16_t> pcm;
    // Every sample has the same value, so resampling may change the number of frames but not the
    // level in the middle of the clip.
    for (int i = 0; i < frames * c.channels; ++i) pcm.push_back(8000);
    auto clip = AudioClip::decode(pcmWav(c.channels, c.rate, pcm), "layout");
    ASSERT_TRUE(clip) << c.channels << "ch " << c.rate;
    // 2000 frames at 48000 Hz become 1837.5, not a whole number, so the check leaves room for
    // rounding by two frames.
    EXPECT_NEAR(clip->samples(), frames * 44100.0 / c.rate, 2) << c.channels << "ch " << c.rate;
    const auto d = clip->data();
    // Picks a left sample near the middle, away from the resampler's edges. Dividing and
    // multiplying by 2 makes the index even: 3674 floats give 1837, then 1836.
    const size_t mid = d.size() / 2 / 2 * 2;
    EXPECT_NEAR(d[mid], 8000 / 32768.0, 1e-3);
    EXPECT_FLOAT_EQ(d[mid], d[mid + 1]) << "mono reaches both sides";
  }
}

TEST(AudioClip, BadBytesGiveNullAndAnError) {
  // No Vorbis encoder is installed here, so OGG is covered only through its failure path.
  const std::string riffHeader("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
  // The bytes are kept in a std::string because it can hold zero bytes, and its size() gives the
  // true length where a C string would stop early.
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"empty", ""},
      {"text", "certainly not audio"},
      {"cut-wav", riffHeader},
      {"wav-no-data", riffHeader + std::string("\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 16)},
      {"junk-ogg", "OggS" + std::string(200, '\x7f')},
  };
  log::setEcho(false);
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count of one line covers that case alone.
    LogCapture capture;
    const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(AudioClip::decode({p, c.bytes.size()}, c.name), nullptr) << c.name;
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(c.name), std::string::npos) << lines[0].text;
  }
  log::setEcho(true);
}

TEST(AudioClip, WritingAnUnloadedClipFails) {
  log::setEcho(false);
  LogCapture capture;
  auto clip = constant(10, 0.1f);
  clip->unloadAudioData();
  EXPECT_FALSE(writeWav(tempPath("unloaded.wav"), *clip));
  EXPECT_TRUE(capture.contains("no audio data"));
  log::setEcho(true);
}

TEST(Mixer, RecordingHoldsExactlyWhatWasMixedAndRepeats) {
  auto run = [](const std::filesystem::path& path) {
    Mixer mixer;
    // advance() does nothing on a closed mixer, so without this call there would be no output to
    // record.
    mixer.openNull();
    EXPECT_TRUE(mixer.recordTo(path));
    auto music = mixer.createVoice();
    music->clip = sine(440, 0.3f, 5000);
    music->loop = true;
    music->pitch = 1.3f;
    music->playScheduled(0.05);
    for (int frame = 0; frame < 30; ++frame) {
      // The shot starts at sample 10 * 735 = 7350, over the looping sine, and takes the voice's
      // pitch of 1.3 at that moment. The run thus covers scheduling, resampling, looping, mixing
      // and a volume change together.
      if (frame == 10) music->playOneShot(ramp(2000), 0.7f);
      if (frame == 20) music->volume = 0.4f;
      mixer.advance(1.0f / 60);
    }
    mixer.close();
    return readFile(path);
  };
  const auto first = run(tempPath("rec1.wav"));
  const auto second = run(tempPath("rec2.wav"));
  std::filesystem::remove(tempPath("rec1.wav"));
  std::filesystem::remove(tempPath("rec2.wav"));
  EXPECT_EQ(first, second) << "same calls and time, same output";
  auto clip = AudioClip::decode(first, "recording");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 30 * 735);
  EXPECT_EQ(firstSounding({clip->data().begin(), clip->data().end()}), std::lround(0.05 * kRate) + 1)
      << "a sine starts at zero, so its first sound is one sample in";
}

// --- Spectrum ---------------------------------------------------------------------------------

std::vector<float> spectrumOf(AudioVoice& voice, int channel = 0, FFTWindow window = FFTWindow::Blackman) {
  // Filled with -1 beforehand, so a bin that the call leaves unwritten cannot pass for a zero.
  std::vector<float> bins(Spectrum::kBins, -1.0f);
  voice.getSpectrumData(bins, channel, window);
  return bins;
}

int peakBin(const std::vector<float>& bins) {
  return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

TEST(Spectrum, SineOf110HzPeaksAtItsBinWithAboutItsAmplitude) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = sine(110, 0.5f, kRate);  // a whole number of cycles, so it loops cleanly
  voice->loop = true;
  voice->play();
  // More than the 4096 samples of the transform, so no silence from before the start is left in
  // it.
  mix(mixer, 8000);
  const auto bins = spectrumOf(*voice);
  EXPECT_EQ(peakBin(bins), 10);  // 110 Hz / (44100/4096 Hz per bin) = 10.2
  // At 10.2 the tone lies a little off the centre of bin 10, so the bin reads slightly less than
  // the full 0.5.
  EXPECT_NEAR(bins[10], 0.488, 0.01);
  EXPECT_LT(bins[40], 0.001);

  voice->volume = 0.5f;
  // A whole window more, so no samples mixed at the old volume remain in the reading.
  mix(mixer, 4096);
  EXPECT_NEAR(spectrumOf(*voice)[10], 0.244, 0.005) << "read after volume";
}

TEST(Spectrum, EveryWindowReadsTheAmplitudeOfABinCentredSine) {
  const FFTWindow windows[] = {FFTWindow::Rectangular, FFTWindow::Triangle, FFTWindow::Hamming,
                               FFTWindow::Hanning, FFTWindow::Blackman, FFTWindow::BlackmanHarris};
  Mixer mixer;
  auto voice = mixer.createVoice();
  // Exactly 40 cycles fit in one window, so even the rectangular window does not spread the tone
  // over other bins. Each window must therefore be scaled to give back the amplitude of 0.3.
  voice->clip = sine(40.0 * kRate / Spectrum::kSamples, 0.3f, 10000);
  voice->play();
  mix(mixer, 5000);
  for (FFTWindow w : windows) {
    const auto bins = spectrumOf(*voice, 0, w);
    EXPECT_EQ(peakBin(bins), 40) << static_cast<int>(w);
    EXPECT_NEAR(bins[40], 0.3, 0.005) << static_cast<int>(w);
  }
}

TEST(Spectrum, EachChannelAndSilenceReadTheirOwn) {
  Mixer mixer;
  auto voice = mixer.createVoice();
  EXPECT_EQ(spectrumOf(*voice), std::vector<float>(Spectrum::kBins, 0.0f)) << "never played";
  voice->clip = sine(1000, 0.5f, kRate, /*rightToo=*/false);
  voice->loop = true;
  voice->play();
  mix(mixer, 5000);
  EXPECT_EQ(peakBin(spectrumOf(*voice, 0)), 93);  // 1000 Hz is bin 92.9
  EXPECT_EQ(spectrumOf(*voice, 1), std::vector<float>(Spectrum::kBins, 0.0f)) << "right is silent";
  voice->stop();
  // The samples mixed before stop() must not show up in a later reading.
  EXPECT_EQ(spectrumOf(*voice), std::vector<float>(Spectrum::kBins, 0.0f)) << "stopped";
}

TEST(Spectrum, BadArgumentsLogAndGiveZeros) {
  log::setEcho(false);
  LogCapture capture;
  Mixer mixer;
  auto voice = mixer.createVoice();
  voice->clip = sine(1000, 0.5f, kRate);
  voice->play();
  mix(mixer, 5000);
  // Channels are numbered 0 and 1, so 2 is out of range. The buffer must still be overwritten with
  // zeros, not left at -1.
  EXPECT_EQ(spectrumOf(*voice, 2), std::vector<float>(Spectrum::kBins, 0.0f));
  std::vector<float> small(1024, -1.0f);
  voice->getSpectrumData(small, 0, FFTWindow::Blackman);
  EXPECT_EQ(small, std::vector<float>(1024, 0.0f));
  // One message for the bad channel and one for the buffer of 1024 bins.
  EXPECT_EQ(capture.lines().size(), 2u);
  log::setEcho(true);
}

}  // namespace
}  // namespace eng
