// Beat detection on the real music and on crafted signals, and the on-beat pulses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "app/hooks_wiring.hpp"
#include "audio/audio_hooks.hpp"
#include "audio/music_manager.hpp"
#include "audio/spectrum_extend.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/device.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/game_state_manager.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Statics outlive a test's scene, so the scenes below call this when they are built and again when
// they go, and each test starts from the same state.
void resetStatics() {
  MusicManager::ResetStatics();
  SpectrumExtend::ResetStatics();
  UIToggle::ResetStatics();
  GameStateManager::ResetStatics();
  app::resetHooks();
  Device::reset();
}

// The full music set-up: switch, manager with its source, and a detector listening to that source.
// The two vectors grow together, one entry each per beat.
struct MusicScene {
  test::Harness h;
  UIToggle* toggle = nullptr;
  AudioSource* src = nullptr;
  SpectrumExtend* detector = nullptr;
  std::vector<float> beats;      // playback positions of raised beats
  std::vector<float> strengths;
  // The order matters: statics are reset before any component exists, and the toggle and the
  // source are created before the manager and the detector whose set-up lambdas hand them over.
  MusicScene() {
    resetStatics();
    auto& tg = h.scene().create("MusicToggle");
    tg.addComponent<Toggle>();
    toggle = &tg.addComponent<UIToggle>();
    auto& go = h.scene().create("MusicManager");
    src = &go.addComponent<AudioSource>();
    go.addComponentWith<MusicManager>([&](MusicManager& m) { m.musicToggle = toggle; });
    detector = &h.scene().create("Spectrum").addComponentWith<SpectrumExtend>([&](SpectrumExtend& s) { s.audioSource = src; });
    SpectrumExtend::OnRhythmHandle.add([this](float v) {
      beats.push_back(src->time());
      strengths.push_back(v);
    });
  }
  // A destructor's body runs before the members are destroyed, so the statics are reset while the
  // harness still exists.
  ~MusicScene() { resetStatics(); }
  // The clip decodes off the main thread, so wait in real time for the start.
  bool waitPlaying() {
    // The deadline uses the real clock because simulated frames can pass faster than the decoder
    // works. On a timeout the function returns false and the caller's assertion reports it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!MusicManager::IsPlaying() && std::chrono::steady_clock::now() < until) {
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return MusicManager::IsPlaying();
  }
};

// Builds interleaved stereo with the same sample in both channels, so one second is 44100 frames
// and 88200 floats.
std::shared_ptr<AudioClip> tone(float seconds, float freq, float amp) {
  size_t n = static_cast<size_t>(seconds * 44100);
  std::vector<float> s(n * 2);
  for (size_t i = 0; i < n; ++i) s[2 * i] = s[2 * i + 1] = amp * std::sin(2 * kPi * freq * static_cast<float>(i) / 44100.f);
  return AudioClip::fromSamples("tone", std::move(s));
}

}  // namespace

// The authored loop has a kick on every beat at 120 BPM (beat k at k * 0.5 s). Played through the
// headless mixer, every kick must raise exactly one beat, shortly after the kick, and nothing else
// may come near the threshold between kicks. The whole loop runs once as the game starts it; then
// the track is moved by a few milliseconds so the kicks fall elsewhere between frames.
TEST(BeatDetection, FollowsTheKickOfTheRealMusic) {
  MusicScene s;
  ASSERT_TRUE(s.waitPlaying());
  ASSERT_NEAR(MusicManager::audioClip->length(), 64.0, 0.01);
  const double kBeat = 0.5, kLoop = 64;

  struct Case {
    float seekTo;  // < 0: as started
    float seconds;
  };
  // The seeks land 4, 8 and 12 ms past a kick, which shifts the kicks against the frame grid. The
  // first case runs 66 s to cross the loop point at 64 s.
  for (Case c : {Case{-1, 66}, Case{10.004f, 12}, Case{20.008f, 12}, Case{30.012f, 12}}) {
    SCOPED_TRACE(c.seekTo);
    if (c.seekTo >= 0) {
      s.src->setTime(c.seekTo);
      s.h.frames(30);  // let the old audio leave the analysis window
    }
    // Cleared after the seek has settled, so beats raised during those 30 frames are not counted.
    s.beats.clear();
    s.strengths.clear();
    double start = s.src->time(), loops = 0, last = start;
    double closest = 0;   // strongest analysis between kicks, against the threshold
    std::map<long, int> hits;
    std::vector<double> lags;
    for (int f = 0; f < static_cast<int>(c.seconds * 60); ++f) {
      size_t before = s.beats.size();
      // Read before the frame is stepped, because the step itself changes the cool-down. It tells
      // whether this frame is due to analyse.
      bool analysing = s.detector->remainingTime <= 0;
      s.h.frames(1);
      double p = s.src->time();
      // A position that moves backwards means the track wrapped. Adding the loop length keeps the
      // time growing: 0.3 after 63.99 becomes 64.3.
      if (p < last) loops += kLoop;
      last = p;
      double at = p + loops, sinceKick = std::fmod(at, kBeat);
      if (s.beats.size() != before) {
        // The beat is credited to the latest kick: at 10.05 s it belongs to kick 20, with a lag of
        // 0.05 s.
        hits[std::lround(std::floor(at / kBeat))]++;
        lags.push_back(sinceKick);
      } else if (analysing && sinceKick > 0.1 && std::fmod(at, kLoop) > 0.2) {
        // Expressed as a fraction of the threshold, which is 0.75 of the running maximum: a value
        // of 0.9 against a maximum of 2 gives 0.9 / 1.5 = 0.6. Frames just after a kick or the
        // loop's start are excluded, since they still hear the change.
        closest = std::max(closest, s.detector->lastValue / (0.75 * s.detector->maxValue));
      }
    }
    // Kicks too near either end are not judged, as their beats may fall outside the run. Starting
    // at 10.004 s, 10.204 / 0.5 = 20.4 rounds up to kick 21, at 10.5 s.
    long first = std::lround(std::ceil((start + 0.2) / kBeat)), lastKick = std::lround(std::floor((last + loops - 0.1) / kBeat));
    int misses = 0, doubles = 0;
    for (long k = first; k <= lastKick; ++k) {
      if (std::fmod(k * kBeat, kLoop) < 0.125) continue;  // the loop's first kick raises nothing
      int n = hits.count(k) ? hits[k] : 0;
      misses += n == 0;
      doubles += n > 1;
    }
    // The extremes are dereferenced below, which needs at least one entry.
    ASSERT_FALSE(lags.empty());
    auto [lo, hi] = std::minmax_element(lags.begin(), lags.end());
    std::printf("start %.3f: %zu beats, %d misses, %d doubles; lag after the kick %.4f..%.4f s; closest between kicks %.2f of the threshold; strength %.2f..%.2f\n",
                start, lags.size(), misses, doubles, *lo, *hi, closest,
                *std::min_element(s.strengths.begin(), s.strengths.end()), *std::max_element(s.strengths.begin(), s.strengths.end()));
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(doubles, 0);
    EXPECT_GE(*lo, 0.03) << "a beat is heard only once the kick is well inside the analysis window";
    EXPECT_LE(*hi, 0.1);
    EXPECT_LT(closest, 0.7) << "nothing between the kicks comes near it";
  }
}

namespace {

// A bare source and detector without the manager, so each test chooses the clip, the volume and
// when to play. Listeners on the detector's own event and on the static one write to the same
// list, which shows the order they run in.
struct DetectorScene {
  test::Harness h;
  AudioSource* src = nullptr;
  SpectrumExtend* det = nullptr;
  std::vector<int> beatFrames;
  std::vector<std::string> order;
  DetectorScene() {
    resetStatics();
    auto& go = h.scene().create("Music");
    src = &go.addComponent<AudioSource>();
    det = &go.addComponentWith<SpectrumExtend>([&](SpectrumExtend& s) { s.audioSource = src; });
    det->OnRhythm().addListener([this] { order.push_back("scene"); });
    SpectrumExtend::OnRhythmHandle.add([this](float) {
      order.push_back("static");
      beatFrames.push_back(Time::frameCount);
    });
  }
  ~DetectorScene() { resetStatics(); }
};

}  // namespace

TEST(BeatDetection, SilenceAndStoppedSourcesRaiseNothing) {
  struct Case {
    const char* what;
    bool clip, playing;
    float volume;
  };
  // Each case takes away one thing needed for sound: the volume, the playing or the clip.
  for (Case c : {Case{"music switched off", true, true, 0}, Case{"stopped", true, false, 1}, Case{"no clip", false, true, 1}}) {
    SCOPED_TRACE(c.what);
    DetectorScene s;
    if (c.clip) s.src->clip = tone(2, 53.83f, 0.5f);
    s.src->loop = true;
    s.src->volume = c.volume;
    if (c.playing) s.src->play();
    s.h.runFor(1);
    EXPECT_TRUE(s.beatFrames.empty());
    EXPECT_FLOAT_EQ(s.det->maxValue, 1.5f) << "the running maximum decays to its floor";
    EXPECT_LT(s.det->remainingTime, 0) << "no cool-down, every frame analyses";
  }
}

// A steady strong tone stands out of nothing, then keeps matching the maximum: every analysis is a
// beat, so beats come once per cool-down (every fourth frame), never in the first 0.125 s, and
// not while game time stands still.
TEST(BeatDetection, CoolDownRunsInGameTime) {
  DetectorScene s;
  s.src->clip = tone(4, 53.83f, 0.5f);
  s.src->loop = true;
  s.src->play();
  // Taken right after play(), so the distance to the first beat measures playback time in frames.
  int startFrame = Time::frameCount;
  s.h.runFor(1);
  // Stops the test if beats are lacking, because the lines below read the first entries of both
  // lists.
  ASSERT_GT(s.beatFrames.size(), 10u);
  // At 60 frames a second 0.125 s is 7.5 frames, so frame 8 is the first that can pass.
  EXPECT_GE(s.beatFrames.front() - startFrame, 8) << "nothing raised before 0.125 s of playback";
  for (size_t i = 1; i < s.beatFrames.size(); ++i) ASSERT_EQ(s.beatFrames[i] - s.beatFrames[i - 1], 4);
  EXPECT_NEAR(s.det->lastValue, 2.5f, 0.05f) << "the strongest sampled bin times the sensibility";
  EXPECT_EQ(s.order[0], "scene");
  EXPECT_EQ(s.order[1], "static");

  size_t before = s.beatFrames.size();
  Time::timeScale = 0;
  s.h.runFor(1);
  // One more beat is allowed because the cool-down may already have run out when time stopped.
  // After that beat the new cool-down cannot advance.
  EXPECT_LE(s.beatFrames.size(), before + 1);
  Time::timeScale = 1;
  s.h.runFor(0.5f);
  // Half a second is 30 frames, room for about seven beats at one every four frames.
  EXPECT_GT(s.beatFrames.size(), before + 5);
}

TEST(OnBeatPulses, ScaleTakesTurnsAndObeysStateAndQuality) {
  test::Harness h;
  resetStatics();
  GameState state = GameState::Play;
  Quality quality = Quality::Normal;
  // Both hooks read this test's locals by reference, so assigning state or quality later changes
  // what the pulse sees. The locals end with the test, hence the reset at its end.
  AudioHooks::CurrentState.fill([&] { return state; });
  AudioHooks::CurrentQuality.fill([&] { return quality; });
  std::vector<Transform*> list;
  for (int i = 0; i < 3; ++i) list.push_back(&h.scene().create("Dot" + std::to_string(i)).transform());
  Transform& logo = h.scene().create("Logo").transform();
  auto& pulse = h.scene().create("Pulse").addComponentWith<UIOnBeatScale>([&](UIOnBeatScale& p) {
    p.transformOnBeat = &logo;
    for (auto* t : list) p.transformsOnBeat.emplace_back(t);
  });
  // Writes the index of each dot being tweened, then L for the logo, so "0L" means the first dot
  // and the logo are pulsing.
  auto pulsed = [&] {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i)
      if (tween::isTweeningTarget(list[i])) out += std::to_string(i);
    if (tween::isTweeningTarget(&logo)) out += "L";
    return out;
  };
  std::string seen;
  for (int beat = 0; beat < 4; ++beat) {
    SpectrumExtend::OnRhythmHandle(2);
    seen += pulsed() + " ";
    h.frames(4);
    if (beat == 0) {
      EXPECT_GT(logo.localScale.x, 1) << "growing towards 1.05";
    }
    // Longer than the whole 0.35 s pulse, so the previous dot has stopped before the next beat.
    // Otherwise the string would list two dots at once.
    h.runFor(0.4f);
    EXPECT_FLOAT_EQ(logo.localScale.x, 1) << "back to rest after 0.35 s";
  }
  // One dot per beat in list order, back to the first after the third, while the logo joins each
  // time.
  EXPECT_EQ(seen, "0L 1L 2L 0L ");

  struct Case {
    Quality quality;
    GameState state;
    bool pulses;
  };
  // The cases change quality under a fixed state, and the last one pairs a sufficient quality with
  // the wrong state, so each condition is seen to block on its own.
  for (Case c : {Case{Quality::Unknown, GameState::Play, false}, Case{Quality::Low, GameState::Play, false},
                 Case{Quality::Normal, GameState::Play, true}, Case{Quality::Ultra, GameState::Play, true},
                 Case{Quality::High, GameState::Idle, false}}) {
    quality = c.quality;
    state = c.state;
    pulse.onlyBeatOn = GameState::Play;
    SpectrumExtend::OnRhythmHandle(2);
    EXPECT_EQ(tween::isTweeningTarget(&logo), c.pulses) << enumText(c.quality) << " " << enumText(c.state);
    // Lets a pulse finish, so the next case does not mistake an old tween for a new one.
    h.runFor(0.5f);
  }
  pulse.setEnabled(false);
  quality = Quality::Ultra;
  SpectrumExtend::OnRhythmHandle(2);
  EXPECT_FALSE(tween::isTweeningTarget(&logo)) << "only while enabled";
  resetStatics();
}

TEST(OnBeatPulses, ColourPulsesTheAlphaByStrengthOrTheWholeColour) {
  test::Harness h;
  resetStatics();
  AudioHooks::CurrentQuality.fill([] { return Quality::High; });
  auto& go = h.scene().create("Glow");
  auto& sprite = go.addComponent<SpriteRenderer>();
  auto& pulse = go.addComponentWith<UIOnBeatColor>([](UIOnBeatColor& p) {
    p.startColor = Color(1, 1, 1, 0.2f);
    p.endColor = Color(1, 0, 0, 0.8f);
  });
  EXPECT_FLOAT_EQ(sprite.color.a, 0.2f) << "rests at the start colour";
  // The colour reached over the 0.125 s rise.
  auto peak = [&] {
    Color top = sprite.color;
    // Nine frames last 0.15 s, just past the 0.125 s rise. Keeping the colour with the highest
    // alpha returns the top of the pulse even though the fall has begun by then.
    for (int f = 0; f < 9; ++f) {
      h.frames(1);
      if (sprite.color.a > top.a) top = sprite.color;
    }
    return top;
  };
  SpectrumExtend::OnRhythmHandle(3);  // 0.5 x 3 = 1.5, capped by the end colour's alpha
  Color top = peak();
  EXPECT_NEAR(top.a, 0.8f, 1e-4);
  EXPECT_FLOAT_EQ(top.g, 1) << "only the alpha moves";
  h.runFor(0.5f);
  EXPECT_NEAR(sprite.color.a, 0.2f, 1e-4) << "and falls back over 0.5 s";

  SpectrumExtend::OnRhythmHandle(1);  // 0.5: under the cap
  EXPECT_NEAR(peak().a, 0.5f, 1e-4);
  SpectrumExtend::OnRhythmHandle(1);  // a beat mid-pulse starts over from rest
  EXPECT_NEAR(sprite.color.a, 0.2f, 1e-4);

  // With the flag off the strength no longer limits the pulse: the same strength of 1 that reached
  // alpha 0.5 above now goes all the way to the end colour, and green falls from 1 to 0.
  pulse.useBeatDataToAlpha = false;
  // The beat raised just above is still pulsing and has to die down before the next measurement.
  h.runFor(1);
  SpectrumExtend::OnRhythmHandle(1);
  top = peak();
  EXPECT_NEAR(top.g, 0, 1e-4);
  EXPECT_NEAR(top.a, 0.8f, 1e-4);
  resetStatics();
}
