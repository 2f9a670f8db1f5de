// The audio source component over the engine's mixer, on the simulated clock.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/core/time.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {
// The frame count is truncated to a whole number, so tone(2) has 88200 frames. Both channels carry
// the same value.
std::shared_ptr<AudioClip> tone(float seconds, float freq = 440, float amp = 0.5f) {
  int n = static_cast<int>(seconds * 44100);
  std::vector<float> s(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    float v = amp * std::sin(2 * kPi * freq * static_cast<float>(i) / 44100.f);
    s[2 * static_cast<size_t>(i)] = s[2 * static_cast<size_t>(i) + 1] = v;
  }
  return AudioClip::fromSamples("tone", std::move(s));
}
}  // namespace

// 30 harness frames are half a second. The second 30 run at pitch 2 and cover a full second of the
// clip, giving 1.5 s. The last 60 would need two more seconds, but only half a second is left, so
// the clip ends.
TEST(AudioSourceComponent, PlaysAtTheFrameClockAndFollowsPitch) {
  test::Harness h;
  auto& src = h.scene().create("music").addComponent<AudioSource>();
  src.clip = tone(2);
  src.play();
  h.frames(30);
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  src.pitch = 2;
  h.frames(30);
  EXPECT_NEAR(src.time(), 1.5f, 1e-3) << "the pitch set between frames applies to the next mix";
  h.frames(60);
  EXPECT_FALSE(src.isPlaying()) << "a clip that is not looped ends";
}

TEST(AudioSourceComponent, ScheduledStartWaitsForTheAudioClock) {
  test::Harness h;
  auto& src = h.scene().create("music").addComponent<AudioSource>();
  src.clip = tone(2);
  src.loop = true;
  // The start is set relative to the present audio time, so the test does not depend on that clock
  // standing at zero.
  src.playScheduled(AudioSettings::dspTime() + 0.5);
  EXPECT_TRUE(src.isPlaying()) << "a scheduled source counts as playing";
  // 15 frames are 0.25 s, still before the start. After 45 more, 1 s has passed and the source is
  // 0.5 s into its clip.
  h.frames(15);
  EXPECT_FLOAT_EQ(src.time(), 0);
  h.frames(45);
  EXPECT_NEAR(src.time(), 0.5f, 2e-3);
}

TEST(AudioSourceComponent, PauseHoldsAndDisableStops) {
  test::Harness h;
  auto& go = h.scene().create("music");
  auto& src = go.addComponent<AudioSource>();
  src.clip = tone(3);
  src.play();
  h.frames(30);
  src.pause();
  h.frames(30);
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  src.unPause();
  h.frames(30);
  EXPECT_NEAR(src.time(), 1.0f, 1e-3);
  // Deactivating the object that owns the source has to stop it, without a call on the source
  // itself.
  go.setActive(false);
  EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSourceComponent, SpectrumShowsThePlayingTone) {
  test::Harness h;
  auto& src = h.scene().create("music").addComponent<AudioSource>();
  std::array<float, 2048> bins{};
  src.getSpectrumData(bins, 0, FFTWindow::Blackman);
  EXPECT_EQ(*std::max_element(bins.begin(), bins.end()), 0.f);
  src.clip = tone(2, 441);  // 441 Hz sits on bin 41 of a 4096-point transform
  src.play();
  // Ten frames mix 7350 samples, more than the 4096 the transform reads, so the tone fills the
  // whole window.
  h.frames(10);
  src.getSpectrumData(bins, 0, FFTWindow::Blackman);
  auto peak = std::max_element(bins.begin(), bins.end()) - bins.begin();
  EXPECT_EQ(peak, 41);
  EXPECT_NEAR(bins[41], 0.5f, 0.05f);
}
