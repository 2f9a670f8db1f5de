#include "services/gpgs_manager.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/hooks.hpp"
#include "data/storage/game_data_json.hpp"
#include "data/util/date_time_converter.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/prefs.hpp"

eng::Event<std::shared_ptr<GameData>>& GPGSManager::OnLoaded() { return DataHooks::CloudLoaded; }

std::filesystem::path GPGSManager::folder() const { return eng::Paths::dataFolder() / "cloud"; }

void GPGSManager::awake() {
  instance_ = this;
}

void GPGSManager::start() {
  if (initOnStart) Initialize();
}

void GPGSManager::onDestroy() {
  if (instance_ != this) return;
  instance_ = nullptr;
}

bool GPGSManager::IsInitialized() { return instance_ && instance_->initialized_; }

bool GPGSManager::IsSignedIn() { return IsInitialized() && eng::Prefs::getInt("authenticated", 0) == 1; }

void GPGSManager::Initialize() {
  if (!instance_) return;
  instance_->initialized_ = true;
  eng::log::info("[LocalSdk] game service initialised (local stand-in)");
}

void GPGSManager::SignIn(std::function<void(bool)> onDone) {
  if (!instance_) {
    if (onDone) onDone(false);
    return;
  }
  Initialize();
  bool ok = instance_->signInSucceeds;
  eng::Prefs::setInt("authenticated", ok ? 1 : 0);
  eng::Prefs::save();
  eng::log::info(std::string("[LocalSdk] sign-in ") + (ok ? "succeeded" : "failed"));
  if (onDone) onDone(ok);
}

void GPGSManager::SignOut() {
  eng::Prefs::setInt("authenticated", 0);
  eng::Prefs::save();
}

void GPGSManager::SaveCloud(const GameData& data, std::function<void(int)> onDone) {
  if (!IsSignedIn()) {
    if (onDone) onDone(-1);
    return;
  }
  try {
    auto dir = instance_->folder();
    std::filesystem::create_directories(dir);
    std::string name = instance_->fileName;
    std::string error;
    bool ok = eng::writeTextFileAtomic(dir / (name + ".json"), ToJson(data), &error);
    nlohmann::ordered_json meta;
    meta["description"] = "Saved game at " + DateTimeConverter::ToText(DateTimeConverter::Now());
    ok = ok && eng::writeTextFileAtomic(dir / (name + ".meta.json"), meta.dump(2), &error);
    if (ok)
      eng::log::info("SaveGameData: Done");
    else
      eng::log::error("SaveGameData: " + error);
    if (onDone) onDone(ok ? 1 : -1);
  } catch (const std::exception& e) {
    eng::log::error(std::string("SaveGameData: ") + e.what());
    if (onDone) onDone(-1);
  }
}

void GPGSManager::LoadCloud(std::function<void(int, std::shared_ptr<GameData>)> onDone) {
  if (!instance_) {
    if (onDone) onDone(-1, nullptr);
    return;
  }
  auto text = eng::readTextFile(instance_->folder() / (instance_->fileName + ".json"));
  if (!text) {
    if (onDone) onDone(-1, nullptr);
    return;
  }
  std::string why;
  auto data = FromJson(*text, &why);
  if (!data) eng::log::warning("[GPGHelper] ToObject: " + why);
  OnLoaded()(data);
  if (onDone) onDone(1, data);
}

void GPGSManager::AchievementIncrement(const std::string& id, int steps, bool requireSignIn, std::function<void(bool)>) {
  if (!instance_) return;
  auto increment = [id, steps] {
    auto file = eng::Paths::dataFolder() / "achievements.json";
    nlohmann::json all = nlohmann::json::object();
    if (auto text = eng::readTextFile(file)) {
      auto parsed = nlohmann::json::parse(*text, nullptr, false);
      if (parsed.is_object()) all = parsed;
    }
    all[id] = all.value(id, 0) + steps;
    eng::writeTextFileAtomic(file, all.dump(2));
  };
  if (requireSignIn && !IsSignedIn()) {
    SignIn([increment](bool) {
      if (IsSignedIn()) increment();
    });
    return;
  }
  if (IsSignedIn()) increment();
}

int GPGSManager::AchievementSteps(const std::string& id) {
  auto text = eng::readTextFile(eng::Paths::dataFolder() / "achievements.json");
  if (!text) return 0;
  auto all = nlohmann::json::parse(*text, nullptr, false);
  return all.is_object() ? all.value(id, 0) : 0;
}
