#pragma once
// Sound effects by name: every clip of the "Sounds" resource folder is loaded at start, effects
// play as one-shots on a pool of sources, and a temporary source takes over when all are busy.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/core/scene.hpp"
#include "engine/gui/widgets.hpp"

class SoundManager : public eng::Component {
 public:
  // One playback object: a scene object with a fresh audio source of its own.
  struct SoundObj {
    eng::Ref<eng::GameObject> gameObject;
    eng::Ref<eng::AudioSource> aSource;
    // The source's own playing state does not count one-shots, so the pool keeps their end time
    // on the audio clock.
    double busyUntil = 0;
    SoundObj(const std::string& name, eng::Transform* parent);
    bool busy() const;
    void playOneShot(std::shared_ptr<eng::AudioClip> clip);
  };

  bool loadAllSoundsAtStart = true;
  std::string soundPath = "Sounds";
  std::string soundIntro = "sfx_intro";
  eng::Ref<eng::Toggle> soundToggle;
  int soundObjTempList = 10;
  eng::Transform* parrentTransform = nullptr;

  static inline std::map<std::string, std::shared_ptr<eng::AudioClip>> allSounds;
  static inline std::vector<SoundObj> soundObjList;

  static SoundManager* instance() { return instance_; }
  static void setInstance(SoundManager* m) { instance_ = m; }
  // "[SoundManager] " with a manager, else empty.
  static std::string TAG();

  static void Play(const std::string& fileName);
  static void LoadAllSounds(std::string path);
  void InitSoundObjTempList();
  static void PlayTemp(std::shared_ptr<eng::AudioClip> clip, bool setPos = false, eng::Vec3 pos = {});
  static void PlayClipAt(std::shared_ptr<eng::AudioClip> clip, bool setPos = false, eng::Vec3 pos = {});
  void ToggleSound(bool isOn);
  // Plays every loaded effect at once, to listen to the set.
  static void TestComboSound();

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static inline SoundManager* instance_ = nullptr;
};
