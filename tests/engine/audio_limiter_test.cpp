// The master limiter: transparent below its ceiling, never above it, and the same output whatever
// the block sizes the mix is pulled in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace eng {
namespace {

// The wave starts at exactly zero, and each value is pushed twice, as left and right of one
// interleaved frame, so the clip holds 2 * frames floats.
std::shared_ptr<AudioClip> sine(double hz, float amplitude, int frames) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / Mixer::kRate));
    s.push_back(v);
    s.push_back(v);
  }
  return AudioClip::fromSamples("sine", std::move(s));
}

std::vector<float> mix(Mixer& mixer, int frames) {
  std::vector<float> out(2 * frames);
  mixer.render(out);
  return out;
}

float peak(const std::vector<float>& v) {
  float p = 0;
  for (float x : v) p = std::max(p, std::fabs(x));
  return p;
}

TEST(MasterLimiter, LeavesAMixUnderItsCeilingUntouched) {
  Mixer mixer;
  auto a = mixer.createVoice(), b = mixer.createVoice();
  // The peaks can add up to at most 0.5 + 0.39 = 0.89, so the gain has no reason to leave 1.
  a->clip = sine(220, 0.5f, 44100);
  b->clip = sine(330, 0.39f, 44100);
  a->play();
  b->play();
  auto out = mix(mixer, 44100);
  EXPECT_EQ(mixer.limiterGain(), 1.0f);
  for (int i = 0; i < 44100; ++i) {
    const float want = a->clip->data()[2 * i] + b->clip->data()[2 * i];
    // Compared exactly, not nearly: at a gain of 1 the output has to be the plain float sum of the
    // two clips.
    ASSERT_EQ(out[2 * i], want) << i;
  }
}

TEST(MasterLimiter, HoldsManyLoudVoicesUnderItsCeilingAndRecovers) {
  Mixer mixer;
  std::vector<std::shared_ptr<AudioVoice>> voices;
  for (int k = 0; k < 8; ++k) {
    voices.push_back(mixer.createVoice());
    // Eight multiples of 110 Hz at 0.9 can add up to at most 7.2, far more than one voice reaches,
    // so the gain has to drop well below 1.
    voices.back()->clip = sine(110.0 * (k + 1), 0.9f, 22050);
    voices.back()->play();
  }
  auto loud = mix(mixer, 22050);
  EXPECT_LE(peak(loud), Mixer::kLimit);
  EXPECT_GT(peak(loud), Mixer::kLimit * 0.99f) << "limited, not silenced";
  EXPECT_LT(mixer.limiterGain(), 0.5f);
  // The voices have ended: the gain comes back within a few release times.
  mix(mixer, static_cast<int>(6 * Mixer::kLimiterRelease * Mixer::kRate));
  EXPECT_GT(mixer.limiterGain(), 0.99f);
  // And a quiet sound is then heard at its own level again.
  auto quiet = mixer.createVoice();
  quiet->clip = sine(440, 0.3f, 4410);
  quiet->play();
  EXPECT_NEAR(peak(mix(mixer, 4410)), 0.3f, 0.005f);
}

TEST(MasterLimiter, GivesTheSameOutputInAnyBlockSize) {
  auto run = [](int block) {
    Mixer mixer;
    auto a = mixer.createVoice(), b = mixer.createVoice();
    a->clip = sine(200, 0.8f, 30000);
    b->clip = sine(300, 0.8f, 30000);
    a->play();
    // 0.1 s is sample 4410. That is the edge between two blocks of 735 but the middle of the
    // single 30000-frame block, so the level changes at different places within a block.
    b->playScheduled(0.1);
    std::vector<float> all;
    for (int done = 0; done < 30000; done += block) {
      // The last block is cut to what is left: 40 blocks of 735 make 29400 frames, then one of
      // 600.
      auto part = mix(mixer, std::min(block, 30000 - done));
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  const auto whole = run(30000);
  EXPECT_EQ(run(735), whole);
  EXPECT_EQ(run(1), whole);
  EXPECT_LE(peak(whole), Mixer::kLimit);
}

TEST(MasterLimiter, MasterVolumeCountsBeforeTheLimit) {
  Mixer mixer;
  mixer.masterVolume = 3;
  auto v = mixer.createVoice();
  v->clip = sine(220, 0.5f, 4410);
  v->play();
  EXPECT_LE(peak(mix(mixer, 4410)), Mixer::kLimit);
  // 0.5 * 3 peaks at 1.5, and a gain of 0.65 would still let 0.975 through.
  EXPECT_LT(mixer.limiterGain(), 0.65f);
}

}  // namespace
}  // namespace eng
