// Sound effects: the authored set, the pool of ten and the temporary sources, the sound switch and
// the intro sound.
#include <gtest/gtest.h>

#include <cmath>

#include "app/hooks_wiring.hpp"
#include "audio/music_manager.hpp"
#include "audio/sound_manager.hpp"
#include "engine/runtime/resource_loaders.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_hooks.hpp"

using namespace eng;

namespace {

// Every name the game plays by name.
std::vector<std::string> effectNames() {
  // Sixteen names are spelled out and the four loops add 4, 10, 3 and 5 numbered ones, 38 in all.
  // A new effect has to be added here, or the loading test will not look at it.
  std::vector<std::string> names = {"sfx_intro",        "sfx_click",          "sfx_lock",          "sfx_unlock",
                                    "sfx_fire",         "sfx_fire_slomo",     "sfx_blender_blend", "sfx_blender_level",
                                    "sfx_blender_shoot", "sfx_score_loop",    "sfx_score_stop",    "sfx_score_count",
                                    "sfx_score_complete", "sfx_score_best",   "sfx_timer_0",       "sfx_timer_1"};
  for (int i = 1; i <= 4; ++i) names.push_back("sfx_hit_" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) names.push_back("sfx_combo_" + std::to_string(i));
  // The 0 is part of the text, so this gives 01 to 03. The scheme only holds for one digit: a
  // tenth entry would come out as 010. The hit and combo names have no such padding.
  for (int i = 1; i <= 3; ++i) names.push_back("sfx_crowd_applause_0" + std::to_string(i));
  for (int i = 1; i <= 5; ++i) names.push_back("sfx_crowd_oohs_0" + std::to_string(i));
  return names;
}

// Builds a scene with both toggles and both managers and runs it to the end of its first frame.
// The managers keep their state in statics, so these are reset before the scene is built and again
// when it goes; otherwise one test's pool and loaded clips would reach the next. The destructor's
// body runs before h is destroyed, so the reset happens while the scene's objects still exist.
struct SoundScene {
  test::Harness h;
  Toggle* soundToggle = nullptr;
  Toggle* musicToggle = nullptr;
  SoundManager* sound = nullptr;
  struct Options {
    bool soundOn = true, musicOn = true, loadAll = true;
  };
  explicit SoundScene(Options o) {
    MusicManager::ResetStatics();
    SoundManager::ResetStatics();
    UIToggle::ResetStatics();
    app::resetHooks();
    auto& mt = h.scene().create("MusicToggle");
    musicToggle = &mt.addComponent<Toggle>();
    // Both toggles get their value through the silent setter and before their manager is created,
    // so no change is announced while the scene is being put together.
    musicToggle->setIsOnWithoutNotify(o.musicOn);
    auto& music = h.scene().create("MusicManager");
    music.addComponent<AudioSource>();
    music.addComponentWith<MusicManager>([&](MusicManager& m) {
      m.musicToggle = &mt.addComponentWith<UIToggle>([](UIToggle& t) { t.autoSaveLoad = false; });
      m.playAudioOnStart = false;
    });
    auto& st = h.scene().create("SoundToggle");
    soundToggle = &st.addComponent<Toggle>();
    soundToggle->setIsOnWithoutNotify(o.soundOn);
    sound = &h.scene().create("SoundManager").addComponentWith<SoundManager>([&](SoundManager& s) {
      s.soundToggle = soundToggle;
      s.loadAllSoundsAtStart = o.loadAll;
    });
    // The intro is played within this frame, so a test can look at the sources as soon as the
    // constructor returns.
    h.frames(1);
  }
  ~SoundScene() {
    MusicManager::ResetStatics();
    SoundManager::ResetStatics();
    UIToggle::ResetStatics();
    app::resetHooks();
  }
  // Counts over the static pool, so the answer is 0 when the pool was never filled, as with
  // loadAll off.
  int busy() const {
    int n = 0;
    for (auto& o : SoundManager::soundObjList) n += o.busy();
    return n;
  }
  int temps() const {
    int n = 0;
    // rfind with position 0 can only match at the very start, which makes it a prefix test. The
    // pooled objects have the same parent but are named SoundObj, so they are not counted.
    for (Transform* t : sound->transform().children()) n += t->gameObject().name.rfind("TempAudio - ", 0) == 0;
    return n;
  }
};

}  // namespace

TEST(SoundEffects, EveryNamedEffectIsAuthoredAndLoadedAtStart) {
  SoundScene s({});
  for (const auto& name : effectNames()) {
    SCOPED_TRACE(name);
    auto it = SoundManager::allSounds.find(name);
    // Has to be an ASSERT, since the iterator is dereferenced on the next line.
    ASSERT_NE(it, SoundManager::allSounds.end());
    const AudioClip& clip = *it->second;
    EXPECT_GT(clip.length(), 0.03);
    EXPECT_LT(clip.length(), 4.0) << "effects stay short";
    // The largest absolute sample. It starts at 0, so a silent or empty clip fails the lower
    // limit.
    float peak = 0;
    for (float v : clip.data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.2f) << "audible";
    EXPECT_LE(peak, 1.0f);
  }
  EXPECT_EQ(SoundManager::soundObjList.size(), 10u);
  for (auto& o : SoundManager::soundObjList) {
    EXPECT_EQ(o.gameObject->name, "SoundObj");
    EXPECT_EQ(o.gameObject->transform().parent(), &s.sound->transform());
  }
  EXPECT_EQ(s.busy(), 1) << "the intro plays at start";
}

TEST(SoundEffects, TheEleventhEffectPlaysOnATemporarySourceThatGoesAway) {
  SoundScene s({});
  s.h.runFor(3);  // the intro ends
  ASSERT_EQ(s.busy(), 0);
  // Ten plays of one name take ten sources: a repeated effect overlaps itself and does not restart
  // the one already playing.
  for (int i = 0; i < 10; ++i) SoundManager::Play("sfx_crowd_applause_03");
  EXPECT_EQ(s.busy(), 10);
  EXPECT_EQ(s.temps(), 0);
  SoundManager::Play("sfx_unlock");
  EXPECT_EQ(s.temps(), 1);
  EXPECT_NE(s.sound->transform().find("TempAudio - sfx_unlock"), nullptr);
  // The length is read from the loaded clip, so the wait follows the asset. The extra 0.05 s is
  // three frames of 1/60 s.
  double length = SoundManager::allSounds["sfx_unlock"]->length();
  s.h.runFor(static_cast<float>(length) + 0.05f);
  EXPECT_EQ(s.temps(), 0) << "destroyed after the clip's length";
  EXPECT_EQ(s.busy(), 10) << "the long ones still play";
  s.h.runFor(3.2f);
  EXPECT_EQ(s.busy(), 0);
  SoundManager::Play("sfx_click");
  EXPECT_EQ(s.busy(), 1) << "a free pooled source is used again";
}

TEST(SoundEffects, SwitchesAndStartOptions) {
  struct Case {
    const char* what;
    SoundScene::Options options;
    int introBusy;  // pooled sources busy after the first frame
    int introTemps;
  };
  // The intro needs both switches: turning off either one leaves every source idle. With nothing
  // preloaded there is no pool, so the intro goes to a temporary source.
  for (const Case& c : {Case{"all on", {true, true, true}, 1, 0}, Case{"sound off", {false, true, true}, 0, 0},
                        Case{"music off", {true, false, true}, 0, 0},
                        Case{"nothing preloaded", {true, true, false}, 0, 1}}) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    SoundScene s(c.options);
    EXPECT_EQ(s.busy(), c.introBusy);
    EXPECT_EQ(s.temps(), c.introTemps);
    if (!c.options.loadAll) {
      EXPECT_TRUE(SoundManager::soundObjList.empty());
      SoundManager::Play("sfx_click");
      // One is the intro, still playing, and the other is the click.
      EXPECT_EQ(s.temps(), 2) << "every effect takes a temporary source";
      EXPECT_EQ(SoundManager::allSounds.count("sfx_click"), 1u) << "loaded on first use";
    }
    if (!c.options.soundOn) {
      // Drops what was logged while the scene was built, so the check below covers only the two
      // calls that follow.
      log.clear();
      SoundManager::Play("sfx_click");
      SoundManager::Play("no_such_effect");
      EXPECT_EQ(s.busy(), 0);
      EXPECT_TRUE(log.lines().empty()) << "silent, and says nothing even of a missing name";
      s.soundToggle->setIsOn(true);
      EXPECT_EQ(s.busy(), 1) << "switching on clicks";
    }
  }
}

TEST(SoundEffects, AMissingNameWarnsEachTimeAndTheInterfaceHookPlays) {
  SoundScene s({});
  s.h.runFor(3);
  LogCapture log;
  SoundManager::Play("sfx_nothing");
  SoundManager::Play("sfx_nothing");
  // Two calls give two warnings; a name that was already reported is not remembered.
  EXPECT_EQ(log.count("[SoundManager] There is no sound file with the name [sfx_nothing]"), 2);
  EXPECT_EQ(s.busy(), 0);
  // The scene's constructor reset the hooks, so they must be wired after it for the call to reach
  // the sound manager.
  app::wireHooks();
  UIHooks::PlaySound("sfx_score_loop");
  EXPECT_EQ(s.busy(), 1);
}
