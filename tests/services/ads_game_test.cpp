// The ad service in the real scene, played headless as a player would: the coins-for-video button,
// the simulated ad's overlay over a paused game, its close button, and the simulated network's
// settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/hooks_wiring.hpp"
#include "app/options.hpp"
#include "app/scene/build_scene.hpp"
#include "app/scene/self_play.hpp"
#include "data/data_manager.hpp"
#include "data/item_datas.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/gui/rect_transform.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/files.hpp"
#include "engine/render/image.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/playfield/blender.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/screen_hooks.hpp"
#include "services/ads/admob_helper.hpp"
#include "services/ads/coin_video_offer.hpp"
#include "services/ads/sim/sim_ad_network.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Plays the ad flow from tap to payment in the built scene, then checks the simulated network's
// settings and chance and the price of the coin offer on smaller setups. The fixture writes its ad
// settings to a temporary file and builds the scene on them; tests then tap objects and read the
// outcome from shared statics and the captured log. Those statics outlive a scene, so they are
// reset before each build and after each teardown. A test that taps the offer first waits for the
// main screen and for a loaded video.
struct Game {
  test::TempDir dir{"ads-game"};
  std::unique_ptr<test::Harness> h;
  // Members are constructed before the constructor's body runs, so the capture is already
  // listening when the harness and the scene start up.
  LogCapture log;
  // The data folder is the harness's own unless one is given, to find a save from an earlier run.
  explicit Game(const std::string& adsJson, const std::filesystem::path& dataDir = {}) {
    auto file = dir.path / "ads-test.json";
    // The unnamed stream closes at the end of this statement, so the settings are on disk before
    // the scene is built.
    std::ofstream(file) << adsJson;
    EngineOptions o;
    // A fixed seed and clock keep chance and anything tied to the date the same on each run.
    o.seed = 3;
    o.clock = "2030-01-01T12:00:00";
    o.dataDir = dataDir;
    h = std::make_unique<test::Harness>(o);
    // Ads are requested as if on a local network, whatever connection the test machine has.
    http::overrideReachability(http::Reachability::ReachableViaLocalAreaNetwork);
    app::resetStatics();
    app::SceneOptions so;
    so.seed = 3;
    so.adsConfig = file.string();
    app::buildScene(h->engine(), so);
  }
  ~Game() {
    // The harness goes first, while the statics its objects may use are still in place; only then
    // are they reset and the network override lifted.
    h.reset();
    app::resetStatics();
    http::overrideReachability(std::nullopt);
  }
  // The start-up has reached the main screen: the splash no longer covers the offer.
  bool started() {
    // The comma expression runs another half second only if the idle state was reached, then
    // yields true. On a timeout it returns false without the extra wait.
    return h->runUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 10) &&
           (h->runFor(0.5f), true);
  }
  // A tap at the middle of an interface object, in window pixels as on a screenshot.
  void tap(const std::string& name) {
    GameObject* go = h->scene().find(name);
    // A failed assertion here leaves only this helper: the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(go) << name;
    tap(*go);
  }
  void tap(GameObject& go) {
    Vec3 c[4];
    rectOf(go).worldCorners(c);
    // Corners 0 and 2 are diagonal, so their average is the middle wherever the pivot lies.
    Vec2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    h->engine().tap(mid);
  }
};

// Settings that leave nothing to chance: every load fills after half a second and every show is
// watched to its end in three. The argument picks the thread the ad's callbacks come from, "main"
// or "worker".
std::string watched(const char* thread = "main") {
  return std::string(R"({"fillRate": 1, "loadLatency": 0.5, "showDuration": 3, "show": {"watched": 1, "skipped": 0,
    "closedBeforeReward": 0, "failedToShow": 0}, "callbackThread": ")") + thread + "\"}";
}

}  // namespace

// The parameter is the callback thread's name, passed on to the settings.
class AdsInTheGameOnEitherThread : public ::testing::TestWithParam<const char*> {};

TEST_P(AdsInTheGameOnEitherThread, AWatchedVideoPausesTheGameUnderItsOverlayAndPaysTheCoins) {
  Game g(watched(GetParam()));
  ASSERT_TRUE(g.started());
  ASSERT_TRUE(g.h->runUntil([] { return AdmobHelper::RewardIsReady.load(); }, 30));
  auto* offer = g.h->scene().find("CoinVideoOffer")->getComponent<CoinVideoOffer>();
  int amount = offer->Amount();
  // Read before the tap, as the balance to compare the payment with.
  int coins = CoinManager::totalCoin();
  g.tap("CoinVideoOffer");
  ASSERT_TRUE(g.h->runUntil([] { return SimAdNetwork::instance()->showing(); }, 3));
  g.h->frames(30);
  EXPECT_FLOAT_EQ(Time::timeScale, 0) << "the game stands still under the ad";
  GameObject* overlay = g.h->scene().find("SimAdCanvas");
  ASSERT_TRUE(overlay && overlay->activeSelf());
  auto* unit = overlay->transform().find("SimAd")->find("Card")->find("Unit")->gameObject().getComponent<eng::Text>();
  EXPECT_NE(unit->text.find("sim-rewarded"), std::string::npos);
  auto shot = test::makeTempDir("ads-shot") / "ad.png";
  ASSERT_TRUE(g.h->engine().capture(shot));
  // Setting SB_ADS_SHOT to a file path keeps the screenshot there, replacing an earlier one.
  if (const char* keep = std::getenv("SB_ADS_SHOT")) std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  // The ad ends although the time scale is 0, so its three seconds cannot be counted in scaled
  // game time.
  ASSERT_TRUE(g.h->runUntil([] { return !SimAdNetwork::instance()->showing(); }, 5));
  // From a worker the answer takes a frame or two more.
  g.h->runUntil([&] { return CoinManager::totalCoin() != coins && Time::timeScale == 1; }, 3);
  g.h->frames(2);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
  // An exact sum, so a reward paid twice, once per callback for instance, would fail too.
  EXPECT_EQ(CoinManager::totalCoin(), coins + amount);
  EXPECT_TRUE(g.log.contains("VideoReward - Success - GetMoreCoins - coin_iap"));
  EXPECT_TRUE(g.log.contains("[SIM] showing rewarded sim-rewarded"));
}

// Both threads must lead to the same pause, payment and log lines.
INSTANTIATE_TEST_SUITE_P(Callbacks, AdsInTheGameOnEitherThread, ::testing::Values("main", "worker"));

// The settings say each ad is watched to the end, so the close button has to override the outcome
// already decided.
TEST(AdsInTheGame, TheCloseButtonEndsTheAdBeforeItsReward) {
  Game g(watched());
  ASSERT_TRUE(g.started());
  ASSERT_TRUE(g.h->runUntil([] { return AdmobHelper::RewardIsReady.load(); }, 30));
  int coins = CoinManager::totalCoin();
  g.tap("CoinVideoOffer");
  ASSERT_TRUE(g.h->runUntil([] { return SimAdNetwork::instance()->showing(); }, 3));
  // Far short of the three seconds, so the ad is still open when its close button is tapped.
  g.h->frames(10);
  g.tap(g.h->scene().find("SimAdCanvas")->transform().find("SimAd")->find("Close")->gameObject());
  g.h->frames(5);
  EXPECT_FALSE(SimAdNetwork::instance()->showing());
  EXPECT_TRUE(g.log.contains("[SIM] ad ended: closed before the reward (close button)"));
  // A late reward gets a second's worth of frames to turn up before the balance is declared
  // unchanged.
  g.h->frames(60);
  EXPECT_EQ(CoinManager::totalCoin(), coins);
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST(AdsInTheGame, TheScreensReachTheAdServiceThroughTheirHooks) {
  // The unconnected hooks have to be tried before a Game exists, because building one connects
  // them to the ad service.
  app::resetHooks();
  // Load stands for "nothing heard yet" here; the answers expected below are other events.
  AdEvent heard = AdEvent::Load;
  ScreenHooks::ShowVideoReward([&](AdEvent e) { heard = e; }, "Reborn", "level_1");
  EXPECT_EQ(heard, AdEvent::NotAvailable) << "no ad service: answered at once";
  Game g(watched());
  // No wait for the main screen: the hook is called directly, so a splash in front does not
  // matter.
  ASSERT_TRUE(g.h->runUntil([] { return AdmobHelper::InterIsReady.load(); }, 30));
  heard = AdEvent::Load;
  ScreenHooks::ShowInterstitial([&](AdEvent e) { heard = e; }, "gameOver", "gameOver");
  ASSERT_TRUE(g.h->runUntil([&] { return heard != AdEvent::Load; }, 3));
  EXPECT_EQ(heard, AdEvent::Success);
  EXPECT_TRUE(g.log.contains("Interstitial - Show - gameOver - gameOver"));
}

// ---- the simulated network's settings ----

TEST(SimAdsConfig, WrittenWithTheDefaultsOnFirstUseAndReadBack) {
  test::TempDir d("ads-config");
  auto file = d.path / "ads.json";
  SimAdsConfig c = SimAdsConfig::loadOrCreate(file);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_FLOAT_EQ(c.fillRate, 0.9f);
  auto text = readTextFile(file);
  ASSERT_TRUE(text);
  auto back = SimAdsConfig::parse(*text, nullptr);
  ASSERT_TRUE(back);
  // Comparing the written JSON covers all the fields it contains without naming them one by one.
  EXPECT_EQ(back->toJson(), c.toJson());
}

TEST(SimAdsConfig, BadFilesAndValuesKeepTheDefaultsWithAReason) {
  test::TempDir d("ads-config");
  auto file = d.path / "ads.json";
  std::ofstream(file) << "{ not json";
  LogCapture log;
  SimAdsConfig c = SimAdsConfig::loadOrCreate(file);
  EXPECT_FLOAT_EQ(c.fillRate, 0.9f);
  EXPECT_TRUE(log.contains("is not JSON; using the defaults and leaving the file as it is"));
  EXPECT_EQ(*readTextFile(file), "{ not json") << "the player's file is left to mend";

  std::vector<std::string> warnings;
  // Each bad value falls back on its own without spoiling the rest. Weights that are all zero
  // would leave no outcome to draw, so the default ones return, and the script loses only its
  // number and keeps "fill".
  auto parsed = SimAdsConfig::parse(
      R"({"fillRate": 2, "loadLatency": -1, "show": {"watched": 0, "skipped": 0, "closedBeforeReward": 0, "failedToShow": 0},
          "callbackThread": "gpu", "offline": "yes", "script": ["fill", 3], "showDuration": 500})",
      nullptr, &warnings);
  ASSERT_TRUE(parsed);
  EXPECT_FLOAT_EQ(parsed->fillRate, 0.9f);
  EXPECT_FLOAT_EQ(parsed->loadLatency, 1.5f);
  EXPECT_FLOAT_EQ(parsed->watched, 0.85f);
  EXPECT_FALSE(parsed->workerThread);
  EXPECT_FALSE(parsed->offline);
  EXPECT_EQ(parsed->script, std::vector<std::string>{"fill"});
  // A lower bound: seven settings are wrong, and the exact number of messages is left open.
  EXPECT_GE(warnings.size(), 6u);
  // Valid JSON that is not an object gives no settings at all, unlike an object with bad values.
  EXPECT_FALSE(SimAdsConfig::parse("[1, 2]", nullptr));
}

TEST(SimAdsConfig, EachRangeTakesTheBoundsItsWarningNames) {
  struct Case {
    const char* json;
    // A pointer to member lets one table check different settings with the same loop.
    float SimAdsConfig::*field;
    float expected;
    bool warned;
  };
  // The bounds themselves are accepted. Just outside them the default is kept, not the nearest
  // bound: 120.01 gives 5, not 120.
  const Case cases[] = {
      {R"({"showDuration": 0.1})", &SimAdsConfig::showDuration, 0.1f, false},
      {R"({"showDuration": 120})", &SimAdsConfig::showDuration, 120, false},
      {R"({"showDuration": 0.09})", &SimAdsConfig::showDuration, 5, true},
      {R"({"showDuration": 120.01})", &SimAdsConfig::showDuration, 5, true},
      {R"({"fillRate": 0})", &SimAdsConfig::fillRate, 0, false},
      {R"({"fillRate": 1})", &SimAdsConfig::fillRate, 1, false},
      {R"({"loadLatency": 60})", &SimAdsConfig::loadLatency, 60, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    auto parsed = SimAdsConfig::parse(c.json, nullptr, &warnings);
    ASSERT_TRUE(parsed) << c.json;
    EXPECT_FLOAT_EQ((*parsed).*c.field, c.expected) << c.json;
    EXPECT_EQ(!warnings.empty(), c.warned) << c.json << (warnings.empty() ? "" : ": " + warnings[0]);
  }
  std::vector<std::string> warnings;
  SimAdsConfig::parse(R"({"showDuration": 0.05})", nullptr, &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "showDuration must be a number from 0.1 to 120.0; keeping 5.0");
}

TEST(SimAdsConfig, TheRunnerTakesAnotherFileWithAds) {
  std::string error;
  auto o = app::parseOptions({"--ads", "my-ads.json"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->adsConfig, "my-ads.json");
  // The option is last, with no file after it, so parsing yields nothing and the error names the
  // option.
  EXPECT_FALSE(app::parseOptions({"--ads"}, &error));
  EXPECT_NE(error.find("--ads"), std::string::npos);
}

TEST(SimAdNetwork, ChanceRepeatsForTheSameSeed) {
  // Each run has its own harness and network, so the draws start again from the seed. The result
  // holds one letter per load, F for filled and - for failed.
  auto run = [](uint32_t seed) {
    test::Harness h;
    SimAdsConfig c;
    c.fillRate = 0.5f;
    // Without latency a single frame is enough for each answer.
    c.loadLatency = 0;
    auto& sim = h.scene().create("Sim").addComponentWith<SimAdNetwork>([&](SimAdNetwork& n) {
      n.configOverride = c;
      n.seed = seed;
    });
    // Taken after the network component has been added, since the ads are to come from it.
    auto* ads = adsdk::Sdks::mobileAds;
    std::string outcomes;
    for (int i = 0; i < 24; ++i) {
      auto ad = ads->CreateRewardedAd("u");
      // Both callbacks are set before the load starts, so an immediate answer would be recorded
      // too.
      ad->OnAdLoaded = [&] { outcomes += 'F'; };
      ad->OnAdFailedToLoad = [&](const std::string&) { outcomes += '-'; };
      ad->LoadAd({});
      h.frames(1);
    }
    (void)sim;
    return outcomes;
  };
  std::string a = run(11);
  // One answer per load, neither lost nor doubled.
  EXPECT_EQ(a.size(), 24u);
  EXPECT_EQ(a, run(11));
  EXPECT_NE(a, run(12));
  // Both outcomes must occur; a network that always filled would repeat itself as well.
  EXPECT_NE(a.find('F'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
}

// ---- the coins-for-video offer and the toasts ----

TEST(CoinVideoOffer, PaysTheRewardPerUnlockedWeaponCountedOneToTen) {
  struct Case {
    int unlocked;
    int coins;
  };
  // Thirty coins per unlocked weapon, with the count held between 1 and 10: none pays 1 x 30, four
  // pay 4 x 30 = 120, fifteen pay 10 x 30 = 300.
  for (Case c : {Case{0, 30}, Case{4, 120}, Case{15, 300}}) {
    test::Harness h;
    DataManager::ResetStatics();
    auto weapons = std::make_shared<WeaponDatas>();
    for (int i = 0; i < 16; ++i) {
      auto w = std::make_shared<WeaponData>();
      w->id = "w" + std::to_string(i);
      w->isUnlocked = i < c.unlocked;
      weapons->list->push_back(w);
    }
    h.scene().create("DataManager").addComponentWith<DataManager>([&](DataManager& d) {
      // Keeps the manager from loading at start, so the list made here is the one counted.
      d.loadOnStart = false;
      d.weaponDatas = weapons;
    });
    auto& offer = h.scene().create("Offer").addComponent<CoinVideoOffer>();
    EXPECT_EQ(offer.Amount(), c.coins) << c.unlocked << " unlocked";
    DataManager::ResetStatics();
  }
}

TEST(CoinVideoOffer, ItsLabelReadsWhatTheVideoPaysFromTheSaveOnAndAfterEachUnlock) {
  // Declared before both games, so the folder outlives them and carries the save from one to the
  // other.
  test::TempDir data("offer-save");
  {
    Game first(watched(), data.path);
    ASSERT_TRUE(first.started());
    // With the weapon that is unlocked from the start these make four, hence 4 x 30 = 120 below.
    for (const char* id : {"cleaver", "chef_knife", "dagger"}) DataManager::WeaponDatas()->GetById(id)->isUnlocked = true;
    // The flags were set directly on the data, so they are saved explicitly before this game ends.
    DataManager::Save(false);
  }
  Game g(watched(), data.path);
  ASSERT_TRUE(g.started());
  auto* offer = g.h->scene().find("CoinVideoOffer")->getComponent<CoinVideoOffer>();
  auto label = [&] { return offer->watchVideoGetCoinText->text; };
  EXPECT_EQ(label(), "120 coins") << "four saved weapons";
  // A weapon bought in the gallery.
  CoinManager::setTotalCoin(400);
  PopupWeapon::instance->Show();
  ASSERT_TRUE(g.h->runUntil([] { return PopupWeapon::Status() == UIAnimStatus::IsShow; }, 3));
  ASSERT_EQ(PopupWeapon::instance->currentweaponUI->data->id, std::string("katana")) << "suggested: 400 <= 400 + 35";
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupWeapon::instance->unlockByCoinButton.get()));
  ASSERT_TRUE(g.h->runUntil([] { return DataManager::WeaponDatas()->GetById("katana")->isUnlocked; }, 2));
  // The fifth weapon raises the price to 5 x 30 while the gallery is still open.
  EXPECT_EQ(label(), "150 coins");
  PopupWeapon::instance->Hide();
  ASSERT_TRUE(g.h->runUntil([] { return PopupWeapon::Status() == UIAnimStatus::IsHide; }, 3));
  // The video pays what the label says.
  ASSERT_TRUE(g.h->runUntil([] { return AdmobHelper::RewardIsReady.load(); }, 30));
  // Read after the purchase, which has changed the balance.
  int coins = CoinManager::totalCoin();
  g.tap("CoinVideoOffer");
  ASSERT_TRUE(g.h->runUntil([&] { return CoinManager::totalCoin() != coins; }, 10));
  EXPECT_EQ(CoinManager::totalCoin(), coins + 150);
  // Coins alone do not move the price; it follows the unlocked weapons.
  EXPECT_EQ(label(), "150 coins");
}

TEST(AdsInTheGame, ToastsSayWhatWentWrongAndNothingOnSuccess) {
  Game g(watched());
  g.h->frames(2);
  GameObject* bar = g.h->scene().find("Toast");
  ASSERT_TRUE(bar);
  auto* message = bar->transform().find("Content")->find("Message")->gameObject().getComponent<eng::Text>();
  // A toast replaces the one on show after its own hide animation.
  auto shows = [&](const std::string& text) { return g.h->runUntil([&] { return message->text == text; }, 10); };
  AdsManager::ShowNoticeOnFail(AdEvent::Success);
  // Enough frames for an unwanted toast to show itself before the message is checked.
  g.h->frames(30);
  EXPECT_EQ(message->text, "");
  AdsManager::ShowNoticeOnFail(AdEvent::Fail);
  EXPECT_TRUE(shows("Something wrong, please try again...!"));
  AdsManager::ShowNoticeOnFail(AdEvent::NotInternet);
  EXPECT_TRUE(shows("Please check your internet connection...!"));
  AdsManager::ShowNoticeOnFail(AdEvent::NotAvailable);
  EXPECT_TRUE(shows("Video not ready, please try again...!"));
  AdsManager::ShowNoticeOnLoading();
  EXPECT_TRUE(shows("Checking video... please wait!"));
}
