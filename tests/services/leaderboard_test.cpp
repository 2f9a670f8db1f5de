// The leaderboard the game reports to: a completed level's report goes to the game's own board,
// and a score for no board is logged, not reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/data_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/prefs.hpp"
#include "services/gpgs_manager.hpp"
#include "services/local_game_service.hpp"
#include "tests/services/services_support.hpp"

// The result screen reports a completed level to the game's own leaderboard, never to "".
TEST(Leaderboard, ACompletedLevelIsReportedToTheGamesLeaderboard) {
  test::Harness h(svc::options());
  eng::Prefs::setInt("authenticated", 1);
  app::SceneOptions o;
  o.autoplay = true;
  o.seed = 3;
  app::resetStatics();
  app::buildScene(h.engine(), o);
  ASSERT_TRUE(h.runUntil([&] { return std::filesystem::exists(h.dataDir() / "leaderboard.json"); }, 240))
      << "a level completes and is reported";
  EXPECT_EQ(LocalGameService::LeaderboardScore("leaderboard_highest_level"), DataManager::UserData()->level);
  EXPECT_EQ(DataManager::UserData()->level, 2);
  std::ifstream in(h.dataDir() / "leaderboard.json");
  auto board = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(board.contains("")) << board.dump();
  app::resetStatics();
}

TEST(Leaderboard, AScoreForNoLeaderboardIsLoggedNotReported) {
  test::Harness h(svc::options());
  app::resetStatics();
  h.scene().create("Host").addComponent<GPGSManager>();
  h.frames(1);
  GPGSManager::instance()->SignIn();
  h.frames(2);
  ASSERT_TRUE(GPGSManager::isSignIn);
  eng::LogCapture logs;
  bool answered = false;
  GPGSManager::LeaderBoardSet("", 4, false, [&](bool) { answered = true; });
  h.frames(2);
  EXPECT_TRUE(logs.contains("LeaderBoardSet: no leaderboard id; the score 4 is not reported"));
  EXPECT_FALSE(answered);
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "leaderboard.json"));
  app::resetStatics();
}
