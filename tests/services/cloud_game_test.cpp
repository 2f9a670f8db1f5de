// The cloud copy in the real game: a copy from an older device is read and merged before this
// run's first commit, and a quit, however it comes, waits for the commit it asked for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/hooks_wiring.hpp"
#include "app/scene/self_play.hpp"
#include "data/data_manager.hpp"
#include "data/storage/game_data_json.hpp"
#include "data/storage/save_file.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/game_state_manager.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/ui_main_screen.hpp"
#include "services/gpgs_manager.hpp"
#include "services/local_game_service.hpp"
#include "tests/services/services_support.hpp"
#include "ui/popup_mes.hpp"

namespace {

// The stand-in, keeping the text of every commit in order.
struct RecordingGameService : LocalGameService {
  std::vector<std::string> committed;
  void CommitSavedGame(const std::string& name, const std::string& description, const Bytes& data,
                       std::function<void(int)> done) override {
    committed.emplace_back(data.begin(), data.end());
    LocalGameService::CommitSavedGame(name, description, data, std::move(done));
  }
};

// The game's scene on `engine`, with the recording stand-in as its game service.
std::shared_ptr<RecordingGameService> buildGame(eng::Engine& engine, app::SceneOptions o = {}) {
  app::resetStatics();
  app::buildScene(engine, o);
  auto service = std::make_shared<RecordingGameService>();
  GPGSManager::sdk = service;  // before any first frame: nothing has used the scene's own yet
  return service;
}

std::shared_ptr<GameData> cloudCopy() {
  std::ifstream in(LocalGameService::savedGameFile("com.tavimo"), std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  return text.empty() ? nullptr : FromJson(text);
}

bool atMainScreen(eng::Engine& engine) {
  return engine.runUntil(
      [] {
        auto* main = GameUIManager::MainScreen();
        return GameStateManager::CurrentState() == GameState::Idle && main && main->Status() == UIAnimStatus::IsShow;
      },
      20);
}

}  // namespace

TEST(CloudCopyInTheGame, AnOlderDevicesCopyIsMergedBeforeTheFirstCommit) {
  test::TempDir dir;
  // What an older device with more play left in the cloud.
  GameData older;
  older.user->level = 7;
  older.user->setTotalCoin(950);
  older.user->totalTimePlay = 3600;
  older.user->session = 40;
  std::filesystem::create_directories(dir.path / "cloud");
  std::ofstream(dir.path / "cloud" / "com.tavimo.json", std::ios::binary) << ToJson(older);

  test::Harness h(svc::options(dir.path));
  app::SceneOptions o;
  o.autoplay = true;
  o.seed = 3;
  auto service = buildGame(h.engine(), o);
  ASSERT_TRUE(atMainScreen(h.engine()));
  EXPECT_EQ(DataManager::UserData()->level, 1) << "a fresh data folder";
  // The sign-in button: its first sign-in initialises the client and loads nothing.
  GPGSManager::instance()->signInButton->onClick.invoke();
  ASSERT_TRUE(h.runUntil([] { return GPGSManager::isSignIn; }, 5));

  eng::LogCapture logs;
  ASSERT_TRUE(h.runUntil([&] { return !service->committed.empty(); }, 240)) << "a level completes and saves";
  EXPECT_TRUE(logs.contains("GoogleGameServices_OnLoaded Convert To Client Done"));
  EXPECT_EQ(DataManager::UserData()->level, 7);
  EXPECT_EQ(DataManager::UserData()->totalCoin(), 950);
  EXPECT_GE(DataManager::UserData()->totalTimePlay, 3600);
  auto first = FromJson(service->committed.front());
  ASSERT_NE(first, nullptr);
  EXPECT_GE(first->user->totalTimePlay, 3600) << "the first commit keeps the cloud's play";
  EXPECT_EQ(first->user->level, 7);
  EXPECT_EQ(first->user->totalCoin(), 950);
  auto saved = FileExtend::LoadData<GameData>("GameData");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->user->level, 7) << "and the save file holds the merged record";
  app::resetStatics();
}

TEST(CloudCopyInTheGame, AnUnreadableCopyHoldsTheCommitBackUntilARetryReadsIt) {
  // A copy that cannot be read this time (the service refuses the open) is not committed over; the
  // next cloud save reads again. An empty saved game counts as read, so the first copy is written.
  struct FlakyService : RecordingGameService {
    int refuseOpens = 1;
    void OpenSavedGame(const std::string& name, ConflictPolicy policy,
                       std::function<void(int, SavedGameMetadata)> done) override {
      if (refuseOpens > 0) {
        --refuseOpens;
        eng::dispatch::enqueue([done] { done(-2, {}); });
        return;
      }
      LocalGameService::OpenSavedGame(name, policy, std::move(done));
    }
  };
  test::Harness h(svc::options());
  app::resetStatics();
  auto& host = h.scene().create("Host");
  DataManager& data = host.addComponent<DataManager>();
  data.configData = std::make_shared<ConfigData>();
  auto service = std::make_shared<FlakyService>();
  GPGSManager::sdk = service;
  host.addComponent<GPGSManager>();
  app::wireHooks();
  h.frames(1);
  GPGSManager::instance()->Init();
  bool signedIn = false;
  GPGSManager::instance()->SignIn([&](bool ok) { signedIn = ok; });
  h.frames(2);
  ASSERT_TRUE(signedIn);

  eng::LogCapture logs;
  std::vector<int> answers;
  GPGSManager::SaveCloud(*DataManager::gameData, [&](int s) { answers.push_back(s); });
  h.frames(4);
  EXPECT_EQ(answers, std::vector<int>{-1});
  EXPECT_TRUE(service->committed.empty());
  EXPECT_TRUE(logs.contains("SaveGameData: the cloud copy could not be read (status -2)"));

  GPGSManager::SaveCloud(*DataManager::gameData, [&](int s) { answers.push_back(s); });
  h.frames(6);
  EXPECT_EQ(answers, (std::vector<int>{-1, 1}));
  EXPECT_EQ(service->committed.size(), 1u);
  EXPECT_NE(cloudCopy(), nullptr);
  app::resetStatics();
}

// Each way to quit: the QUIT!? dialog, SIGTERM and the window's close button. A returning
// signed-in player who has not finished a level since the last commit quits, and the quit's
// commit lands in the cloud copy with the save file's level, coins and session.
TEST(CloudCopyInTheGame, EveryWayToQuitWaitsForTheQuitsCommit) {
  struct Case {
    const char* name;
    bool window;
    std::function<void(eng::Engine&)> quit;
  };
  const Case cases[] = {
      {"the QUIT!? dialog", false,
       [](eng::Engine& e) {
         e.runFor(1);  // past the check after the main screen shows
         e.pressBack();
         e.runFor(0.5f);
         ASSERT_NE(PopupMes::instance(), nullptr);
         ASSERT_EQ(PopupMes::instance()->title->text, "QUIT!?");
         ASSERT_TRUE(app::SelfPlay::tapButton(PopupMes::instance()->cancelButton.get()));
         e.runFor(0.5f);
       }},
      {"SIGTERM", false,
       [](eng::Engine& e) {
         auto previous = std::signal(SIGTERM, [](int) { eng::Engine::signalQuit(); });  // as the runner does
         std::raise(SIGTERM);
         e.runFrames(1);
         std::signal(SIGTERM, previous);
       }},
      {"the window's close button", true,
       [](eng::Engine& e) {
         SDL_Event quit{};
         quit.type = SDL_QUIT;
         SDL_PushEvent(&quit);
         e.runFrames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    if (c.window) setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
      eng::EngineOptions o = svc::options(dir.path);
      o.headless = !c.window;
      o.audio = false;
      eng::Engine engine(o);
      eng::Prefs::setInt("authenticated", 1);  // signed in on an earlier run
      auto service = buildGame(engine);
      ASSERT_TRUE(atMainScreen(engine));
      ASSERT_TRUE(engine.runUntil([] { return GPGSManager::isSignIn; }, 5)) << "the silent sign-in of the start";
      engine.runFrames(10);
      ASSERT_TRUE(service->committed.empty()) << "nothing asked for a commit yet";
      DataManager::UserData()->level = 5;
      DataManager::UserData()->setTotalCoin(321);
      eng::LogCapture logs;
      c.quit(engine);
      EXPECT_TRUE(engine.hasQuit());
      EXPECT_FALSE(logs.contains("Quit: work still in flight"));
      auto cloud = cloudCopy();
      auto saved = FileExtend::LoadData<GameData>("GameData");
      ASSERT_NE(cloud, nullptr) << "the quit's commit landed";
      ASSERT_NE(saved, nullptr);
      EXPECT_EQ(cloud->user->level, 5);
      EXPECT_EQ(cloud->user->level, saved->user->level);
      EXPECT_EQ(cloud->user->totalCoin(), saved->user->totalCoin());
      EXPECT_EQ(cloud->user->session, saved->user->session);
    }
    if (c.window) unsetenv("SDL_VIDEODRIVER");
    app::resetStatics();
  }
}

// A commit that never answers holds the quit for 2 s of real time at most, with a warning.
TEST(CloudCopyInTheGame, AQuitGivesUpOnACommitThatNeverAnswers) {
  struct SilentService : LocalGameService {
    void CommitSavedGame(const std::string&, const std::string&, const Bytes&, std::function<void(int)>) override {}
  };
  eng::LogCapture logs;
  {
    test::Harness h(svc::options());
    app::resetStatics();
    auto& host = h.scene().create("Host");
    GPGSManager::sdk = std::make_shared<SilentService>();
    host.addComponent<GPGSManager>();
    h.frames(1);
    GPGSManager::instance()->Init();
    GPGSManager::instance()->SignIn();
    h.frames(2);
    ASSERT_TRUE(GPGSManager::isSignIn);
    GPGSManager::SaveCloud(GameData{}, {});
    h.engine().requestQuit();
    h.frames(1);
    EXPECT_TRUE(h.engine().hasQuit());
  }
  EXPECT_TRUE(logs.contains("Quit: work still in flight after 2 s; quitting without it"));
  app::resetStatics();
}
