// The local game-service stand-in: the cloud copy only for a signed-in player, written as JSON
// with its description, read back into the data manager's merge; achievements counted.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/data_manager.hpp"
#include "engine/platform/prefs.hpp"
#include "services/gpgs_manager.hpp"
#include "tests/support/harness.hpp"

TEST(CloudSave, OnlyForASignedInPlayerAndReadBackIntoTheMerge) {
  test::Harness h;
  auto& gpgs = h.scene().create("GPGS").addComponent<GPGSManager>();
  (void)gpgs;
  GameData data;
  data.user->totalTimePlay = 500;
  data.user->level = 6;
  int status = 0;
  GPGSManager::SaveCloud(data, [&](int s) { status = s; });
  EXPECT_EQ(status, -1) << "not signed in: nothing is sent";
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "cloud" / "com.tavimo.json"));
  bool signedIn = false;
  GPGSManager::SignIn([&](bool ok) { signedIn = ok; });
  EXPECT_TRUE(signedIn);
  EXPECT_EQ(eng::Prefs::getInt("authenticated"), 1);
  GPGSManager::SaveCloud(data, [&](int s) { status = s; });
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "cloud" / "com.tavimo.meta.json"));

  std::shared_ptr<GameData> heard;
  auto tok = GPGSManager::OnLoaded().add([&](std::shared_ptr<GameData> d) { heard = d; });
  int loadStatus = 0;
  GPGSManager::LoadCloud([&](int s, std::shared_ptr<GameData>) { loadStatus = s; });
  GPGSManager::OnLoaded().remove(tok);
  EXPECT_EQ(loadStatus, 1);
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->user->level, 6);
  EXPECT_EQ(heard->user->totalTimePlay, 500);
}

TEST(CloudSave, AchievementsCountOnlyWhenSignedInUnlessAsked) {
  test::Harness h;
  h.scene().create("GPGS").addComponent<GPGSManager>();
  GPGSManager::AchievementIncrement("a", 1, false);
  EXPECT_EQ(GPGSManager::AchievementSteps("a"), 0);
  GPGSManager::AchievementIncrement("a", 2, true);  // asks for sign-in first
  EXPECT_EQ(GPGSManager::AchievementSteps("a"), 2);
  GPGSManager::AchievementIncrement("a", 1, false);
  EXPECT_EQ(GPGSManager::AchievementSteps("a"), 3);
}
