// The music manager on the simulated clock: the scheduled start with its fade-in, stops with and
// without the falling pitch, pause and resume, the music switch, and a change of music.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/music_manager.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/device.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

struct MusicScene {
  test::Harness h;
  Toggle* toggle = nullptr;
  AudioSource* src = nullptr;
  MusicManager* music = nullptr;
  explicit MusicScene(bool withToggle = true) {
    MusicManager::ResetStatics();
    UIToggle::ResetStatics();
    if (withToggle) {
      auto& tg = h.scene().create("MusicToggle");
      toggle = &tg.addComponent<Toggle>();
      tg.addComponent<UIToggle>();
    }
    auto& go = h.scene().create("MusicManager");
    src = &go.addComponent<AudioSource>();
    music = &go.addComponentWith<MusicManager>([&](MusicManager& m) {
      if (toggle) m.musicToggle = toggle->getComponent<UIToggle>();
    });
  }
  ~MusicScene() {
    MusicManager::ResetStatics();
    UIToggle::ResetStatics();
  }
  // The clip decodes off the main thread: step frames until the start is scheduled.
  bool waitPlaying() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!MusicManager::IsPlaying() && std::chrono::steady_clock::now() < until) {
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return MusicManager::IsPlaying();
  }
  void playToFullVolume() {
    ASSERT_TRUE(waitPlaying());
    h.runFor(0.6f);
    ASSERT_FLOAT_EQ(src->volume, 0.75f);
  }
};

}  // namespace

TEST(MusicPlayback, StartsScheduledOnTheAudioClockAndFadesInGameTime) {
  MusicScene s;
  ASSERT_TRUE(s.waitPlaying());
  EXPECT_EQ(s.src->clip, MusicManager::audioClip);
  EXPECT_EQ(s.src->clip->name(), "Default");
  EXPECT_TRUE(s.src->loop);
  EXPECT_LT(s.src->volume, 0.1f) << "the fade starts from silence";
  // Scheduled 0.25 s ahead: 15 frames, of which the one that scheduled it was the first.
  s.h.frames(13);
  EXPECT_FLOAT_EQ(s.src->time(), 0) << "still waiting for its start";
  s.h.frames(3);
  EXPECT_GT(s.src->time(), 0);
  EXPECT_LT(s.src->time(), 0.05f);
  float midway = s.src->volume;
  EXPECT_GT(midway, 0.2f);
  EXPECT_LT(midway, 0.75f);
  s.h.runFor(0.3f);
  EXPECT_FLOAT_EQ(s.src->volume, 0.75f) << "0.5 s of fade to the music's volume";

  // Game time holds a fade: with the clock stopped, a new start stays silent while the audio runs.
  MusicManager::Play({}, 0, true, 0.5f, 0.125f, 0);
  Time::timeScale = 0;
  s.h.runFor(1);
  EXPECT_FLOAT_EQ(s.src->volume, 0);
  EXPECT_GT(s.src->time(), 0.5f);
  Time::timeScale = 1;
  s.h.runFor(0.6f);
  EXPECT_FLOAT_EQ(s.src->volume, 0.75f);
}

TEST(MusicPlayback, StopsWithAFadeAndOnAMissThePitchFollowsTheVolume) {
  for (bool pitch : {false, true}) {
    SCOPED_TRACE(pitch);
    MusicScene s;
    s.playToFullVolume();
    int done = 0;
    MusicManager::Stop([&] { ++done; }, pitch, 1.5f);
    s.h.frames(1);
    if (pitch) {
      EXPECT_FLOAT_EQ(s.src->pitch, s.src->volume) << "drops at once from 1 to the volume";
    }
    for (int f = 0; f < 80; ++f) {
      s.h.frames(1);
      ASSERT_FLOAT_EQ(s.src->pitch, pitch ? s.src->volume : 1.f);
    }
    EXPECT_GT(s.src->volume, 0);
    EXPECT_EQ(done, 0);
    s.h.runFor(0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(MusicManager::IsPlaying());
    EXPECT_FLOAT_EQ(s.src->pitch, 1) << "restored on the stopped source";
    EXPECT_FLOAT_EQ(s.src->volume, 0.75f);
  }
}

TEST(MusicPlayback, PauseHoldsThePositionAndAStopWhilePausedOnlyReports) {
  MusicScene s;
  s.playToFullVolume();
  MusicManager::Pause();
  float at = s.src->time();
  s.h.runFor(0.5f);
  EXPECT_FLOAT_EQ(s.src->time(), at);
  EXPECT_FALSE(MusicManager::IsPlaying());

  int done = 0;
  MusicManager::Stop([&] { ++done; }, false, 1.5f);
  EXPECT_EQ(done, 1) << "nothing plays, so nothing to fade";
  MusicManager::UnPause();
  s.h.runFor(0.5f);
  EXPECT_NEAR(s.src->time(), at + 0.5f, 0.02f) << "the paused source was left alone";
  EXPECT_FLOAT_EQ(s.src->volume, 0.75f);
}

TEST(MusicPlayback, TheSwitchFadesTheVolumeOnly) {
  MusicScene s;
  s.playToFullVolume();
  s.toggle->setIsOn(false);
  s.h.runFor(0.55f);
  EXPECT_FLOAT_EQ(s.src->volume, 0);
  EXPECT_TRUE(MusicManager::IsPlaying()) << "silent, but still playing";
  EXPECT_FALSE(MusicManager::IsOn());
  s.toggle->setIsOn(true);
  s.h.runFor(0.15f);
  EXPECT_FLOAT_EQ(s.src->volume, 0.75f);

  // Started while switched off, the music plays at volume 0 until switched on.
  s.toggle->setIsOn(false);
  MusicManager::Play({}, 0, true, 0.5f, 0.125f, 0);
  s.h.runFor(1);
  EXPECT_FLOAT_EQ(s.src->volume, 0);
  EXPECT_TRUE(MusicManager::IsPlaying());
}

// A switch flipped during a stop fade still lets the stop finish: no slowed track, and the stop's
// completion runs.
TEST(MusicPlayback, FlippingTheSwitchDuringAStopFinishesTheStop) {
  MusicScene s;
  s.playToFullVolume();
  int done = 0;
  MusicManager::Stop([&] { ++done; }, true, 1.5f);
  s.h.runFor(0.5f);
  ASSERT_LT(s.src->pitch, 0.75f);
  s.toggle->setIsOn(false);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(MusicManager::IsPlaying());
  EXPECT_FLOAT_EQ(s.src->pitch, 1);
}

// A start made while an earlier stop is still fading is not silenced when that fade ends.
TEST(MusicPlayback, AStartCancelsAStopStillFading) {
  MusicScene s;
  s.playToFullVolume();
  MusicManager::Stop({}, true, 1.5f);
  s.h.runFor(0.5f);
  MusicManager::Play({}, 0, true, 0.5f, 0.125f, 0);
  s.h.runFor(2);
  EXPECT_TRUE(MusicManager::IsPlaying());
  EXPECT_FLOAT_EQ(s.src->pitch, 1);
  EXPECT_FLOAT_EQ(s.src->volume, 0.75f);
}

TEST(MusicPlayback, ChangingToTheSameClipRestartsItAndABadPathReports) {
  MusicScene s;
  s.playToFullVolume();
  s.h.runFor(1);
  auto held = s.src->clip;
  MusicManager::PlayAudioOnMain(true);
  s.h.runFor(0.3f);  // the 0.25 s stop fade
  ASSERT_TRUE(s.waitPlaying());
  s.h.frames(20);
  EXPECT_EQ(s.src->clip, held) << "the clip of the same name is kept";
  EXPECT_LT(s.src->time(), 0.2f) << "and played again from its start";
  EXPECT_LT(s.src->volume, 0.75f) << "with the fade-in";

  LogCapture log;
  s.music->audioFileDefaultInGame = "Musics/NoSuchTrack";
  int reports = 0;
  bool started = true;
  MusicManager::PlayAudioInGame(true, [&](bool ok) {
    ++reports;
    started = ok;
  });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (reports == 0 && std::chrono::steady_clock::now() < until) s.h.frames(1);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(started);
  EXPECT_TRUE(log.contains("NoSuchTrack"));
  EXPECT_EQ(MusicManager::audioClip, held);
}

TEST(MusicPlayback, WithoutASwitchItStartsButNeverFadesIn) {
  LogCapture log;
  MusicScene s(false);
  ASSERT_TRUE(s.waitPlaying());
  s.h.runFor(1);
  EXPECT_TRUE(log.contains("[MusicManager] musicToggle NOT FOUND!"));
  EXPECT_TRUE(log.contains("[MusicManager] latencySlider NOT FOUND!"));
  EXPECT_FLOAT_EQ(s.src->volume, 0);
  EXPECT_TRUE(MusicManager::IsOn());
  EXPECT_FLOAT_EQ(MusicManager::latency, 0);
}
