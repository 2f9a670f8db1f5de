/*
 * Plays sound effects by name from a shared map of clips. Play looks the name up, loads it on
 * demand if it is absent, and hands the clip to PlayTemp, which takes the first idle object of the
 * pool or falls back to PlayClipAt for a short-lived one. The map and the pool are static, while
 * the pooled scene objects hang under the manager's transform, so the pool is emptied when that
 * manager is destroyed.
 */
#include "audio/sound_manager.hpp"

#include "audio/music_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/runtime/resource_loaders.hpp"

SoundManager::SoundObj::SoundObj(const std::string& name, eng::Transform* parent) {
  eng::Scene* scene = parent ? &parent->scene() : eng::Scene::active();
  // Without a scene both references stay empty, which busy, playOneShot and PlayClipAt check for.
  if (!scene) return;
  eng::GameObject& go = scene->create(name, parent);
  gameObject = &go;
  aSource = &go.addComponent<eng::AudioSource>();
}

bool SoundManager::SoundObj::busy() const {
  return aSource && (aSource->isPlaying() || eng::AudioSettings::dspTime() < busyUntil);
}

void SoundManager::SoundObj::playOneShot(std::shared_ptr<eng::AudioClip> clip) {
  if (!aSource || !clip) return;
  // The one-shot starts with the next mixed sample, which is now on the audio clock.
  busyUntil = eng::AudioSettings::dspTime() + clip->length();
  aSource->playOneShot(std::move(clip));
}

std::string SoundManager::TAG() { return instance_ ? "[SoundManager] " : ""; }

void SoundManager::awake() {
  instance_ = this;
  parrentTransform = &transform();
}

void SoundManager::onDestroy() {
  // Only the registered manager may empty the pool; an older one destroyed late would otherwise
  // drop its successor's objects.
  if (instance_ != this) return;
  instance_ = nullptr;
  // The pooled objects go with their parent.
  soundObjList.clear();
}

void SoundManager::start() {
  if (loadAllSoundsAtStart) {
    LoadAllSounds("");
    InitSoundObjTempList();
  }
  if (soundToggle) {
    eng::Ref<SoundManager> self(this);
    soundToggle->onValueChanged.addListener([self](bool on) {
      if (self) self->ToggleSound(on);
    });
  } else {
    eng::log::warning(TAG() + "soundToggle NULL");
  }
  // The intro needs both the sound switch and the music switch on; a missing switch counts as on.
  if (!soundIntro.empty() && (!soundToggle || soundToggle->isOn()) && MusicManager::IsOn()) Play(soundIntro);
}

void SoundManager::LoadAllSounds(std::string path) {
  if (path.empty() && instance_) path = instance_->soundPath;
  // Each effect is decoded the first time it plays: a session hears about half of them.
  auto clips = eng::resources::loadAllAudioClips(path, eng::AudioLoadType::DecompressOnUse);
  if (clips.empty()) {
    eng::log::error("[LoadAllSounds] " + path + " is not correct!?");
    return;
  }
  // try_emplace keeps the clip already stored under a name, so a repeated load does not replace
  // it.
  for (auto& clip : clips) allSounds.try_emplace(clip->name(), clip);
}

void SoundManager::InitSoundObjTempList() {
  for (int i = 0; i < soundObjTempList; ++i) soundObjList.emplace_back("SoundObj", parrentTransform);
}

void SoundManager::Play(const std::string& fileName) {
  if (!instance_ || fileName.empty()) return;
  if (instance_->soundToggle && !instance_->soundToggle->isOn()) return;
  auto it = allSounds.find(fileName);
  if (it == allSounds.end()) {
    // A clip found this way is stored under the requested name, so the next call finds it in the
    // map.
    if (auto clip = eng::resources::loadAudioClip(instance_->soundPath + "/" + fileName))
      it = allSounds.emplace(fileName, clip).first;
  }
  if (it == allSounds.end()) {
    eng::log::warning(TAG() + "There is no sound file with the name [" + fileName +
                      "] in any of the Resources folders.\n Check that the spelling of the fileName (without the "
                      "extension) is correct or if the file exists in under a Resources folder");
    return;
  }
  PlayTemp(it->second);
}

// With setPos false a pooled object stays where its last positioned sound left it.
void SoundManager::PlayTemp(std::shared_ptr<eng::AudioClip> clip, bool setPos, eng::Vec3 pos) {
  if (!clip) return;
  for (SoundObj& obj : soundObjList) {
    if (!obj.aSource || obj.busy()) continue;
    if (setPos && obj.gameObject) obj.gameObject->transform().setPosition(pos);
    obj.playOneShot(std::move(clip));
    return;
  }
  PlayClipAt(std::move(clip), setPos, pos);
}

void SoundManager::PlayClipAt(std::shared_ptr<eng::AudioClip> clip, bool setPos, eng::Vec3 pos) {
  if (!clip) return;
  SoundObj temp("TempAudio - " + clip->name(), instance_ ? instance_->parrentTransform : nullptr);
  if (!temp.gameObject) return;
  if (setPos) temp.gameObject->transform().setPosition(pos);
  // The length is read before the clip is moved away on the next line; it then sets how long the
  // temporary object lives.
  float length = static_cast<float>(clip->length());
  temp.playOneShot(std::move(clip));
  temp.gameObject->scene().destroy(*temp.gameObject, length);
}

void SoundManager::ToggleSound(bool on) {
  if (on) Play("sfx_click");
}

void SoundManager::TestComboSound() {
  for (auto& [name, clip] : allSounds) PlayTemp(clip);
}

void SoundManager::ResetStatics() {
  instance_ = nullptr;
  allSounds.clear();
  soundObjList.clear();
}
