#pragma once
// Owns the one save record for the life of the app: builds it from the configuration and the
// catalogues, fills it from the save file, saves it on pause, on quit and on request, and merges a
// cloud copy that holds more play time.
#include <functional>
#include <memory>

#include "data/item_datas.hpp"
#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/task/task.hpp"

class DataManager : public eng::Component {
 public:
  // Scene wiring.
  std::shared_ptr<ConfigData> configData;
  std::shared_ptr<::StageDatas> stageDatas;
  std::shared_ptr<::SkinDatas> skinDatas;
  std::shared_ptr<::WeaponDatas> weaponDatas;
  std::shared_ptr<::CocktailDatas> cocktailDatas;
  bool loadOnStart = true;
  bool saveOnPause = true;
  bool saveOnQuit = true;

  static inline std::shared_ptr<GameData> gameData;
  static inline bool IsFirstTime = false;
  // Set for a stand-in record made when none could be loaded: it must never replace a save file.
  static inline bool inMemoryOnly = false;
  static inline eng::Event<std::shared_ptr<GameData>> OnLoaded;

  static DataManager* instance() { return instance_; }
  static void setInstance(DataManager* m) { instance_ = m; }

  // Builds and loads the record; throws std::runtime_error without a data manager in the scene.
  static void Load();
  static void Save(bool saveCloud);
  static eng::Task DoLoad();
  static void Reset();

  static std::shared_ptr<::UserData> UserData() { return gameData ? gameData->user : nullptr; }
  static std::shared_ptr<::GameConfig> GameConfig() { return gameData ? gameData->config : nullptr; }
  static void SetGameConfig(std::shared_ptr<::GameConfig> config) {
    if (gameData && gameData->config) gameData->config = std::move(config);
  }
  static std::shared_ptr<StageData> CurrentStage();
  // The stars of all stages of the stage catalogue; 0 without one.
  static int StageStarSum();
  static ::StageDatas* StageDatas() { return instance_ ? instance_->stageDatas.get() : nullptr; }
  static ::SkinDatas* SkinDatas() { return instance_ ? instance_->skinDatas.get() : nullptr; }
  static ::WeaponDatas* WeaponDatas() { return instance_ ? instance_->weaponDatas.get() : nullptr; }
  static ::CocktailDatas* CocktailDatas() { return instance_ ? instance_->cocktailDatas.get() : nullptr; }

  static void SaveCloud(const GameData& data, std::function<void(int)> onDone);
  static void LoadCloud(std::function<void(int, std::shared_ptr<GameData>)> onDone);

  void ResetData();
  void TestSave();
  void TestLoad();
  void GoogleGameServices_OnLoaded(std::shared_ptr<GameData> cloudData);

  void awake() override;
  void start() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static inline DataManager* instance_ = nullptr;
};
