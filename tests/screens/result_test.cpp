// The result and continue screen in the real scene: the countdown and its back-key shortening, the
// revives, the continue rules, the count-up with the stage record, the offers after the result,
// the interstitial pacing and its time-out, the rating prompt, captured frames of both panels and
// the prompt, and self-play that moves on only through the screen's buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/platform/clock.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/render/image.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/playfield/blender.hpp"
#include "gameplay/playfield/fruit.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/popup_rating.hpp"
#include "screens/popup_weapon.hpp"
#include "screens/ui_game_over.hpp"
#include "tests/screens/shell_support.hpp"
#include "tests/support/heard_sounds.hpp"
#include "ui/ui_hooks.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using test::Shell;

namespace {

// A shell that can end a run on demand. Most tests call toPlay, set the statics the rule looks at,
// such as the fruits left, and only then change the state, since the change is what sets the
// result screen going.
struct Result : Shell {
  LogCapture logs;
  explicit Result(app::SceneOptions o = {}) : Shell(o) {}
  UIGameOver& screen() { return *UIGameOver::instance; }
  GameConfig& config() { return *DataManager::GameConfig(); }
  UserData& user() { return *DataManager::UserData(); }
  // A failed ASSERT returns from this function only. The failure is recorded, but the calling test
  // still goes on with its next line.
  void toPlay() {
    ASSERT_TRUE(atMainScreen());
    ASSERT_TRUE(tapPlay());
    ASSERT_TRUE(inPlay());
  }
  // Every sound asked for from now on is heard as a missing file, in order.
  void hearSounds() {
    // Forgetting the loaded sounds and pointing at a folder that does not exist makes each request
    // fail and leave its name in the log, where heard() reads it. Clearing the log last drops what
    // was played before.
    SoundManager::allSounds.clear();
    SoundManager::instance()->soundPath = "NoSuchSounds";
    logs.clear();
  }
  std::vector<std::string> heard() const {
    return test::soundsAskedFor(logs);
  }
  // Only a fully shown panel counts; while it slides in or out this is false. The same goes for
  // resultUp.
  bool continueShown() { return screen().animContinue->Status() == UIAnimStatus::IsShow; }
  bool resultUp() { return screen().Status == UIAnimStatus::IsShow; }
  bool shownButton(Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }
  // A miss that earns a continue under the default rule: two fruits left in the step.
  void missWithTwoLeft() {
    // The count is set before the state, as a game over weighs it when deciding on a continue. Two
    // lies within the one to three fruits that earn one.
    FruitManager::totalFruit = 2;
    GameStateManager::SetCurrentState(GameState::GameOver);
  }
  // A completed level that unlocked a cocktail, for a player the rating prompt is due for.
  void completeWithACocktailAndThePromptDue() {
    // With no stored answer time the prompt is due from level 5 on, so the level of 6 below is
    // enough.
    Prefs::deleteKey(PopupRating::kPrefKey);
    auto cocktail = (*DataManager::CocktailDatas()->list).back();
    // The cocktail is locked again first, so that announcing it is a real unlock even if the
    // player already had it.
    cocktail->isUnlocked = false;
    CocktailManager::newUnlocked = cocktail;
    user().level = 6;
    GameStateManager::SetCurrentState(GameState::Complete);
    ASSERT_TRUE(runUntil([&] { return resultUp(); }, 4));
    ASSERT_EQ(screen().newUnlockedTitle->text, "New cocktail unlocked!");
  }
  // A miss with too many fruits left for a continue: the result comes at once.
  void missWithoutContinue() {
    // Six is above the three fruits up to which a continue is offered.
    FruitManager::totalFruit = 6;
    GameStateManager::SetCurrentState(GameState::GameOver);
  }
  void lockAllWeaponsButFirst() {
    auto& list = *DataManager::WeaponDatas()->list;
    // Starts at 1 so the first weapon stays as it is. The others are moved to unlocking by video,
    // which takes them out of the offers made by coins or by level.
    for (size_t i = 1; i < list.size(); ++i) {
      list[i]->isUnlocked = false;
      list[i]->unlockType = UnlockType::Ads;
      list[i]->unlockPrice = 3;
    }
  }
};

}  // namespace

TEST(ContinuePanel, CountsFiveToZeroWithItsTicksThenShowsTheResult) {
  Result g;
  g.toPlay();
  g.hearSounds();
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  EXPECT_TRUE(g.shownButton(g.screen().rebornByAdsButton)) << "a video by default";
  EXPECT_FALSE(g.shownButton(g.screen().rebornByCoinButton));
  EXPECT_EQ(g.screen().rebornByDes->text, "Never give up!");
  std::vector<std::string> labels;
  double start = Time::time;
  // The condition also records: it runs again and again while the panel is up and adds the label
  // whenever it differs from the last one. The result is the order of labels without repeats.
  ASSERT_TRUE(g.runUntil([&] {
    const std::string& t = g.screen().rebornByCountDownText->text;
    if (labels.empty() || labels.back() != t) labels.push_back(t);
    return g.screen().animContinue->Status() != UIAnimStatus::IsShow;
  }, 8));
  // The whole count takes five seconds, from the panel being fully shown until it starts to leave.
  EXPECT_NEAR(Time::time - start, 5, 0.2);
  EXPECT_EQ(labels, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  std::vector<std::string> ticks;
  // Other sounds may be asked for meanwhile, so only names that begin with the timer's prefix are
  // kept.
  for (auto& s : g.heard())
    if (s.rfind("sfx_timer_", 0) == 0) ticks.push_back(s);
  // Five ticks for six labels, as the opening 5 is silent: 4, 3, 2, 1, 0 give 0, 1, 0, 1, 0.
  EXPECT_EQ(ticks, (std::vector<std::string>{"sfx_timer_0", "sfx_timer_1", "sfx_timer_0", "sfx_timer_1", "sfx_timer_0"}))
      << "from 4 on, even numbers tick 0";
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  EXPECT_EQ(g.state(), GameState::GameOver);
  EXPECT_TRUE(g.shownButton(g.screen().restartButton));
}

TEST(ContinuePanel, ThreeBackPressesEndTheCountdownThreeSecondsEarlyAndDoNotLeave) {
  Result g;
  g.toPlay();
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  double start = Time::time;
  for (int i = 0; i < 3; ++i) {
    g.h.engine().pressBack();
    // Two frames between presses let each be handled by itself instead of being merged into one.
    g.h.frames(2);
  }
  // The panel's clock counts up. Taking off the time that really passed leaves what the presses
  // added: three presses, three seconds.
  EXPECT_NEAR(g.screen().rebornElapsedTime - static_cast<float>(Time::time - start), 3.f, 0.02f)
      << "each press is exactly one second";
  ASSERT_TRUE(g.runUntil([&] { return !g.continueShown(); }, 5));
  // Five seconds less the three skipped leaves two from the first press to the end.
  EXPECT_NEAR(Time::time - start, 2, 0.2);
  EXPECT_EQ(g.state(), GameState::GameOver) << "the back key only shortened the count";
}

TEST(ContinuePanel, APopupOverTheScreenStopsTheClock) {
  Result g;
  g.toPlay();
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  g.h.runFor(1);
  PopupMes::Show("Hello", "A dialog over the countdown", "Ok", nullptr, "", nullptr, false);
  ASSERT_TRUE(g.runUntil([&] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 2));
  // Read only once the dialog is fully up, so whatever the count gained during its opening does
  // not blur the comparison.
  float stood = g.screen().rebornElapsedTime;
  // Three seconds would be most of the count. A clock that kept running would be far off, or the
  // panel already gone.
  g.h.runFor(3);
  EXPECT_FLOAT_EQ(g.screen().rebornElapsedTime, stood);
  EXPECT_TRUE(g.continueShown());
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupMes::instance()->confirmButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return PopupMes::Status() == UIAnimStatus::IsHide; }, 2));
  g.h.runFor(1);
  // After a second the clock must have moved on from where it stood. The margin of 0.2 s leaves
  // room for the moment in which it starts again.
  EXPECT_GT(g.screen().rebornElapsedTime, stood + 0.8f) << "it resumes where it stood";
}

TEST(ContinuePanel, CoinReviveCostsMoreForTheSecondAndNeedsTheCoins) {
  Result g;
  g.toPlay();
  // Coins replace the default video, two revives are allowed and one is already used, so the panel
  // offers the second, at 100 coins.
  g.screen().rebornBy = RebornBy::Coin;
  g.screen().rebornCountMax = 2;
  g.screen().rebornCount = 1;
  // One coin short of the price, to test the refusal right at its edge.
  g.user().setTotalCoin(99);
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  g.h.runFor(0.35f);  // the buttons take presses a moment after they show
  EXPECT_EQ(g.screen().rebornByCoinDes->text, "-100");
  EXPECT_FALSE(g.shownButton(g.screen().rebornByAdsButton));
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByCoinButton.get()));
  g.h.frames(3);
  EXPECT_EQ(g.user().totalCoin(), 99);
  EXPECT_TRUE(g.continueShown()) << "too few coins: nothing happens";
  // Exactly the price is enough and leaves the purse at 0.
  g.user().setTotalCoin(100);
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByCoinButton.get()));
  // RebornContinue may already have given way to Play by the time the state is looked at, so both
  // count as revived.
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::RebornContinue || g.state() == GameState::Play; }, 2));
  EXPECT_EQ(g.user().totalCoin(), 0);
  EXPECT_EQ(g.screen().rebornCount, 2);
}

TEST(ContinuePanel, AVideoReviveSetsTheClocksAndAFailedOneRestartsTheCount) {
  Result g;
  g.toPlay();
  // The answers are used up in order: the first press fails, the second succeeds.
  std::vector<AdEvent> answers{AdEvent::NotAvailable, AdEvent::Success};
  ScreenHooks::ShowVideoReward.fill([&](AdCallback cb, const std::string& placement, const std::string& item) {
    EXPECT_EQ(placement, "Reborn");
    EXPECT_EQ(item, "level_1");
    AdEvent e = answers.front();
    answers.erase(answers.begin());
    // The answer comes back within the request itself, before the press has returned.
    cb(e);
  });
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  // The count is let run for two seconds first. Otherwise a clock near 0 would not show that the
  // failed video had started it again.
  g.h.runFor(2);
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
  g.h.frames(2);
  EXPECT_LT(g.screen().rebornElapsedTime, 0.1f) << "the count starts again";
  EXPECT_EQ(UIToast::instance()->message->text, "Video not ready, please try again...!");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return g.screen().rebornCount == 1; }, 2));
  // A revive video counts as a successful ad, and the shared ad clock takes the very time of the
  // revive. Interstitials are therefore paced from that moment too.
  EXPECT_EQ(g.screen().totalshowInterstitialSuccess, 1);
  EXPECT_EQ(g.screen().lastTimeShowAds, g.screen().lastTimeRebornByAds);
  EXPECT_NE(g.state(), GameState::GameOver);
  // A second miss in the same attempt offers no continue.
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Play && g.screen().Status == UIAnimStatus::IsHide; }, 4));
  // The same two fruits earned a continue before. What differs now is that the attempt's revive
  // has been used.
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  EXPECT_FALSE(g.continueShown());
  // The hook refers to locals of this test, so it is emptied before they go.
  ScreenHooks::ShowVideoReward.clear();
}

TEST(ContinueRule, EachRemoteRule) {
  Result g;
  ASSERT_TRUE(g.atMainScreen());
  UIGameOver& s = g.screen();
  struct Case {
    const char* name;
    int rule;
    std::function<void()> setUp;
    bool offered;
  };
  // All cases share one scene, and each sets just the value its own rule reads. Rule 0 wants a
  // successful ad, rule 1 one to three fruits left, rule 2 more than three quarters done: 30 of 40
  // is exactly 0.75 and fails, 31 passes. Any other number, here 7, goes by the time since the
  // last revive video.
  const Case cases[] = {
      {"0, no ad yet", 0, [&] { s.totalshowInterstitialSuccess = 0; }, false},
      {"0, an ad succeeded", 0, [&] { s.totalshowInterstitialSuccess = 1; }, true},
      {"1, four fruits left", 1, [] { FruitManager::totalFruit = 4; }, false},
      {"1, three fruits left", 1, [] { FruitManager::totalFruit = 3; }, true},
      {"1, none left", 1, [] { FruitManager::totalFruit = 0; }, false},
      {"2, 30 of 40", 2, [] { GameStatistics::SetTotalProcess(40); GameStatistics::SetProcess(30); }, false},
      {"2, 31 of 40", 2, [] { GameStatistics::SetTotalProcess(40); GameStatistics::SetProcess(31); }, true},
      {"other, 30 s after a video", 7, [&] { s.lastTimeRebornByAds = DateTimeConverter::Now() - std::chrono::seconds(30); }, false},
      {"other, 46 s after a video", 7, [&] { s.lastTimeRebornByAds = DateTimeConverter::Now() - std::chrono::seconds(46); }, true},
  };
  for (const Case& c : cases) {
    g.config().rebornTypeCheck = c.rule;
    // The check at the end of each round uses up the revives, so the count starts from 0 again.
    s.rebornCount = 0;
    c.setUp();
    EXPECT_EQ(s.rebornCheckType(), c.offered) << c.name;
    s.rebornCount = s.rebornCountMax;
    // Having no revive left overrides each rule, also in the cases that have just been offered
    // one.
    EXPECT_FALSE(s.rebornCheckType()) << c.name << ": no revive left";
  }
}

TEST(ResultPanel, TheCountUpEndsWithTheStageRecord) {
  struct Case {
    int best;
    std::string sub;
    std::string sound;
    int bestAfter;
  };
  // A score of 120 beats 100 and becomes the record. Against 120 it only ties, which is not a
  // record: the old best is shown and stays.
  const Case cases[] = {
      {100, "<size=36><color=#CC2200>New RECORD</color></size>", "sfx_score_best", 120},
      {120, "Best score 120", "sfx_score_complete", 120},
  };
  for (const Case& c : cases) {
    // A new scene for each case, as the first one changes the stage's record.
    Result g;
    g.toPlay();
    DataManager::CurrentStage()->score = c.best;
    GameStatistics::SetScore(120);
    // Sounds are listened for only from here on, after the score has been set, so the list belongs
    // to the result.
    g.hearSounds();
    FruitManager::totalFruit = 6;
    GameStateManager::SetCurrentState(GameState::GameOver);
    ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
    EXPECT_EQ(g.screen().score->text, "120");
    EXPECT_EQ(g.screen().stageSubName->text, c.sub);
    EXPECT_EQ(g.screen().stageName->text, "Level 1");
    EXPECT_EQ(DataManager::CurrentStage()->score, c.bestAfter);
    auto sounds = g.heard();
    // How many steps the count-up makes is left open; it only has to be heard running. The closing
    // sound, in contrast, has to come exactly once.
    EXPECT_GT(std::count(sounds.begin(), sounds.end(), "sfx_score_count"), 5);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.sound), 1);
    g.h.runFor(0.5f);  // the rank's letters settle after the step has moved on
    EXPECT_EQ(g.screen().rank->text, GameStatistics::Rank());
  }
}

TEST(ResultPanel, AFirstThrowMissShowsNoScoreAndTheRestartButton) {
  Result g;
  g.toPlay();
  // With a score of 0 there is nothing to count up, so the score and the line below it stay blank
  // and do not read "0".
  GameStatistics::SetScore(0);
  FruitManager::totalFruit = 6;
  GameStateManager::SetCurrentState(GameState::GameOver);
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  EXPECT_FALSE(g.continueShown());
  EXPECT_EQ(g.screen().score->text, "");
  EXPECT_EQ(g.screen().stageSubName->text, "");
  ASSERT_TRUE(g.runUntil([&] { return g.shownButton(g.screen().restartButton); }, 2));
  EXPECT_FALSE(g.shownButton(g.screen().nextButton));
  g.h.runFor(0.5f);  // the loading toast's overlay slides away
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().restartButton.get()));
  // The list of past states is searched and not the present one, since Restart may already have
  // led on to the next state.
  ASSERT_TRUE(g.runUntil([&] { return std::count(g.states.begin(), g.states.end(), GameState::Restart) > 0; }, 3));
  EXPECT_EQ(g.screen().rebornCount, 0);
}

TEST(Offers, CoinBonusByUnlockedWeaponsAndItsPayout) {
  struct Case {
    int coins, weapons;
    std::string title;
    int paid;
  };
  // The bonus is the coins times the unlocked weapons, with a factor no lower than 2 and no higher
  // than 10. 30 x 4 = 120; one weapon still gives 30 x 2 = 60; twelve give only 25 x 10 = 250. At
  // 60 coins no bonus is offered.
  const Case cases[] = {
      {30, 4, "[X2 Reward] +120 coins", 120},
      {30, 1, "[X2 Reward] +60 coins", 60},
      {25, 12, "[X2 Reward] +250 coins", 250},
      {60, 4, "Calm down, calm down...!", 0},
  };
  for (const Case& c : cases) {
    Result g;
    g.toPlay();
    auto& list = *DataManager::WeaponDatas()->list;
    ASSERT_GE(static_cast<int>(list.size()), 1);
    // The first few weapons in the list are unlocked and the rest locked, which gives exactly the
    // number the factor is taken from.
    for (size_t i = 0; i < list.size(); ++i) {
      list[i]->isUnlocked = static_cast<int>(i) < c.weapons;
      list[i]->unlockType = UnlockType::Ads;  // nothing to offer by coins or level
    }
    int unlocked = std::min<int>(c.weapons, static_cast<int>(list.size()));
    if (unlocked != c.weapons) continue;  // the catalogue is smaller than the case
    // Starting from an empty purse, the total after the video is the bonus itself.
    g.user().setTotalCoin(0);
    GameStatistics::totalCoinLastTimePlay = c.coins;
    GameStatistics::SetScore(0);
    FruitManager::totalFruit = 6;
    GameStateManager::SetCurrentState(GameState::GameOver);
    ASSERT_TRUE(g.runUntil([&] { return g.screen().buttonsShown(); }, 4));
    EXPECT_EQ(g.screen().newUnlockedTitle->text, c.title);
    // The word of encouragement pays nothing, so there is no video to watch and the case ends
    // here.
    if (c.paid == 0) {
      EXPECT_EQ(g.screen().newUnlockedDescription->text, "You can do it!");
      continue;
    }
    EXPECT_EQ(g.screen().newUnlockedDescription->text, "Watch a video");
    ScreenHooks::ShowVideoReward.fill([](AdCallback cb, const std::string& p, const std::string& id) {
      EXPECT_EQ(p, "GetMoreCoinOnGameOver");
      EXPECT_EQ(id, "coin_game_over");
      cb(AdEvent::Success);
    });
    // Pressed directly and not through a tap, so the press does not depend on where the banner
    // lies.
    g.screen().newUnlockedButton->press();
    g.h.frames(3);
    EXPECT_EQ(g.user().totalCoin(), c.paid);
    // Paying out clears the coins of the last run and changes the banner, so the same earnings
    // cannot be doubled again.
    EXPECT_EQ(GameStatistics::totalCoinLastTimePlay, 0);
    EXPECT_EQ(g.screen().newUnlockedTitle->text, "Thanks for playing!");
    ScreenHooks::ShowVideoReward.clear();
  }
}

TEST(Offers, AWeaponForCoinsAfterACompletedLevel) {
  Result g;
  g.toPlay();
  g.lockAllWeaponsButFirst();
  auto& list = *DataManager::WeaponDatas()->list;
  ASSERT_GE(list.size(), 3u);
  // With 350 coins and a reach of 50, a price of 400 is just near enough to be offered.
  list[2]->isUnlocked = true;  // two weapons: the offer reaches 50 coins beyond the purse
  auto w = list[1];
  w->unlockType = UnlockType::Coin;
  w->unlockPrice = 400;
  // No cocktail to announce and no fruit left to unlock, so nothing else can take the banner from
  // the weapon.
  CocktailManager::newUnlocked = nullptr;
  for (auto& s : *DataManager::SkinDatas()->list) s->isUnlocked = true;
  g.user().setTotalCoin(350);
  g.user().level = 2;  // the level has gone up already
  GameStateManager::SetCurrentState(GameState::Complete);
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  EXPECT_EQ(g.screen().newUnlockedTitle->text, "New weapon avaiable!");
  EXPECT_EQ(g.screen().newUnlockedDescription->text, "Buy it now! -400 coins");
  // The first press comes with 350 of 400 coins: the toast names the missing 50, nothing is
  // bought, and the screen stays.
  g.screen().newUnlockedButton->press();
  g.h.runFor(0.5f);
  EXPECT_EQ(UIToast::instance()->message->text, "Need more 50 coins to clamp");
  EXPECT_FALSE(w->isUnlocked);
  // Exactly the price buys the weapon, empties the purse, makes it the equipped one and moves on
  // from the result.
  g.user().setTotalCoin(400);
  g.screen().newUnlockedButton->press();
  ASSERT_TRUE(g.runUntil([&] { return g.state() != GameState::Complete; }, 3));
  EXPECT_TRUE(w->isUnlocked);
  EXPECT_EQ(g.user().totalCoin(), 0);
  EXPECT_EQ(DataManager::WeaponDatas()->Current(), w);
}

TEST(Offers, AGameOverWeaponOpensTheGalleryThroughItsHook) {
  Result g;
  g.toPlay();
  g.lockAllWeaponsButFirst();
  auto w = (*DataManager::WeaponDatas()->list)[1];
  w->unlockType = UnlockType::Coin;
  w->unlockPrice = 400;
  // More than the 400 the weapon costs. After a game over the banner does not sell it on the spot,
  // it leads to the gallery.
  g.user().setTotalCoin(500);
  std::shared_ptr<WeaponData> opened;
  // This hook stands in for the gallery and just notes which weapon it was asked to show.
  ScreenHooks::ShowWeaponGallery.fill([&](std::shared_ptr<WeaponData> x) { opened = x; });
  FruitManager::totalFruit = 6;
  GameStateManager::SetCurrentState(GameState::GameOver);
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  EXPECT_EQ(g.screen().newUnlockedTitle->text, "New weapon unlocked!");
  EXPECT_EQ(g.screen().newUnlockedDescription->text, "Check it now!");
  g.screen().newUnlockedButton->press();
  // The press first takes the game back to Idle. The gallery follows with a delay, counted from
  // the screen's leaving.
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Idle; }, 2));
  g.h.runFor(0.4f);
  EXPECT_FALSE(opened) << "0.65 s after the screen has gone";
  ASSERT_TRUE(g.runUntil([&] { return opened != nullptr; }, 1));
  EXPECT_EQ(opened, w);
  ScreenHooks::ShowWeaponGallery.clear();
}

TEST(Offers, TheAnnouncedCocktailIsUnlockedOnceAndCleared) {
  Result g;
  g.toPlay();
  auto cocktail = (*DataManager::CocktailDatas()->list).back();
  cocktail->isUnlocked = false;
  // The cocktail waits here for the next result, which shows it, unlocks it and empties the slot.
  CocktailManager::newUnlocked = cocktail;
  FruitManager::totalFruit = 6;
  GameStateManager::SetCurrentState(GameState::GameOver);
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  EXPECT_EQ(g.screen().newUnlockedTitle->text, "New cocktail unlocked!");
  EXPECT_EQ(g.screen().newUnlockedDescription->text, "+" + std::to_string(cocktail->rewardValue) + " coins per mixed");
  // Unlocked by being announced; the banner has not been pressed.
  EXPECT_TRUE(cocktail->isUnlocked);
  EXPECT_EQ(CocktailManager::newUnlocked, nullptr);
}

// ---- offers on the shipped catalogues ----
// The shipped weapons: by coins 100, 200, 400, 700, 1100 and laser_blade, still to come (-1); by
// level 3, 12, 21; by videos. Only the first is unlocked.

namespace {

// Works on the shipped catalogue as it is, without locking or repricing weapons first, so a change
// of its prices or ids can change what these tests expect.
struct Shipped : Result {
  std::shared_ptr<WeaponData> weapon(const char* id) { return DataManager::WeaponDatas()->GetById(id); }
  void unlock(std::initializer_list<const char*> ids) {
    for (const char* id : ids) weapon(id)->isUnlocked = true;
  }
  // Hides the base version and adds a check that the weapon still to come exists and has its price
  // of -1. Without such a weapon the test that no banner names it would prove nothing.
  void toPlay() {
    Result::toPlay();
    ASSERT_TRUE(weapon("laser_blade"));
    ASSERT_EQ(weapon("laser_blade")->unlockPrice, -1) << "the shipped catalogue";
  }
  void toResult(GameState state) {
    // Clears what would come before a weapon or bonus on the banner. A score of 0 leaves nothing
    // to count up, and six fruits rule out a continue, so the buttons come within the limit.
    CocktailManager::newUnlocked = nullptr;
    GameStatistics::SetScore(0);
    FruitManager::totalFruit = 6;
    GameStateManager::SetCurrentState(state);
    ASSERT_TRUE(runUntil([&] { return screen().buttonsShown(); }, 4));
  }
  // Both lines in one string, so a failure prints the whole banner and a single comparison covers
  // it.
  std::string banner() { return screen().newUnlockedTitle->text + " / " + screen().newUnlockedDescription->text; }
};

}  // namespace

TEST(ShippedOffers, AGameOverOffersTheCoinBonusOrAWordOfEncouragement) {
  struct Case {
    int cocktailCoins;
    std::string banner;
    int paid;
  };
  // The first weapon and the three unlocked below make a factor of 4: 30 x 4 = 120.
  const Case cases[] = {
      {30, "[X2 Reward] +120 coins / Watch a video", 120},
      {60, "Calm down, calm down...! / You can do it!", 0},
  };
  for (const Case& c : cases) {
    Shipped g;
    g.toPlay();
    g.unlock({"cleaver", "chef_knife", "dagger"});  // four weapons
    g.user().setTotalCoin(99);                       // below the 100-coin weapon
    g.user().level = 2;                              // below the level-3 weapon
    GameStatistics::totalCoinLastTimePlay = c.cocktailCoins;
    g.toResult(GameState::GameOver);
    ASSERT_EQ(g.banner(), c.banner) << c.cocktailCoins;
    if (c.paid == 0) {
      g.screen().newUnlockedButton->press();
      EXPECT_TRUE(g.runUntil([&] { return std::count(g.states.begin(), g.states.end(), GameState::Restart) > 0; }, 3))
          << "the encouragement restarts the level";
      continue;
    }
    ScreenHooks::ShowVideoReward.fill([](AdCallback cb, const std::string&, const std::string&) { cb(AdEvent::Success); });
    g.screen().newUnlockedButton->press();
    g.h.frames(3);
    ScreenHooks::ShowVideoReward.clear();
    // The bonus comes on top of what the purse held: 99 + 120 = 219.
    EXPECT_EQ(g.user().totalCoin(), 99 + c.paid);
    EXPECT_EQ(GameStatistics::totalCoinLastTimePlay, 0);
  }
}

TEST(ShippedOffers, AGameOverWithFiveHundredCoinsOpensTheGalleryOnTheKatana) {
  Shipped g;
  g.toPlay();
  g.unlock({"cleaver", "chef_knife"});
  g.user().setTotalCoin(500);
  g.toResult(GameState::GameOver);
  EXPECT_EQ(g.banner(), "New weapon unlocked! / Check it now!");
  // The banner's words do not name the weapon, so it is recognised by its picture.
  EXPECT_EQ(g.screen().newUnlockedImage->sprite, g.weapon("katana")->mainSprite);
  g.screen().newUnlockedButton->press();
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Idle; }, 2));
  // No hook is replaced in this test, so the real gallery has to open, with the katana as its
  // previewed card.
  ASSERT_TRUE(g.runUntil([] { return PopupWeapon::Status() == UIAnimStatus::IsShow; }, 3));
  ASSERT_TRUE(PopupWeapon::instance->currentweaponUI);
  EXPECT_EQ(PopupWeapon::instance->currentweaponUI->data, g.weapon("katana"));
}

TEST(ShippedOffers, NoBannerEverNamesAWeaponStillToCome) {
  for (GameState state : {GameState::GameOver, GameState::Complete}) {
    Shipped g;
    g.toPlay();
    for (auto& skin : *DataManager::SkinDatas()->list) skin->isUnlocked = true;
    g.toResult(state);
    auto soon = g.weapon("laser_blade");
    int weaponBanners = 0;
    // Eight purses and five levels make 40 banners for each state. The values lie on both sides of
    // prices and level limits, such as 99 and 100 coins or levels 2 and 4 around 3.
    for (int coins : {0, 1, 24, 99, 100, 399, 500, 5000})
      for (int level : {1, 2, 4, 13, 30}) {
        // Only the first weapon is unlocked again in each round, so no round depends on the one
        // before.
        for (auto& w : *DataManager::WeaponDatas()->list) w->isUnlocked = w->id == std::string("kitchen_knife");
        g.user().setTotalCoin(coins);
        g.user().level = level;
        // The banner is blanked before the choice is made anew, otherwise a leftover from the
        // previous round could be read as this round's offer.
        g.screen().SetNewUnlockedData(nullptr, "", "", nullptr, "");
        g.screen().FirstReasonToShowAds();
        std::string at = std::to_string(coins) + " coins, level " + std::to_string(level) + ": " + g.banner();
        // The picture counts only while it is shown, as a hidden image may still hold an old
        // sprite.
        bool named = g.screen().newUnlockedImage->gameObject().activeSelf() &&
                     g.screen().newUnlockedImage->sprite == soon->mainSprite;
        EXPECT_FALSE(named) << at;
        // A price of -1 that reached the text would appear as "-1 " in front of its unit.
        EXPECT_EQ(g.banner().find("-1 "), std::string::npos) << at;
        weaponBanners += g.screen().newUnlockedTitle->text.find("New weapon") == 0;
      }
    // Guards the test itself: if weapons were hardly ever offered, the checks above would pass
    // without meaning anything.
    EXPECT_GT(weaponBanners, 10) << "weapons are offered where they can be had";
    EXPECT_FALSE(soon->isUnlocked);
  }
}

TEST(Pacing, TheGapGrowsWithSuccessfulAds) {
  Result g;
  ASSERT_TRUE(g.atMainScreen());
  UIGameOver& s = g.screen();
  struct Case {
    int successes;
    int required;
  };
  // The gap is 15 s plus 30 s for each successful ad, up to three: 15 + 3 x 30 = 105. Five
  // successes still ask for 105, not 165.
  for (Case c : {Case{0, 15}, Case{1, 45}, Case{2, 75}, Case{3, 105}, Case{5, 105}}) {
    s.totalshowInterstitialSuccess = c.successes;
    // One second short is refused and the full gap accepted. The clock only moves forward, so the
    // exact value cannot fall short by the time it is checked.
    s.lastTimeShowAds = DateTimeConverter::Now() - std::chrono::seconds(c.required - 1);
    EXPECT_FALSE(s.IsTimePlayToShowAds()) << c.successes;
    s.lastTimeShowAds = DateTimeConverter::Now() - std::chrono::seconds(c.required);
    EXPECT_TRUE(s.IsTimePlayToShowAds()) << c.successes;
  }
}

TEST(Pacing, AnInterstitialThatNeverAnswersStillShowsNextOnceAndALateAnswerMovesTheClocks) {
  Result g;
  g.toPlay();
  AdCallback pending;
  int asked = 0;
  ScreenHooks::ShowInterstitial.fill([&](AdCallback cb, const std::string& p, const std::string& id) {
    EXPECT_EQ(p, "gameOver");
    EXPECT_EQ(id, "gameOver");
    ++asked;
    // The callback is kept and not called, so the game is left waiting until the test decides to
    // answer.
    pending = cb;
  });
  // Moves the last revive video a minute into the past, so it does not count as a recent ad.
  g.screen().lastTimeRebornByAds = DateTimeConverter::Now() - std::chrono::seconds(60);
  // With weapons, fruits and cocktails out of the way there is no offer for the banner, and the
  // completed level goes on to ask for the interstitial.
  g.lockAllWeaponsButFirst();
  for (auto& s : *DataManager::SkinDatas()->list) s->isUnlocked = true;
  CocktailManager::newUnlocked = nullptr;
  GameStateManager::SetCurrentState(GameState::Complete);
  ASSERT_TRUE(g.runUntil([&] { return asked == 1; }, 5));
  EXPECT_EQ(UIToast::toastType, ToastType::Loading);
  // Five seconds are still within the wait, so Next has to stay hidden. The line after allows
  // eight more for the time-out to pass.
  g.h.runFor(5);
  EXPECT_FALSE(g.shownButton(g.screen().nextButton)) << "still waiting for the answer";
  ASSERT_TRUE(g.runUntil([&] { return g.shownButton(g.screen().nextButton); }, 8));
  EXPECT_FALSE(g.shownButton(g.screen().restartButton));
  int before = g.screen().totalshowInterstitialSuccess;
  // The answer arrives after the game has given up on it. It still raises the count of successful
  // ads, and Next is shown as before.
  pending(AdEvent::Success);
  g.h.frames(2);
  EXPECT_EQ(g.screen().totalshowInterstitialSuccess, before + 1) << "a late answer still counts";
  EXPECT_TRUE(g.shownButton(g.screen().nextButton));
  ScreenHooks::ShowInterstitial.clear();
}

TEST(Pacing, AnAnswerFromAnotherThreadIsHandledOnTheMainThread) {
  Result g;
  g.toPlay();
  // The handler's error toast asks for its sound on the thread the handler runs on.
  std::mutex m;
  std::vector<std::thread::id> handledOn;
  // Takes the place of the game's sound hook and notes the thread of each error sound. The lock is
  // there because the thread making the call is the very thing in question.
  UIHooks::PlaySound.fill([&](std::string_view name) {
    if (name == "sfx_error") {
      std::lock_guard l(m);
      handledOn.push_back(std::this_thread::get_id());
    }
  });
  std::thread::id worker;
  ScreenHooks::ShowVideoReward.fill([&](AdCallback cb, const std::string&, const std::string&) {
    // The answer is given on a thread of its own, which is joined before the request returns. The
    // handler must not have run on it, only been passed on to the main loop.
    std::thread t([cb] { cb(AdEvent::NotInternet); });
    worker = t.get_id();
    t.join();
  });
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  g.h.runFor(0.35f);  // the buttons take presses a moment after they show
  // Emptied so that the message checked below can only come from this answer.
  UIToast::instance()->message->text.clear();
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
  // A few frames give the main loop the chance to take up the answer.
  g.h.frames(3);
  EXPECT_EQ(UIToast::instance()->message->text, "Please check your internet connection...!");
  ScreenHooks::ShowVideoReward.clear();
  // The replaced hook writes into locals of this test, so the one that plays through SoundManager
  // is put back.
  UIHooks::PlaySound.fill([](std::string_view name) { SoundManager::Play(std::string(name)); });
  std::lock_guard l(m);
  // Exactly one entry: the answer was handled, and handled once.
  ASSERT_EQ(handledOn.size(), 1u);
  // An id that is still the default would mean the video was never asked for, and the comparison
  // after it would prove nothing.
  EXPECT_NE(worker, std::thread::id());
  EXPECT_NE(handledOn[0], worker);
  EXPECT_EQ(handledOn[0], std::this_thread::get_id());
}

TEST(ResultPanel, TheBackKeyLeavesAGameOverForTheMenuAndTheMenuAnswersItAgain) {
  Result g;
  g.toPlay();
  FruitManager::totalFruit = 6;
  GameStateManager::SetCurrentState(GameState::GameOver);
  ASSERT_TRUE(g.runUntil([&] { return g.resultUp(); }, 4));
  // On the result the key leads to the menu straight away, without asking whether to quit.
  g.h.engine().pressBack();
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Idle && g.screen().Status == UIAnimStatus::IsHide; }, 2));
  EXPECT_TRUE(g.dialog().empty());
  ASSERT_TRUE(g.atMainScreen());
  // The second press is the menu's. A result that still listened while hidden would swallow it,
  // and no dialog would open.
  g.h.engine().pressBack();
  g.h.runFor(0.5f);
  ASSERT_FALSE(g.dialog().empty()) << "the hidden result no longer takes the back key";
  EXPECT_EQ(g.dialog()[0], "QUIT!?");
}

TEST(Offers, ACocktailBannerOpensTheDuePromptAndItsAnswerMovesOn) {
  Result g;
  g.toPlay();
  g.completeWithACocktailAndThePromptDue();
  g.screen().newUnlockedButton->press();
  // The banner's press opens the prompt and holds back the next level until it is answered.
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2));
  EXPECT_EQ(g.state(), GameState::Complete) << "the prompt first";
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupRating::instance()->laterButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return std::count(g.states.begin(), g.states.end(), GameState::Next) > 0; }, 3));
}

// ---- the rating prompt ----

TEST(Rating, DueFromLevelFiveAndByEachAnswersTime) {
  Result g;
  ASSERT_TRUE(g.atMainScreen());
  Prefs::deleteKey(PopupRating::kPrefKey);
  // Level 4 is the last without the prompt and level 5 the first with it, as long as no answer is
  // stored.
  g.user().level = 4;
  EXPECT_FALSE(PopupRating::IsTimeToPromtRate());
  g.user().level = 5;
  EXPECT_TRUE(PopupRating::IsTimeToPromtRate());
  // A stored time that cannot be read counts as due, so a damaged entry cannot silence the prompt
  // for good.
  Prefs::setString(PopupRating::kPrefKey, "31.01.2030 um 10 Uhr");
  EXPECT_TRUE(PopupRating::IsTimeToPromtRate()) << "an unreadable time is due";

  PopupRating& p = *PopupRating::instance();
  struct Case {
    const char* name;
    std::function<Button*()> button;
    const char* event;
    // The two bounds lie a minute on either side of the expected delay: one hour after "later",
    // twelve hours after a low rating.
    double notDue, due;  // seconds after the answer
  };
  const Case cases[] = {
      {"later", [&] { return p.laterButton.get(); }, "", 59 * 60, 61 * 60},
      {"low", [&] { return p.lowButtons[0].get(); }, "rate_low", 12 * 3600 - 60, 12 * 3600 + 60},
  };
  for (const Case& c : cases) {
    int hidden = 0;
    PopupRating::Show([&] { ++hidden; });
    ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2)) << c.name;
    // Taken before the tap, so the measured delay also holds the few frames in between. The upper
    // bound has room for them.
    DateTime at = DateTimeConverter::Now();
    ASSERT_TRUE(app::SelfPlay::tapButton(c.button())) << c.name;
    ASSERT_TRUE(g.runUntil([&] { return hidden == 1; }, 2)) << c.name;
    if (*c.event) {
      EXPECT_EQ(g.count(c.event), 1) << c.name;
    }
    // Despite its name, this gives the time at which the prompt is next due: after "later" it lies
    // about an hour ahead.
    DateTime due = PopupRating::LastTimePromtRate();
    EXPECT_LT(std::chrono::duration<double>(due - at).count(), c.due) << c.name;
    EXPECT_GT(std::chrono::duration<double>(due - at).count(), c.notDue) << c.name;
  }
  // One offer is counted for each time the prompt was shown, and there were two cases.
  EXPECT_EQ(g.count("rate_offer"), 2);
}

TEST(Rating, AHighRatingOpensTheStorePageAndIsDueAMonthLater) {
  // A day the next month does not have becomes that month's last: 31 January gives 28 February, or
  // the 29th in the leap year 2032, and 31 March gives 30 April. December runs over into January
  // of the next year. The time of day is kept.
  EXPECT_EQ(PopupRating::AddMonth(DateTimeConverter::Make(2030, 1, 31, 9, 30)), DateTimeConverter::Make(2030, 2, 28, 9, 30));
  EXPECT_EQ(PopupRating::AddMonth(DateTimeConverter::Make(2032, 1, 31)), DateTimeConverter::Make(2032, 2, 29));
  EXPECT_EQ(PopupRating::AddMonth(DateTimeConverter::Make(2030, 12, 15)), DateTimeConverter::Make(2031, 1, 15));
  EXPECT_EQ(PopupRating::AddMonth(DateTimeConverter::Make(2030, 3, 31)), DateTimeConverter::Make(2030, 4, 30));
  Result g;
  ASSERT_TRUE(g.atMainScreen());
  int hidden = 0;
  PopupRating::Show([&] { ++hidden; });
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2));
  DateTime at = DateTimeConverter::Now();
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupRating::instance()->highButtons.back().get()));
  ASSERT_TRUE(g.runUntil([&] { return hidden == 1; }, 2));
  EXPECT_EQ(g.count("rate_high"), 1);
  // The time is stored without fractions of a second, so the expected value is rounded down in the
  // same way.
  EXPECT_EQ(PopupRating::LastTimePromtRate(), std::chrono::floor<std::chrono::seconds>(PopupRating::AddMonth(at)))
      << "stored in whole seconds";
  EXPECT_EQ(UIToast::instance()->message->text, "Thank for your rating!");
}

TEST(Rating, TheBackKeyClosesItWithoutTheCallersStepAndLeavesItDue) {
  Result g;
  ASSERT_TRUE(g.atMainScreen());
  Prefs::deleteKey(PopupRating::kPrefKey);
  g.user().level = 6;
  int hidden = 0, backed = 0;
  PopupRating::Show([&] { ++hidden; });
  // Comes while the first call is still opening the prompt. Its steps add 100, so if they had
  // replaced the first ones the counts below would show it.
  PopupRating::Show([&] { hidden += 100; }, [&] { backed += 100; });
  EXPECT_EQ(g.count("rate_offer"), 1) << "a show while it animates is ignored";
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2));
  g.h.engine().pressBack();
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsHide; }, 2));
  // Two more frames, in case a step were called only after the prompt had reported itself hidden.
  g.h.frames(2);
  EXPECT_EQ(g.count("rate_close"), 1);
  EXPECT_EQ(hidden, 0) << "the caller's step does not run";
  EXPECT_EQ(backed, 0);
  EXPECT_TRUE(PopupRating::IsTimeToPromtRate());
  // Nothing is stored by backing out, so the prompt stays due without any wait.
  EXPECT_FALSE(Prefs::hasKey(PopupRating::kPrefKey)) << "the due time is not moved";
  EXPECT_EQ(g.state(), GameState::Idle) << "the shell's quit dialog did not open behind it";
  EXPECT_TRUE(g.dialog().empty());
  // A caller's own back step runs instead, once the prompt has hidden.
  PopupRating::Show([&] { ++hidden; }, [&] { ++backed; });
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2));
  g.h.engine().pressBack();
  ASSERT_TRUE(g.runUntil([&] { return backed == 1; }, 2));
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(PopupRating::IsTimeToPromtRate());
}

TEST(Rating, BackingOutAfterACompletedLevelStaysOnTheResult) {
  Result g;
  g.toPlay();
  g.completeWithACocktailAndThePromptDue();
  ASSERT_TRUE(g.runUntil([&] { return g.screen().buttonsShown(); }, 4));
  // Two rounds, because backing out once has to leave everything ready for a second try: the
  // banner can be pressed, the prompt is due, and the result is up.
  for (int round = 0; round < 2; ++round) {
    g.screen().newUnlockedButton->press();
    ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2)) << round;
    g.h.engine().pressBack();
    ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsHide; }, 2)) << round;
    // A second is left for a late move to the next level to show itself before the state is
    // checked.
    g.h.runFor(1);
    EXPECT_EQ(g.state(), GameState::Complete) << "not moved on to the next level";
    EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Next), 0);
    EXPECT_TRUE(g.resultUp());
    EXPECT_TRUE(g.shownButton(g.screen().nextButton));
    EXPECT_TRUE(g.dialog().empty()) << "the key was the prompt's";
    EXPECT_TRUE(PopupRating::IsTimeToPromtRate()) << "due again at the banner's next tap";
  }
  EXPECT_EQ(g.count("rate_close"), 2);
  // The way on is still open after both rounds, through the result's own Next button.
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().nextButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return std::count(g.states.begin(), g.states.end(), GameState::Next) > 0; }, 3));
}

TEST(Rating, BackingOutAfterTheGallerysPlayReturnsToTheMainScreen) {
  Result g;
  ASSERT_TRUE(g.atMainScreen());
  Prefs::deleteKey(PopupRating::kPrefKey);
  g.user().level = 6;
  // The gallery suggests a weapon to unlock; the equipped one shows PLAY.
  auto openOnTheEquippedWeapon = [&] {
    PopupWeapon::instance->Show();
    ASSERT_TRUE(g.runUntil([] { return PopupWeapon::Status() == UIAnimStatus::IsShow; }, 3));
    // The card is picked by calling its handler, so it need not be scrolled into view for a tap.
    // It is found by comparing its data with the equipped weapon.
    for (auto& cell : PopupWeapon::instance->objList)
      if (cell->data == DataManager::WeaponDatas()->Current()) cell->OnSelected(cell.get());
    g.h.frames(1);
  };
  openOnTheEquippedWeapon();
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupWeapon::instance->playButton.get()));
  // PLAY in the gallery asks for the rating before it starts a level.
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 3));
  EXPECT_EQ(g.main().Status(), UIAnimStatus::IsHide) << "nothing is left behind the prompt";
  g.h.engine().pressBack();
  // Backing out has to bring the main screen back, as it was hidden when the prompt came up and
  // nothing else would be left to tap.
  ASSERT_TRUE(g.runUntil([&] { return g.main().Status() == UIAnimStatus::IsShow; }, 3));
  g.h.runFor(0.5f);
  EXPECT_EQ(g.state(), GameState::Idle) << "no level started";
  // The history is searched as well, because a level that had started and been dropped would also
  // end in Idle.
  EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Init), 0);
  EXPECT_EQ(WeaponManager::currentPos, PosScreen::Main);
  EXPECT_EQ(PopupWeapon::Status(), UIAnimStatus::IsHide);
  EXPECT_TRUE(PopupRating::IsTimeToPromtRate());
  // The next PLAY from the gallery asks again, and an answer starts the level.
  openOnTheEquippedWeapon();
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupWeapon::instance->playButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 3));
  ASSERT_TRUE(app::SelfPlay::tapButton(PopupRating::instance()->laterButton.get()));
  // Ready or Play: either shows that the level has begun, whichever the wait happens to catch.
  EXPECT_TRUE(g.runUntil([&] { return g.state() == GameState::Play || g.state() == GameState::Ready; }, 5))
      << "an answer still starts the level";
}

// ---- frames and self-play ----

TEST(ResultFrames, ContinuePanelResultPanelAndPrompt) {
  test::TempDir tmp;
  auto dir = test::shotDir(tmp);
  Result g;
  g.toPlay();
  GameStatistics::SetScore(42);
  // The share button on the result depends on a picture taken during the attempt, so one is taken
  // before the miss.
  UIManager::TakeScreenShot(0, false);  // a moment of the attempt to share
  g.h.frames(3);
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  g.h.runFor(1.3f);
  ASSERT_TRUE(g.h.engine().capture(dir / "result_continue.png"));
  auto cont = readPng(dir / "result_continue.png");
  ASSERT_TRUE(cont);
  // A fixed spot on the panel in the default window. If the panel moves or the window's size
  // changes, this point has to move along.
  Rgba8 panel = cont->at(60, 300);
  EXPECT_GT(panel.r, 230) << "the cream panel";
  // Nobody touches the continue panel, so its five seconds run out by themselves within the eight
  // allowed here.
  ASSERT_TRUE(g.runUntil([&] { return g.screen().buttonsShown(); }, 8));
  g.h.runFor(0.5f);
  ASSERT_TRUE(g.h.engine().capture(dir / "result_panel.png"));
  auto result = readPng(dir / "result_panel.png");
  ASSERT_TRUE(result);
  EXPECT_EQ(g.screen().score->text, "42");
  ASSERT_TRUE(g.shownButton(g.screen().restartButton));
  // Shown because of the picture taken earlier in this test.
  EXPECT_TRUE(g.shownButton(g.screen().shareButton)) << "the attempt's screenshot can be shared";
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().shareButton.get()));
  g.h.frames(3);
  EXPECT_EQ(g.count("share_screenshot"), 1);
  EXPECT_TRUE(std::filesystem::exists(UIManager::shareRecordPath())) << "the share is recorded";

  g.user().level = 5;
  // No step is passed, as the prompt is only opened for its frame and never answered.
  PopupRating::Show(nullptr);
  ASSERT_TRUE(g.runUntil([&] { return PopupRating::Status() == UIAnimStatus::IsShow; }, 2));
  ASSERT_TRUE(g.h.engine().capture(dir / "result_rating.png"));
  ASSERT_TRUE(readPng(dir / "result_rating.png"));
}

TEST(ResultSelfPlay, MovesOnOnlyThroughTheScreensButtons) {
  app::SceneOptions o;
  o.autoplay = true;
  // Self-play has to miss now and then for restarts and revives to occur at all. The fixed seed
  // makes the same run come up each time.
  o.missChance = 0.3f;
  o.seed = 3;
  Result g(o);
  int restarts = 0, nexts = 0, menus = 0;
  // The counts go by changes of state from here on, so the first arrival at the menu is among
  // them.
  GameStateManager::OnStateChanged.add([&](GameState c, GameState) {
    if (c == GameState::Idle) ++menus;
    if (c == GameState::Restart) ++restarts;
    if (c == GameState::Next) ++nexts;
  });
  auto* sp = g.h.scene().findObjectOfType<app::SelfPlay>();
  ASSERT_NE(sp, nullptr);
  // The outcome is not asserted here. If the 400 seconds run out, the checks below tell which of
  // the three counts fell short.
  g.runUntil([&] { return nexts >= 2 && restarts >= 2 && sp->revives() >= 1; }, 400);
  EXPECT_GE(nexts, 2);
  EXPECT_GE(restarts, 2);
  EXPECT_GE(sp->revives(), 1) << "the continue panel's revive";
  EXPECT_EQ(menus, 1) << "the start only, never back at the menu: a throw tapped right after the pause button missed the menu's MENU";
  // Each completed level leads to one Next, except that the run may stop on a result whose Next
  // has not been tapped yet: three levels completed and the state still Complete makes two.
  EXPECT_EQ(nexts, sp->levelsCompleted() - (g.state() == GameState::Complete ? 1 : 0));
}

TEST(ResultPanel, ACompletedLevelIsSavedAndItsLevelReported) {
  Result g;
  g.toPlay();
  std::vector<long long> reported;
  ScreenHooks::LeaderBoardSet.fill([&](const std::string&, long long score) { reported.push_back(score); });
  // The number is set by hand, so the 2 reported below can be told to be the player's level and
  // not the score.
  g.user().level = 2;
  GameStateManager::SetCurrentState(GameState::Complete);
  g.h.frames(2);
  // The whole list is compared, which also shows that the level was reported only once.
  EXPECT_EQ(reported, std::vector<long long>{2});
  EXPECT_TRUE(std::filesystem::exists(g.h.dataDir() / "GameData.gd"));
  ScreenHooks::LeaderBoardSet.clear();
}

TEST(ResultFrames, ACompletedLevelWithItsOfferAndNext) {
  test::TempDir tmp;
  auto dir = shotDir(tmp);
  Result g;
  g.toPlay();
  g.lockAllWeaponsButFirst();
  auto& list = *DataManager::WeaponDatas()->list;
  ASSERT_GE(list.size(), 2u);
  // Unlocked by level from level 1, while the player is at 2: the weapon is within reach and the
  // banner offers it for a video.
  list[1]->unlockType = UnlockType::Level;
  list[1]->unlockPrice = 1;
  CocktailManager::newUnlocked = nullptr;
  // With the fruits unlocked and no cocktail waiting, the weapon is the only thing left to offer.
  for (auto& s : *DataManager::SkinDatas()->list) s->isUnlocked = true;
  GameStatistics::SetScore(88);
  g.user().level = 2;
  GameStateManager::SetCurrentState(GameState::Complete);
  ASSERT_TRUE(g.runUntil([&] { return g.screen().buttonsShown(); }, 4));
  g.h.runFor(0.5f);
  ASSERT_TRUE(g.h.engine().capture(dir / "result_complete.png"));
  EXPECT_EQ(g.screen().newUnlockedDescription->text, "Watch a video to unlock!");
  EXPECT_TRUE(g.shownButton(g.screen().nextButton));
  EXPECT_FALSE(g.shownButton(g.screen().restartButton));
}

// ---- taps that carry over ----

namespace {
// Corners 0 and 2 lie opposite each other, so their midpoint is the button's centre in window
// pixels. This works for a button that is not shown yet, which the test of the early press needs.
Vec2 centreOf(Button* b) {
  Vec3 c[4];
  rectOf(*b)->worldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}
}  // namespace

// A player still tapping to throw, or aiming at "No, thanks", reaches the continue panel's and
// the result's buttons in their first moment on screen: those taps do nothing.
TEST(TapsThatCarryOver, TheContinueButtonsIgnoreTheirFirstMoment) {
  Result g;
  g.toPlay();
  int asked = 0;
  // Counts the requests and never answers them.
  ScreenHooks::ShowVideoReward.fill([&](AdCallback, const std::string&, const std::string&) { ++asked; });
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  // This is the time the count has already run, not what remains of it. The skip button moves that
  // clock forward, so a jump of half a second or more would mean the tap was taken.
  float left = g.screen().rebornElapsedTime;
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornBySkipButton.get()));
  g.h.frames(2);
  EXPECT_LT(g.screen().rebornElapsedTime - left, 0.5f) << "the skip took a tap meant for the miss";
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
  g.h.frames(2);
  EXPECT_EQ(asked, 0) << "a video started from a throw's tap";
  // The whole delay is waited after the frames already gone by, so the next tap is certainly past
  // it.
  g.h.runFor(static_cast<float>(UIGameOver::kPressDelay));
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
  g.h.frames(2);
  // The same button now takes the tap, so the earlier silence came from the delay and not from a
  // button that does nothing.
  EXPECT_EQ(asked, 1);
  ScreenHooks::ShowVideoReward.clear();
}

TEST(TapsThatCarryOver, TheResultButtonsIgnoreTheirFirstMomentFromWhenTheyShow) {
  // The result after a game over: Restart shows where "No, thanks" stood.
  Result g;
  g.toPlay();
  g.missWithoutContinue();
  ASSERT_TRUE(g.runUntil([&] { return g.shownButton(g.screen().restartButton); }, 8));
  g.h.frames(3);  // the loading toast's overlay has gone
  // The first tap falls within the delay. tapButton still reports true, so that it had no effect
  // can only be seen from the screen and the states.
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().restartButton.get()));
  g.h.runFor(0.15f);
  EXPECT_EQ(g.screen().Status, UIAnimStatus::IsShow) << "Restart took a tap from its first moment";
  // Together with the 0.15 s before it, this carries the test past the delay, and it also gives a
  // tap that was wrongly taken time to reach Restart.
  g.h.runFor(0.2f);
  EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Restart), 0);
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().restartButton.get()));
  EXPECT_TRUE(g.runUntil([&] { return std::count(g.states.begin(), g.states.end(), GameState::Restart) > 0; }, 3));
}

// A press that began before a button appeared is not a press of that button, however long after
// it is let go.
TEST(TapsThatCarryOver, APressBegunBeforeTheButtonAppearedDoesNotTakeIt) {
  Result g;
  g.toPlay();
  g.missWithoutContinue();
  // Caught while the screen is still coming in, when Restart has a place but is not yet shown.
  ASSERT_TRUE(g.runUntil([&] { return g.screen().Status == UIAnimStatus::IsAnimationShow; }, 2));
  Vec2 at = centreOf(g.screen().restartButton.get());
  // The pointer goes down where the button is going to be and stays down while it appears.
  g.h.engine().pointerDown(at);
  ASSERT_TRUE(g.runUntil([&] { return g.shownButton(g.screen().restartButton); }, 8));
  // Holding on for a second takes the release well past the delay for first taps, so it is not
  // that delay which refuses it. The press has to be refused for where it began.
  g.h.runFor(1);
  g.h.engine().pointerUp(at);
  g.h.frames(2);
  EXPECT_EQ(std::count(g.states.begin(), g.states.end(), GameState::Restart), 0);
  EXPECT_EQ(g.state(), GameState::GameOver);
}

// The revive video's request is pending until it is answered: more presses meanwhile ask nothing,
// and after a failed answer the next press asks again.
TEST(TapsThatCarryOver, ASecondVideoPressWhileItsRequestIsPendingDoesNothing) {
  Result g;
  g.toPlay();
  std::vector<AdCallback> asked;
  ScreenHooks::ShowVideoReward.fill([&](AdCallback cb, const std::string&, const std::string&) { asked.push_back(cb); });
  g.missWithTwoLeft();
  ASSERT_TRUE(g.runUntil([&] { return g.continueShown(); }, 3));
  // Past the buttons' first moment, so that what holds back the repeated presses below is the
  // pending request alone.
  g.h.runFor(0.35f);
  // The first of the three presses makes the request, and the other two find it still open.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
    g.h.frames(3);
  }
  ASSERT_EQ(asked.size(), 1u);
  // A failed answer closes the request. The count of two further down shows that the button asks
  // again afterwards and does not stay blocked.
  asked[0](AdEvent::NotAvailable);
  g.h.frames(2);
  ASSERT_TRUE(app::SelfPlay::tapButton(g.screen().rebornByAdsButton.get()));
  g.h.frames(3);
  EXPECT_EQ(asked.size(), 2u);
  ScreenHooks::ShowVideoReward.clear();
}
