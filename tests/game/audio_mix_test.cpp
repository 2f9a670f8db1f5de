// The game's own sounds through the master limiter: the busiest moment (every effect slot firing
// over the music) never reaches full scale, while the music alone and each effect alone come out
// as loud as they were made.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"

using namespace eng;

namespace {

std::shared_ptr<AudioClip> load(const std::string& relative, AudioLoadType type = AudioLoadType::DecompressOnLoad) {
  const auto path = std::filesystem::path(SB_SOURCE_ASSETS) / "resources" / relative;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return AudioClip::decode(bytes, path.stem().string(), type);
}

struct Sound {
  std::shared_ptr<AudioClip> clip;
  float volume;
  double startAt;  // seconds
};

// Mixes the sounds for `seconds`, in engine-frame blocks, through one mixer.
std::vector<float> mixTogether(const std::vector<Sound>& sounds, double seconds) {
  Mixer mixer;
  mixer.openNull();
  std::vector<std::shared_ptr<AudioVoice>> voices;
  for (const Sound& s : sounds) {
    voices.push_back(mixer.createVoice());
    voices.back()->clip = s.clip;
    voices.back()->volume = s.volume;
    voices.back()->playScheduled(s.startAt);
  }
  std::vector<float> out(2 * static_cast<size_t>(seconds * Mixer::kRate));
  for (size_t at = 0; at < out.size(); at += 2 * 735) {
    const size_t n = std::min<size_t>(2 * 735, out.size() - at);
    mixer.render(std::span<float>(out).subspan(at, n));
  }
  return out;
}

// What the sum would be without a limiter: the decoded samples, scaled and added up by hand.
std::vector<float> rawSum(const std::vector<Sound>& sounds, double seconds) {
  std::vector<float> sum(2 * static_cast<size_t>(seconds * Mixer::kRate), 0.0f);
  for (const Sound& s : sounds) {
    std::shared_ptr<AudioClip> clip = s.clip;
    if (clip->streamed()) clip = load("Musics/" + clip->name() + ".ogg");
    const auto from = 2 * static_cast<size_t>(std::llround(s.startAt * Mixer::kRate));
    const auto x = clip->data();
    for (size_t i = 0; i < x.size() && from + i < sum.size(); ++i) sum[from + i] += s.volume * x[i];
  }
  return sum;
}

struct Stats {
  float peak = 0;
  int fullScaleRuns = 0;
  double rms = 0;
};

Stats stats(const std::vector<float>& v) {
  Stats s;
  double sq = 0;
  for (int c = 0; c < 2; ++c) {
    bool inRun = false;
    for (size_t i = c; i < v.size(); i += 2) {
      const float a = std::fabs(v[i]);
      s.peak = std::max(s.peak, a);
      sq += static_cast<double>(v[i]) * v[i];
      const bool full = a >= 0.999f;
      if (full && !inRun) ++s.fullScaleRuns;
      inRun = full;
    }
  }
  s.rms = std::sqrt(sq / static_cast<double>(v.size()));
  return s;
}

double decibels(double ratio) { return 20 * std::log10(ratio); }

const char* const kEffects[] = {
    "sfx_crowd_applause_03", "sfx_crowd_oohs_05", "sfx_score_best", "sfx_blender_blend", "sfx_fire_slomo",
    "sfx_combo_10",          "sfx_hit_1",         "sfx_blender_level", "sfx_unlock",     "sfx_fire",
};
constexpr float kMusicVolume = 0.75f;  // the music manager's ceiling

}  // namespace

TEST(GameMix, TheBusiestMomentNeverReachesFullScale) {
  std::vector<Sound> sounds{{load("Musics/Default.ogg", AudioLoadType::Streaming), kMusicVolume, 0}};
  // Every effect slot at once, a few milliseconds apart, on top of the music.
  double at = 0.5;
  for (const char* name : kEffects) {
    sounds.push_back({load(std::string("Sounds/") + name + ".ogg"), 1.0f, at});
    ASSERT_TRUE(sounds.back().clip) << name;
    at += 0.013;
  }
  const double seconds = 4;
  const Stats raw = stats(rawSum(sounds, seconds));
  ASSERT_GT(raw.fullScaleRuns, 10) << "without the limiter this moment clips";
  ASSERT_GT(raw.peak, 1.2f);

  const Stats mixed = stats(mixTogether(sounds, seconds));
  EXPECT_EQ(mixed.fullScaleRuns, 0);
  EXPECT_LE(mixed.peak, Mixer::kLimit);
  EXPECT_GT(mixed.peak, Mixer::kLimit * 0.98f) << "as loud as the ceiling allows";
}

TEST(GameMix, TheMusicAloneIsUntouched) {
  const std::vector<Sound> music{{load("Musics/Default.ogg", AudioLoadType::Streaming), kMusicVolume, 0}};
  const double seconds = 16;
  const auto mixed = mixTogether(music, seconds);
  // The reference: the same track decoded whole, scaled by hand, no mixer at all.
  const auto decoded = load("Musics/Default.ogg");
  ASSERT_TRUE(decoded);
  const Stats s = stats(mixed);
  EXPECT_LT(s.peak, Mixer::kLimit) << "the music leaves the limiter idle";
  for (size_t i = 0; i < mixed.size(); ++i) ASSERT_EQ(mixed[i], decoded->data()[i] * kMusicVolume) << i;
}

TEST(GameMix, EachEffectAloneKeepsItsLoudness) {
  for (const char* name : kEffects) {
    SCOPED_TRACE(name);
    auto clip = load(std::string("Sounds/") + name + ".ogg");
    ASSERT_TRUE(clip);
    const double seconds = clip->length() + 0.1;
    const Stats mixed = stats(mixTogether({{clip, 1.0f, 0}}, seconds));
    std::vector<float> alone(clip->data().begin(), clip->data().end());
    alone.resize(mixed.rms > 0 ? 2 * static_cast<size_t>(seconds * Mixer::kRate) : 0, 0.0f);
    const Stats made = stats(alone);
    EXPECT_EQ(mixed.fullScaleRuns, 0);
    EXPECT_LE(mixed.peak, Mixer::kLimit);
    EXPECT_NEAR(decibels(mixed.rms / made.rms), 0.0, 0.1) << "peak as made " << made.peak;
  }
}
