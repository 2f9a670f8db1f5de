#pragma once
// The game service: sign-in, achievements and the cloud save. On a phone it is the platform's game
// service; here it is a local stand-in that keeps saved games as files in the data folder
// ("cloud/<name>.json" with its description beside it) and achievements in "achievements.json".
// It never pretends to reach a real service.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"

class GPGSManager : public eng::Component {
 public:
  std::string fileName = "com.tavimo";
  bool initOnStart = false;
  // Scripted outcome of a sign-in, for tests and demos.
  bool signInSucceeds = true;

  static GPGSManager* instance() { return instance_; }
  // The cloud copies it reads; the data manager listens.
  static eng::Event<std::shared_ptr<GameData>>& OnLoaded();

  static bool IsInitialized();
  static bool IsSignedIn();
  static void Initialize();
  static void SignIn(std::function<void(bool)> onDone);
  static void SignOut();

  static void SaveCloud(const GameData& data, std::function<void(int)> onDone);
  static void LoadCloud(std::function<void(int, std::shared_ptr<GameData>)> onDone);
  static void AchievementIncrement(const std::string& id, int steps, bool requireSignIn,
                                   std::function<void(bool)> callback = {});
  static int AchievementSteps(const std::string& id);

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  std::filesystem::path folder() const;
  static inline GPGSManager* instance_ = nullptr;
  bool initialized_ = false;
};
