// The game service over its local stand-in: sign-in states and labels, the busy mark, the gates of
// achievements and the leaderboard, and the cloud save (ASCII JSON in field order, the merge
// through the data manager on a second device, undecodable copies, commits one at a time).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/hooks_wiring.hpp"
#include "data/data_manager.hpp"
#include "data/hooks.hpp"
#include "engine/gui/rect_transform.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/game_state_manager.hpp"
#include "services/gpgs_manager.hpp"
#include "services/local_game_service.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

namespace {

// One run of the game with a game service whose sign-in ends as told.
struct ServiceRun {
  // Declared before the harness, so it is built first and destroyed last, and a test can still
  // script it or read its counts through r.service while the scene exists.
  std::shared_ptr<LocalGameService> service = std::make_shared<LocalGameService>();
  test::Harness h;
  // These raw pointers refer to components in the harness's scene, so they are good only while h
  // lives.
  GPGSManager* gpgs = nullptr;
  eng::Text* status = nullptr;
  eng::Text* caption = nullptr;
  eng::Button* button = nullptr;

  explicit ServiceRun(EngineOptions o = {}) : h(o) {
    GPGSManager::ResetStatics();
    GameStateManager::isBusy = false;
    GPGSManager::sdk = service;
    auto& go = h.scene().create("GPGSManager");
    status = &eng::createUI(h.scene(), "Status", nullptr).addComponent<eng::Text>();
    caption = &eng::createUI(h.scene(), "Caption", nullptr).addComponent<eng::Text>();
    button = &eng::createUI(h.scene(), "SignIn", nullptr).addComponent<eng::Button>();
    // The labels and the button are handed over in the setup callback, ahead of the frame run
    // below. The sign-in test reads both texts straight after construction and relies on this
    // order.
    gpgs = &go.addComponentWith<GPGSManager>([&](GPGSManager& g) {
      g.status = status;
      g.signInButtonContent = caption;
      g.signInButton = button;
    });
    h.frames(1);
  }
  // The destructor body runs before the members go, so the statics are reset while the scene and
  // the service still exist.
  ~ServiceRun() {
    GPGSManager::ResetStatics();
    GameStateManager::isBusy = false;
  }
  // Returns the callback's flag, so false means either a refusal or no answer within two frames.
  // The callback writes to a local by reference, so the answer has to arrive before this method
  // returns.
  bool signIn(bool loadData = false) {
    bool answer = false;
    gpgs->SignIn([&](bool ok) { answer = ok; }, loadData);
    h.frames(2);
    return answer;
  }
};

// A file that cannot be opened reads as an empty string, so a search in the result then fails
// instead of throwing.
std::string readFileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(GameService, SignInSignOutLabelsAndThePreference) {
  ServiceRun r;
  EXPECT_EQ(r.status->text, "Sign in to save or backup your process on cloud");
  EXPECT_EQ(r.caption->text, "Sign in");

  // Starts as true so that the false expected below can only have come from the callback.
  bool out = true;
  r.gpgs->SignOut([&](bool ok) { out = ok; });
  EXPECT_FALSE(out) << "signing out before initialisation answers false";
  EXPECT_FALSE(Prefs::hasKey("authenticated"));

  // No frame runs between this call and the next three checks, so they see the state in the middle
  // of a sign-in. The answer comes in the frames after them.
  r.gpgs->SignIn({}, false);
  EXPECT_TRUE(GameStateManager::isBusy) << "the sign-in's own screens pause the game";
  EXPECT_EQ(r.status->text, "Authenticating...");
  EXPECT_FALSE(r.button->interactable);
  r.h.frames(2);
  EXPECT_TRUE(GPGSManager::isSignIn);
  EXPECT_FALSE(GameStateManager::isBusy) << "the mark goes when the sign-in completes";
  EXPECT_TRUE(r.button->interactable);
  EXPECT_EQ(r.status->text, "Welcome Local player");
  EXPECT_EQ(r.caption->text, "Sign out");
  EXPECT_EQ(Prefs::getInt("authenticated"), 1);

  LogCapture logs;
  bool again = false;
  // The answer is checked without running a frame, so the callback has to be called inside SignIn
  // itself. The two frames further down only give an unwanted cloud load time to show up in the
  // log.
  r.gpgs->SignIn([&](bool ok) { again = ok; }, true);
  EXPECT_TRUE(again) << "already signed in: true at once";
  EXPECT_FALSE(GameStateManager::isBusy);
  r.h.frames(2);
  EXPECT_FALSE(logs.contains("LoadGameData")) << "and no cloud load, even when asked";

  r.gpgs->SignOut([&](bool ok) { out = ok; });
  EXPECT_TRUE(out);
  EXPECT_FALSE(GPGSManager::isSignIn);
  EXPECT_EQ(Prefs::getInt("authenticated"), 0);
  EXPECT_EQ(r.caption->text, "Sign in");
}

TEST(GameService, FailedAndCancelledSignInsKeepThePreference) {
  // Each outcome gets its own ServiceRun, so the second pass starts from reset statics.
  for (auto outcome : {LocalGameService::SignInOutcome::Fail, LocalGameService::SignInOutcome::Cancel}) {
    ServiceRun r;
    Prefs::setInt("authenticated", 1);  // a returning player
    r.service->signInOutcome = outcome;
    // The stored preference and the live session are separate: isAuthenticated answers true from
    // the preference here, while isSignIn stays false after the failed attempt.
    EXPECT_TRUE(GPGSManager::isAuthenticated());
    GPGSManager::CheckAuthenticatedToSignIn();
    r.h.frames(2);
    EXPECT_EQ(r.status->text, "Authentication failed! Please try again!");
    EXPECT_EQ(Prefs::getInt("authenticated"), 1) << "the next start tries again";
    EXPECT_FALSE(GPGSManager::isSignIn);
    EXPECT_FALSE(GameStateManager::isBusy) << "a failed sign-in does not leave the game marked busy";
  }
}

TEST(GameService, ASignInThatFirstInitialisesLoadsNoCloudCopy) {
  ServiceRun r;
  // Capturing starts before the sign-in, so a load begun at any point of it would be seen. The
  // load is asked for with true and still must not happen, because this sign-in also has to
  // initialise the client.
  LogCapture logs;
  EXPECT_TRUE(r.signIn(true));
  r.h.frames(3);
  EXPECT_TRUE(GPGSManager::isInit);
  EXPECT_FALSE(logs.contains("LoadGameData"));
}

TEST(GameService, AFailingClientInitialisesAgainOnTheNextSignIn) {
  ServiceRun r;
  r.service->failInitialize = true;
  LogCapture logs;
  EXPECT_FALSE(r.signIn());
  EXPECT_TRUE(logs.contains("[GPGSManager]: IsInit: False"));
  // The same manager and service are used again, so this shows that a failed initialisation is not
  // remembered: isInit stays open to a later attempt.
  r.service->failInitialize = false;
  EXPECT_TRUE(r.signIn());
  EXPECT_TRUE(GPGSManager::isInit);
}

TEST(GameService, ReportsGoOutOnlyWhenSignedInUnlessSignInIsRequired) {
  ServiceRun r;
  // Reports made while signed out are dropped, not queued. The step dropped here never returns:
  // after the sign-in the count is 2, not 3, and the later single step brings it to 3.
  GPGSManager::AchievementIncrement("a", 1, false);
  GPGSManager::LeaderBoardSet("board", 5, false);
  r.h.frames(2);
  EXPECT_EQ(LocalGameService::AchievementSteps("a"), 0);
  EXPECT_EQ(LocalGameService::LeaderboardScore("board"), 0);

  // With true the report waits for a sign-in that it starts itself, which is why this block runs
  // three frames where a report by a signed-in player gets two.
  GPGSManager::AchievementIncrement("a", 2, true);  // signs in first
  r.h.frames(3);
  EXPECT_EQ(LocalGameService::AchievementSteps("a"), 2);
  bool reported = false;
  GPGSManager::LeaderBoardSet("board", 12, false, [&](bool ok) { reported = ok; });
  GPGSManager::AchievementIncrement("a", 1, false);
  r.h.frames(2);
  EXPECT_TRUE(reported);
  EXPECT_EQ(LocalGameService::LeaderboardScore("board"), 12);
  EXPECT_EQ(LocalGameService::AchievementSteps("a"), 3);
}

TEST(GameService, TheServicesScreensMarkTheGameBusyUntilTheyClose) {
  ServiceRun r;
  // An empty id passed to ShowLeaderboardUI falls back to this board, which is why the log names
  // "levels".
  r.gpgs->defaultLeaderBoard = "levels";
  LogCapture logs;
  r.gpgs->ShowLeaderboardUI("");
  r.h.frames(2);  // signs in, opens the screen
  EXPECT_TRUE(logs.contains("leaderboard screen for \"levels\""));
  r.h.frames(2);
  EXPECT_TRUE(logs.contains("ShowLeaderboardUI: Closed"));
  EXPECT_FALSE(GameStateManager::isBusy);
}

TEST(CloudSave, OnlyForASignedInPlayerAsAsciiJsonWithItsDescription) {
  ServiceRun r;
  GameData data;
  data.user->level = 6;
  data.user->name = "Zoë 夏";
  int status = 0;
  // The -1 arrives during the call, with no frame run, and no saved game file is created.
  GPGSManager::SaveCloud(data, [&](int s) { status = s; });
  EXPECT_EQ(status, -1) << "not signed in: nothing is sent";
  EXPECT_FALSE(std::filesystem::exists(LocalGameService::savedGameFile("com.tavimo")));

  ASSERT_TRUE(r.signIn());
  GPGSManager::SaveCloud(data, [&](int s) { status = s; });
  r.h.frames(5);  // the copy there is read first, then committed over
  EXPECT_EQ(status, 1);
  std::string text = readFileText(LocalGameService::savedGameFile("com.tavimo"));
  // The loop variable is unsigned on purpose: where plain char is signed, a byte above 127 would
  // be negative and would pass the comparison.
  for (unsigned char c : text) ASSERT_LT(c, 128) << "the saved game is 7-bit ASCII";
  EXPECT_EQ(text.find("{\"config\":{\"timeBetweenRebornByAds\":"), 0u) << text.substr(0, 60);
  auto order = {"\"config\"", "\"user\"", "\"stages\"", "\"skins\"", "\"themes\"", "\"weapons\"", "\"cocktails\""};
  // Each search starts at the previous hit, so a key that appears only before its predecessor is
  // not found and the check fails. This tests the order as well as the presence.
  size_t at = 0;
  for (const char* key : order) {
    size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
  // The description is kept in a metadata file beside the saved game, not in the JSON the game
  // reads back.
  EXPECT_NE(readFileText(r.h.dataDir() / "cloud" / "com.tavimo.meta.json").find("Saved game at "), std::string::npos);

  std::shared_ptr<GameData> heard;
  // The listener holds a reference to a local, so it is removed by its token once the load has
  // answered. LoadCloud reports twice, through its own callback and through this event.
  auto token = GPGSManager::OnLoaded().add([&](std::shared_ptr<GameData> d) { heard = d; });
  int loadStatus = 0;
  GPGSManager::LoadCloud([&](int s, std::shared_ptr<GameData>) { loadStatus = s; });
  EXPECT_EQ(r.status->text, "Checking backup your process on cloud");
  r.h.frames(3);
  GPGSManager::OnLoaded().remove(token);
  EXPECT_EQ(loadStatus, 1);
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->user->level, 6);
  EXPECT_EQ(heard->user->name, "Zoë 夏") << "non-ASCII names survive as escapes";
  EXPECT_EQ(r.status->text, "Evething is Ok! Les't play Local player!");
}

TEST(CloudSave, ACopyThatDoesNotDecodeIsAFailureAndNothingForTheMerge) {
  // Each content fails to decode in its own run: nothing at all, JSON cut off in the middle, and
  // bytes outside ASCII.
  for (std::string content : {std::string(""), std::string("{\"user\": [1, 2"), std::string("\xc3\xa9t\xc3\xa9")}) {
    ServiceRun r;
    ASSERT_TRUE(r.signIn());
    // Nothing has been committed in this run, so the folder may not exist yet, and opening an
    // output file does not create it.
    std::filesystem::create_directories(LocalGameService::savedGameFile("com.tavimo").parent_path());
    std::ofstream(LocalGameService::savedGameFile("com.tavimo"), std::ios::binary) << content;
    int heard = 0;
    // Counts the event that feeds the merge. It has to stay at zero, since a listener would
    // otherwise receive a record that was never decoded.
    auto token = GPGSManager::OnLoaded().add([&](std::shared_ptr<GameData>) { ++heard; });
    int status = 0;
    GPGSManager::LoadCloud([&](int s, std::shared_ptr<GameData> d) {
      status = s;
      EXPECT_FALSE(d);
    });
    r.h.frames(3);
    GPGSManager::OnLoaded().remove(token);
    EXPECT_EQ(status, -1) << content;
    EXPECT_EQ(heard, 0) << content;
    EXPECT_EQ(r.status->text, "Checking backup your process on cloud") << "only a good load replaces the line";
  }
}

TEST(CloudSave, CommitsRunOneAtATimeAndTheNewestRecordWins) {
  ServiceRun r;
  ASSERT_TRUE(r.signIn());
  std::vector<std::pair<char, int>> answers;
  GameData data;
  // The first save of a run reads the cloud copy before it commits. Getting that over with here
  // leaves only plain commits to count below.
  GPGSManager::SaveCloud(data, {});  // the run's first commit, after its read
  r.h.frames(5);
  ASSERT_EQ(r.service->commits(), 1);
  // No frame runs between the three saves, so A is in flight, B waits, and C takes B's place. The
  // count becomes 1 + A + C = 3. The letter is captured by value because the loop variable
  // changes, the list by reference.
  for (char c : {'A', 'B', 'C'}) {
    data.user->name = std::string(1, c);
    GPGSManager::SaveCloud(data, [&answers, c](int s) { answers.emplace_back(c, s); });
  }
  r.h.frames(6);
  EXPECT_EQ(r.service->commits(), 3) << "B was replaced by C while A was in flight";
  // Two commits give three answers: the replaced save is answered too. Only A's place and status
  // are fixed here; the status B gets is left open.
  ASSERT_EQ(answers.size(), 3u) << "every caller hears once";
  EXPECT_EQ(answers[0], std::make_pair('A', 1));
  EXPECT_EQ(readFileText(LocalGameService::savedGameFile("com.tavimo")).find("\"name\":\"C\"") != std::string::npos, true);
}

TEST(CloudSave, ASecondDeviceGetsItsProgressBackThroughTheMerge) {
  // Two data folders play the two devices. Only the cloud folder is copied across, so the second
  // one has no save file from the first.
  test::TempDir first, second;
  // Runs one device's session in the given folder. The data manager and the hooks are static, so
  // they are reset on both sides of it; otherwise the second device would start with the first
  // one's record in memory. The hooks are wired again each time because the merge goes through
  // them.
  auto playOn = [](const std::filesystem::path& dir, auto body) {
    EngineOptions o;
    o.dataDir = dir;
    DataManager::ResetStatics();
    app::resetHooks();
    app::wireHooks();
    ServiceRun r(o);
    r.h.scene().create("DataManager").addComponentWith<DataManager>([](DataManager& d) {
      d.configData = std::make_shared<ConfigData>();
      d.stageDatas = std::make_shared<StageDatas>();
      d.skinDatas = std::make_shared<SkinDatas>();
      d.weaponDatas = std::make_shared<WeaponDatas>();
      d.cocktailDatas = std::make_shared<CocktailDatas>();
    });
    r.h.frames(2);
    // A failed ASSERT inside the body returns from that lambda only, so the resets after it still
    // run.
    body(r);
    DataManager::ResetStatics();
    app::resetHooks();
  };
  playOn(first.path, [](ServiceRun& r) {
    ASSERT_TRUE(r.signIn());
    DataManager::UserData()->level = 14;
    DataManager::UserData()->totalTimePlay = 5000;
    DataManager::Save(true);
    // These frames cover both the read before the first commit and the commit itself. Without a
    // finished commit there would be no cloud folder, and the copy below throws when its source is
    // missing.
    r.h.frames(4);
  });
  // The stand-in's saved games live in the data folder: the second device's service holds the copy.
  std::filesystem::copy(first.path / "cloud", second.path / "cloud", std::filesystem::copy_options::recursive);
  playOn(second.path, [](ServiceRun& r) {
    // The fresh level of 1 shows that the 14 seen later comes from the cloud and not from leftover
    // statics.
    EXPECT_EQ(DataManager::UserData()->level, 1);
    // Initialising separately matters: a sign-in that also has to initialise the client loads no
    // cloud copy, even when asked to.
    r.gpgs->Init();
    ASSERT_TRUE(r.signIn(true));  // the sign-in button loads the cloud copy
    r.h.frames(4);
    EXPECT_EQ(DataManager::UserData()->level, 14);
    EXPECT_EQ(DataManager::UserData()->totalTimePlay, 5000);
  });
}

// ---- the developer operations ----

TEST(GameServiceDeveloper, EachNeedsTheActiveClientAndDeleteAnswersMinusOne) {
  ServiceRun r;  // not initialised: the client is not the active service
  using Sdk = GameServiceSdk;
  // Each call is wrapped in a function so that it runs inside EXPECT_THROW and not while the table
  // is built. The name tells which one failed.
  const std::vector<std::pair<const char*, std::function<void()>>> ops = {
      {"GetUserStats", [&] { r.gpgs->GetUserStats({}); }},
      {"ResetArchivement", [&] { r.gpgs->ResetArchivement("a"); }},
      {"ResetAllArchivement", [&] { r.gpgs->ResetAllArchivement(); }},
      {"UnlockAchievement progress", [&] { r.gpgs->UnlockAchievement("a", 50.0, {}); }},
      {"UnlockAchievement", [&] { r.gpgs->UnlockAchievement("a", GPGSManager::FlagCallback{}); }},
      {"IncrementAchievement", [&] { r.gpgs->IncrementAchievement("a", 1, {}); }},
      {"GetLeaderboard", [&] { r.gpgs->GetLeaderboard("b"); }},
      {"LoadUsersAndDisplay", [&] { r.gpgs->LoadUsersAndDisplay({}); }},
      {"GetScores", [&] { r.gpgs->GetScores("b", 5, Sdk::ScoreCollection::Public, Sdk::ScoreTimeSpan::Daily); }},
      {"GetScoresNextPage", [&] { r.gpgs->GetScoresNextPage({}, 5); }},
      {"GetFriends", [&] { r.gpgs->GetFriends(); }},
      {"ShowSelectUI", [&] { r.gpgs->ShowSelectUI({}, 5, false, true); }},
      {"OpenSavedGame", [&] { r.gpgs->OpenSavedGame("x", {}); }},
  };
  for (auto& [name, op] : ops) EXPECT_THROW(op(), std::runtime_error) << name;
  LogCapture logs;
  int status = 0;
  // Unlike the operations above, this one does not throw: it answers -1 during the call and logs
  // the reason.
  r.gpgs->DeleteGameData([&](int s) { status = s; });
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(logs.contains("[GPGSManager] DeleteGameData: the game-services SDK is not the active social service"));
}

TEST(GameServiceDeveloper, RevealUnlockProgressAndIncrement) {
  ServiceRun r;
  ASSERT_TRUE(r.signIn());
  bool incremented = false;
  r.gpgs->IncrementAchievement("a", 3, [&](bool ok) { incremented = ok; });
  r.h.frames(2);
  EXPECT_TRUE(incremented);
  EXPECT_EQ(LocalGameService::AchievementSteps("a"), 3);

  // The "resets" only reveal: the steps stay.
  r.gpgs->ResetArchivement("b");
  r.h.frames(2);
  EXPECT_TRUE(r.service->achievement("b").revealed);
  // Capturing starts after b was revealed on its own, so the line for b expected below can only
  // come from ResetAllArchivement.
  LogCapture logs;
  r.gpgs->ResetAllArchivement();
  r.h.frames(3);
  EXPECT_TRUE(logs.contains("[GPGSManager] RevealAchievement: a onDone: True"));
  EXPECT_TRUE(logs.contains("[GPGSManager] RevealAchievement: b onDone: True"));
  EXPECT_TRUE(r.service->achievement("a").revealed);
  EXPECT_EQ(LocalGameService::AchievementSteps("a"), 3) << "nothing was reset";

  std::vector<bool> answers;
  // The overload with a percentage records progress without completing: 40 leaves the achievement
  // open. The overload without one completes it.
  r.gpgs->UnlockAchievement("c", 40.0, [&](bool ok) { answers.push_back(ok); });
  r.h.frames(2);
  EXPECT_DOUBLE_EQ(r.service->achievement("c").percentCompleted, 40.0);
  EXPECT_FALSE(r.service->achievement("c").completed);
  r.gpgs->UnlockAchievement("c", [&](bool ok) { answers.push_back(ok); });
  r.h.frames(2);
  EXPECT_TRUE(r.service->achievement("c").completed);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));

  // Signing out leaves the client initialised, so the next call gets through to the service and is
  // answered false, instead of throwing as it does before initialisation.
  r.gpgs->SignOut();
  r.gpgs->UnlockAchievement("d", [&](bool ok) { answers.push_back(ok); });
  r.h.frames(2);
  EXPECT_EQ(answers.back(), false) << "the service's own answer reaches the caller";
}

TEST(GameServiceDeveloper, TheLeaderboardItsPagesAndFriends) {
  ServiceRun r;
  // Initialised but not signed in: the request passes the check for an active client and fails
  // later, in the log, rather than by an exception.
  r.gpgs->Init();
  LogCapture logs;
  r.gpgs->GetLeaderboard("levels");
  r.h.frames(2);
  EXPECT_TRUE(logs.contains("Error retrieving leaderboardi")) << "not signed in";

  ASSERT_TRUE(r.signIn());
  // With the player's 25 added, the board has five entries: 50, 30, 25, 20, 10. The rival without
  // a name is there for the placeholder built from the user id.
  r.service->rivals["levels"] = {{"r1", "Ann", 50}, {"r2", "", 30}, {"r3", "Bob", 20}, {"r4", "Cy", 10}};
  GPGSManager::LeaderBoardSet("levels", 25, false);
  r.h.frames(2);
  r.gpgs->GetLeaderboard("levels");
  r.h.frames(3);
  EXPECT_TRUE(logs.contains("Leaderboard loading: levels count = 5\n50 by Ann\n30 by **unk_r2**\n25 by Local player\n"
                            "20 by Bob\n10 by Cy"));

  using Sdk = GameServiceSdk;
  r.gpgs->GetScores("levels", 3, Sdk::ScoreCollection::Public, Sdk::ScoreTimeSpan::Daily);
  r.h.frames(2);
  EXPECT_TRUE(logs.contains("Leaderboard data valid: True\n approx:5 have 3"));
  // The page around the player, then the ones after it.
  Sdk::ScorePage page;
  // Three scores around the player are 30, 25 and 20, so the player is at index 1 with rank 3.
  // Only the 10 is left after them, which is why the next page reports 1 of about 5.
  r.service->LoadPlayerCenteredScores("levels", 3, Sdk::ScoreCollection::Public, Sdk::ScoreTimeSpan::Daily,
                                      [&](Sdk::ScorePage p) { page = std::move(p); });
  r.h.frames(2);
  ASSERT_EQ(page.scores.size(), 3u);
  EXPECT_EQ(page.scores[1].userId, LocalGameService::kPlayerId);
  EXPECT_EQ(page.scores[1].rank, 3);
  r.gpgs->GetScoresNextPage(page, 3);
  r.h.frames(2);
  EXPECT_TRUE(logs.contains("Leaderboard data valid: True\n approx:5 have 1"));
  // An empty token stands for the last page, and asking beyond it gives an invalid page with no
  // scores.
  page.nextPageToken.clear();
  r.gpgs->GetScoresNextPage(page, 3);
  r.h.frames(2);
  EXPECT_TRUE(logs.contains("Leaderboard data valid: False\n approx:0 have 0")) << "no page after the last";

  r.service->friends = {{"f1", "Dee"}, {"f2", "Eve"}};
  r.gpgs->GetFriends();
  r.h.frames(2);
  EXPECT_TRUE(logs.contains("Friends loaded OK: True"));
  EXPECT_TRUE(logs.contains("Dee is a friend"));
  EXPECT_TRUE(logs.contains("Eve is a friend"));

  // Starts at 99 because the expected status is 0, which an untouched zero would match.
  int statsStatus = 99;
  r.gpgs->GetUserStats([&](int s, Sdk::PlayerStats) { statsStatus = s; });
  r.h.frames(2);
  EXPECT_EQ(statsStatus, 0);
  EXPECT_TRUE(logs.contains("It has been 0 days"));
}

TEST(GameServiceDeveloper, SavedGamesOpenAndDelete) {
  ServiceRun r;
  ASSERT_TRUE(r.signIn());
  GPGSManager::SaveCloud(GameData{}, {});
  r.h.frames(5);
  auto file = LocalGameService::savedGameFile("com.tavimo");
  ASSERT_TRUE(std::filesystem::exists(file));

  int opened = 0;
  GameServiceSdk::SavedGameMetadata game;
  r.gpgs->OpenSavedGame("other", [&](int s, GameServiceSdk::SavedGameMetadata g) {
    opened = s;
    game = g;
  });
  r.h.frames(2);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(game.name, "other");
  EXPECT_TRUE(game.isOpen);

  // Signed out, the open fails and its status is the answer; the copy stays.
  r.gpgs->SignOut();
  // The client is still active after signing out, so the -3 comes from the failed open. It differs
  // from the -1 given when the client was never initialised.
  int status = 0;
  r.gpgs->DeleteGameData([&](int s) { status = s; });
  r.h.frames(2);
  EXPECT_EQ(status, -3);
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_TRUE(r.signIn());
  r.gpgs->DeleteGameData([&](int s) { status = s; });
  r.h.frames(2);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(GameServiceDeveloper, TheSavedImageIsTheScreensBottomLeft1024By700) {
  // The height follows from the width: 540 * 700 / 1024 is about 369.1, so 369 rows are read.
  ServiceRun r;  // a 540 x 960 screen: 540 wide, 369 high of it fit
  auto screen = UIManager::CaptureScreen();
  ASSERT_NE(screen, nullptr);
  eng::Image image = r.gpgs->savedImage();
  ASSERT_EQ(image.width, 1024);
  ASSERT_EQ(image.height, 700);
  // Row 0 is the top in both images, so the bottom rows 699 and height - 1 line up.
  EXPECT_EQ(image.at(0, 699), screen->at(0, screen->height - 1));
  // The top right corner of the copied part: column 539 is the last of 540, and 368 rows above the
  // bottom is the last of 369, which is image row 331. Row 330 and column 540 are the first ones
  // left transparent.
  EXPECT_EQ(image.at(539, 699 - 368), screen->at(539, screen->height - 1 - 368));
  EXPECT_EQ(image.at(540, 699).a, 0) << "beyond the screen's width nothing is read";
  EXPECT_EQ(image.at(0, 699 - 369).a, 0) << "nor above 700/1024 of its width";
}
