/*
 * Keeps one static record and the scene's catalogues in step with the local save file and a cloud
 * copy. Load starts from the catalogues, lays the saved state over them, publishes the result as
 * gameData and raises OnLoaded. From then on the catalogues hold the current item state, and Save
 * gathers their lists back into the record before writing it. The static calls reach the
 * catalogues through instance_, so a manager has to be registered first.
 */
#include "data/data_manager.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "data/hooks.hpp"
#include "data/storage/save_file.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/saturating.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

using namespace std::chrono;

namespace {
constexpr const char* kFileName = "GameData";

double millisSince(steady_clock::time_point start) {
  return duration<double, std::milli>(steady_clock::now() - start).count();
}
std::string ms(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// A file that was read but does not decode is moved aside, not written over, so nothing is lost.
void keepUnreadableFileAside() {
  std::filesystem::path path = FileExtend::FileNameToPath(std::string(kFileName) + ".gd");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path;
    aside += ".unreadable-" + std::to_string(n);
    // A taken number is passed over, since a rename onto an existing file can replace it: with -1
    // and -2 there, this one becomes -3.
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(path, aside, ec);
    if (ec)
      eng::log::error("[LoadData] Could not keep the unreadable save aside: " + ec.message());
    else
      eng::log::warning("[LoadData] The unreadable save file was kept as " + aside.filename().string() +
                        "; a new record starts");
    return;
  }
}
}  // namespace

void DataManager::awake() {
  // Load and Save work through instance_, so it has to be set before start, which may call Load.
  instance_ = this;
  DataHooks::CloudLoaded.add(life(), [this](std::shared_ptr<GameData> d) { GoogleGameServices_OnLoaded(std::move(d)); });
  ::UserData::StageStarSum = [] { return gameData && gameData->user ? StageStarSum() : 0; };
  ::UserData::StageUnlockedCount = [] {
    auto* stages = StageDatas();
    if (!stages) return 1;
    auto unlocked = stages->unlockedList();
    return unlocked ? static_cast<int>(unlocked->size()) : 1;
  };
}

void DataManager::start() {
  if (loadOnStart) Load();
}

void DataManager::onApplicationPause(bool paused) {
  // A pause that comes while IsBusy answers true does not save; other pauses write the file but
  // send no cloud copy.
  if (paused && !DataHooks::IsBusy() && saveOnPause) Save(false);
}

void DataManager::onApplicationQuit() {
  if (saveOnQuit) Save(true);
}

void DataManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

int DataManager::StageStarSum() {
  auto* stages = StageDatas();
  int sum = 0;
  if (stages && stages->list)
    for (auto& s : *stages->list) sum += s->star;
  return sum;
}

std::shared_ptr<StageData> DataManager::CurrentStage() {
  auto* stages = StageDatas();
  return stages ? stages->Current() : nullptr;
}

namespace {
// A catalogue that did not load, or loaded empty, knows none of the saved items: the record then
// keeps the list as it was read and writes it back unchanged, so nothing saved is dropped.
template <class C>
bool holdsItems(const C* catalogue) {
  return catalogue && catalogue->list && !catalogue->list->empty();
}

// Puts a list that was read (from the file or a cloud copy) into its catalogue, or, without a
// catalogue to hold it, into the record as it stands.
template <class C, class L>
void restoreList(C* catalogue, const L& read, L& kept) {
  // An empty or absent list changes nothing, so items the catalogue starts with unlocked stay so.
  if (!read || read->empty()) return;
  if (holdsItems(catalogue))
    catalogue->ConvertToData(*read);
  else
    kept = read;
}

// The catalogues' lists into the record; those that cannot answer leave the record's list alone.
template <class C, class L, class Build>
void rebuildList(const C* catalogue, L& kept, Build build) {
  if (holdsItems(catalogue)) kept = build(*catalogue);
}
}  // namespace

void DataManager::Load() {
  auto start = steady_clock::now();
  DataManager* self = instance_;
  if (!self) throw std::runtime_error("Data Manager instance is NULL. Maybe it hasn't been created.");

  auto data = std::make_shared<GameData>();
  if (self->configData)
    data->config = self->configData->config;
  else
    eng::log::info("configData NULL");
  // These lists show the catalogues before any saved state is applied. The stage list shares the
  // catalogue's own objects; the other three hold copies.
  if (self->stageDatas) data->stages = self->stageDatas->stageSaveList(); else eng::log::info("stageDatas NULL");
  if (self->skinDatas) data->skins = self->skinDatas->itemSaveList(); else eng::log::info("skinDatas NULL");
  if (self->weaponDatas) data->weapons = self->weaponDatas->itemSaveList(); else eng::log::info("weaponDatas NULL");
  if (self->cocktailDatas) data->cocktails = self->cocktailDatas->itemSaveList(); else eng::log::info("cocktailDatas NULL");
  auto warnEmpty = [](const auto& c, const char* name) {
    if (c && !holdsItems(c.get())) eng::log::warning(std::string(name) + " has no items: its saved list is kept as read");
  };
  warnEmpty(self->stageDatas, "stageDatas");
  warnEmpty(self->skinDatas, "skinDatas");
  warnEmpty(self->weaponDatas, "weaponDatas");
  warnEmpty(self->cocktailDatas, "cocktailDatas");

  FileExtend::LoadOutcome outcome = FileExtend::LoadOutcome::Missing;
  std::shared_ptr<GameData> saved = FileExtend::LoadData<GameData>(kFileName, &outcome);
  std::string label;
  bool created = false;
  bool standIn = false;
  if (saved) {
    // Each part is taken over just when the save holds it; otherwise the default built above
    // remains.
    if (saved->config) data->config = saved->config;
    if (saved->user) {
      data->user = saved->user;
      auto& u = *data->user;
      // A load ten minutes or more after the stored update time counts as a new session: with
      // 12:00 stored, 12:09 continues the old one and 12:10 starts another.
      if (DateTimeConverter::Now() - u.LastTimeUpdate() >= seconds(600)) countUp(u.session);
      if (u.versionInstall == 0) u.versionInstall = DataHooks::BundleVersion();
      u.versionCurrent = DataHooks::BundleVersion();
      if (u.level < 1) u.level = 1;
    }
    // With a filled catalogue the saved state goes into its items, and the record's own list is
    // not rebuilt until the next Save.
    restoreList(self->stageDatas.get(), saved->stages, data->stages);
    restoreList(self->skinDatas.get(), saved->skins, data->skins);
    restoreList(self->weaponDatas.get(), saved->weapons, data->weapons);
    restoreList(self->cocktailDatas.get(), saved->cocktails, data->cocktails);
    label = "LoadData in ";
  } else {
    if (outcome == FileExtend::LoadOutcome::Undecodable) keepUnreadableFileAside();
    // A file that could not be opened may hold intact progress: play on with a record that is
    // never written over it, and that is no first start.
    standIn = outcome == FileExtend::LoadOutcome::Unopened;
    if (standIn)
      eng::log::warning("[LoadData] The save file could not be opened: playing on with a record in memory; "
                        "the file is left as it is");
    data->user->session += 1;
    // A new record knows which version it was made by, as a loaded one does.
    data->user->versionInstall = DataHooks::BundleVersion();
    data->user->versionCurrent = DataHooks::BundleVersion();
    label = "CreateData in ";
    created = !standIn;
  }
  eng::log::info(label + ms(millisSince(start)) + "ms");
  // Both statics are set before OnLoaded is raised, so its handlers already find the new record
  // through DataManager.
  gameData = data;
  inMemoryOnly = standIn;
  // A loaded record with no play time also counts as a first start. Adding 1 ends that: once
  // saved, the next load finds a total above 0.
  if (!standIn && (created || data->user->totalTimePlay == 0)) {
    IsFirstTime = true;
    data->user->setFistTimeOpen(DateTimeConverter::Now());
    data->user->totalTimePlay += 1;
  }
  if (!OnLoaded.empty()) OnLoaded(gameData);
}

void DataManager::Save(bool saveCloud) {
  DataManager* self = instance_;
  if (!self || !gameData || !gameData->user) return;
  if (inMemoryOnly) {
    eng::log::warning("[SaveData] The record in memory is a stand-in: the save file is left as it is");
    return;
  }
  auto start = steady_clock::now();
  auto& u = *gameData->user;
  auto now = DateTimeConverter::Now();
  // The stamp moves only when it is more than ten minutes old: with 12:00 stored, a save at 12:10
  // leaves it and one at 12:11 sets it.
  if (u.LastTimeUpdate() + minutes(10) < now) u.setLastTimeUpdate(now);
  // The catalogues hold the current item state, so their lists must go into the record before it
  // is written or sent.
  rebuildList(self->stageDatas.get(), gameData->stages, [](const ::StageDatas& c) { return c.stageSaveList(); });
  rebuildList(self->skinDatas.get(), gameData->skins, [](const ::SkinDatas& c) { return c.itemSaveList(); });
  rebuildList(self->weaponDatas.get(), gameData->weapons, [](const ::WeaponDatas& c) { return c.itemSaveList(); });
  rebuildList(self->cocktailDatas.get(), gameData->cocktails, [](const ::CocktailDatas& c) { return c.itemSaveList(); });
  eng::log::info("ConvertData in " + ms(millisSince(start)) + "ms");
  FileExtend::SaveData<GameData>(kFileName, *gameData);
  eng::log::info("SaveData in " + ms(millisSince(start)) + "ms");
  if (saveCloud) {
    SaveCloud(*gameData, [](int status) {
      if (status == 1)
        eng::log::info("SaveCloud Done!");
      else
        eng::log::warning("SaveCloud Failed: status " + std::to_string(status));
    });
  }
}

// Without a data manager the task ends at once instead of meeting the exception Load throws for
// that case. A record already in memory is kept, not read again.
eng::Task DataManager::DoLoad() {
  if (!instance_) co_return;
  if (gameData)
    eng::log::warning("GameData not NULL");
  else
    Load();
  float waited = 0;
  while (!gameData && waited < 5.f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", waited);
    eng::log::warning(std::string("GameData load ") + buf);
    co_await eng::nextFrame();
    waited += eng::Time::deltaTime;
  }
}

void DataManager::Reset() {
  FileExtend::Delete(std::string(kFileName) + ".gd");
  if (instance_) {
    gameData = std::make_shared<GameData>();
    // The catalogues must be reset along with the record; otherwise the next Save would gather
    // their old unlocks into the new one.
    instance_->ResetData();
  }
}

// The argument is the last list position left unlocked: 2 opens the first three skins, 0 just the
// first item of the others.
void DataManager::ResetData() {
  if (stageDatas) stageDatas->ResetData(0);
  if (skinDatas) skinDatas->ResetData(2);
  if (weaponDatas) weaponDatas->ResetData(0);
  if (cocktailDatas) cocktailDatas->ResetData(0);
}

void DataManager::SaveCloud(const GameData& data, std::function<void(int)> onDone) {
  DataHooks::SaveCloud(data, std::move(onDone));
}

void DataManager::LoadCloud(std::function<void(int, std::shared_ptr<GameData>)> onDone) {
  DataHooks::LoadCloud(std::move(onDone));
}

void DataManager::TestSave() {
  if (!gameData) return;
  auto start = steady_clock::now();
  SaveCloud(*gameData, [start](int status) {
    eng::log::info("SaveCloud " + std::to_string(status) + " in " + ms(millisSince(start)) + "ms");
  });
}

void DataManager::TestLoad() {
  auto start = steady_clock::now();
  LoadCloud([start](int status, std::shared_ptr<GameData>) {
    eng::log::info("LoadCloud " + std::to_string(status) + " in " + ms(millisSince(start)) + "ms");
  });
}

void DataManager::GoogleGameServices_OnLoaded(std::shared_ptr<GameData> cloud) {
  if (!cloud || !cloud->user || !gameData || !gameData->user) return;
  auto& local = *gameData->user;
  // More play time wins and a tie keeps the local record: with 500 here, a cloud total of 500 is
  // ignored and 501 is taken.
  if (local.totalTimePlay >= cloud->user->totalTimePlay) {
    eng::log::info("GoogleGameServices_OnLoaded May be update To Cloud");
    return;
  }
  eng::log::info("GoogleGameServices_OnLoaded Convert To Client Start");
  // The cloud form carries no A/B group and no dates: keep this device's.
  auto incoming = cloud->user;
  incoming->setABTesting(local.ABTesting());
  incoming->setLastTimeUpdate(local.LastTimeUpdate());
  incoming->setFistTimeOpen(local.FistTimeOpen());
  // local refers to the old user object, which this assignment may destroy, so it must not be read
  // below.
  gameData->user = incoming;
  // Restoring into a filled catalogue never locks an item, so unlocks made here survive, while
  // counts and part payments come from the cloud copy for the items it lists.
  restoreList(stageDatas.get(), cloud->stages, gameData->stages);
  restoreList(skinDatas.get(), cloud->skins, gameData->skins);
  restoreList(weaponDatas.get(), cloud->weapons, gameData->weapons);
  restoreList(cocktailDatas.get(), cloud->cocktails, gameData->cocktails);
  // Handlers hear OnLoaded again for the same record object, now with a different user object, so
  // a kept pointer to the old user is out of date.
  if (!OnLoaded.empty()) OnLoaded(gameData);
  eng::log::info("GoogleGameServices_OnLoaded Convert To Client Done");
}

// Drops the record without saving it and removes the OnLoaded handlers, so loading and registering
// have to be done again.
void DataManager::ResetStatics() {
  instance_ = nullptr;
  gameData = nullptr;
  IsFirstTime = false;
  inMemoryOnly = false;
  OnLoaded.clear();
}
