// The ad service over the simulated network with scripted outcomes: the facade's dispatch and
// status, the adapter base's retries, pause and reward hand-over, the three kinds of adapter, and
// the answers: on the main thread, at most once, and not always.
#include <gtest/gtest.h>

#include "engine/audio/clip.hpp"
#include "engine/gui/widgets.hpp"
#include "services/ads/ad_pause.hpp"
#include "tests/services/ads_scene.hpp"

using adtest::AdsScene;
using adtest::Answers;
using adtest::Setup;

// ---- the facade ----

TEST(AdsManager, StatusIsRecordedLoggedAndBroadcastWithItsFourValues) {
  // No frame is run in this test. The log line, the stored values and the broadcast must all be
  // there when SetStatus returns, so a status put off to the next frame would fail here.
  AdsScene s;
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, "GetMoreCoins", "coin_iap");
  EXPECT_TRUE(s.log.contains("VideoReward - Fail - GetMoreCoins - coin_iap"));
  EXPECT_EQ(AdsManager::CurrentType(), AdType::VideoReward);
  EXPECT_EQ(AdsManager::CurrentEvent(), AdEvent::Fail);
  EXPECT_EQ(AdsManager::CurrentPlacement(), "GetMoreCoins");
  auto list = s.statusList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].item, "coin_iap");
  AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, "", "");
  EXPECT_TRUE(s.log.contains("Interstitial - Load -  - ")) << "a load step keeps its empty separators";
}

// The adapters are on the object but no AdsManager is added. A show then answers inside the call
// itself, so its caller is not left waiting for a frame that would deliver the answer.
TEST(AdsManager, WithoutAManagerShowsAnswerNotAvailableAtOnceAndStatusDoesNothing) {
  AdsScene s({.withManager = false});
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "GetMoreCoins", "coin_iap");
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::NotAvailable});
  EXPECT_TRUE(s.log.contains("[AdsManager] NULL"));
  AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, "x", "y");
  // Load is what CurrentEvent gives after the ResetStatics in the scene's constructor. Reading it
  // here shows that the Show passed just above was not stored.
  EXPECT_EQ(AdsManager::CurrentEvent(), AdEvent::Load);
  EXPECT_TRUE(s.statusList().empty());
  AdsManager::Init();
  // Three calls ran without a manager, yet the line is expected twice: once from the show and once
  // from Init. SetStatus is the silent one.
  EXPECT_EQ(s.log.count("[AdsManager] NULL"), 2);
}

TEST(AdsManager, TiktokLogsAndNeverAnswers) {
  AdsScene s({.network = AdMobile::TIKTOK});
  s.start();
  EXPECT_TRUE(s.log.contains("[UNITY] Init: sim-game")) << "only the placement network, for the fall-back";
  EXPECT_FALSE(s.log.contains("[ADMOB] Init"));
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_3");
  AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
  // Ten seconds is well past the 3 s and 1 s that the inactive adapters wait before they answer
  // Fail, so an answer that was merely late would turn up here.
  s.run(10);
  EXPECT_EQ(s.log.count("[TIKTOK] Not Implement"), 2);
  EXPECT_EQ(a.size(), 0u);
  s.manager->adNetWork = static_cast<AdMobile>(9);  // a value no network has
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_3");
  // The change to adNetWork after start takes effect at the very next show. The recorder is the
  // one used above, so a list of one also says that both TIKTOK requests are still unanswered.
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::NotAvailable});
}

TEST(AdsManager, InitialisesTheChosenNetworkAndThePlacementNetworkAsFallBack) {
  {
    AdsScene s;
    s.start();
    EXPECT_TRUE(s.log.contains("[ADMOB] Init: sim-app"));
    EXPECT_TRUE(s.log.contains("[SIM] placement network initialised for game id sim-game"));
    EXPECT_FALSE(s.log.contains("test mode"));
  }
  {
    // UNITY is the chosen network here, so its init line comes from the choice itself and not from
    // the fall-back, which is switched off.
    AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
    s.start();
    EXPECT_FALSE(s.log.contains("[ADMOB] Init"));
    EXPECT_TRUE(s.log.contains("[UNITY] Init: sim-game"));
  }
}

TEST(AdsManager, DebugToggleOnShowsATestInterstitialEachTimeOffShowsNone) {
  AdsScene s;
  auto& toggleGo = s.h.scene().create("AdsDebug");
  auto& toggle = toggleGo.addComponent<eng::Toggle>();
  // The toggle is put to off silently and before the first frame, so the manager starts from a
  // known state and the first change it can see is the switch to on below.
  toggle.setIsOnWithoutNotify(false);
  s.manager->debugToggle = &toggle;
  s.start();
  ASSERT_TRUE(s.loaded());
  toggle.setIsOn(true);
  EXPECT_TRUE(AdsManager::isDebugMode);
  // The flag flips inside setIsOn, but the ad itself may need some frames to appear, so the show
  // is counted only after half a second.
  s.run(0.5f);
  EXPECT_EQ(s.sim->count("show interstitial sim-interstitial"), 1);
  ASSERT_TRUE(s.runUntil([&] { return !s.sim->showing(); }));
  toggle.setIsOn(false);
  EXPECT_FALSE(AdsManager::isDebugMode);
  // The first show used up the loaded interstitial. Without waiting for the flags again, the
  // second switch to on could find nothing to show and the count would say nothing about the
  // toggle.
  ASSERT_TRUE(s.loaded());
  toggle.setIsOn(true);
  s.run(0.5f);
  // The count runs over the whole scene: one from the first switch to on, none from the switch to
  // off, one from the second switch to on.
  EXPECT_EQ(s.sim->count("show interstitial sim-interstitial"), 2);
  EXPECT_TRUE(s.log.contains("Interstitial - Show - AdsManager - test"));
}

// ---- retries, fall-back and answers of the ad-network adapter ----

TEST(AdmobAdapter, FourFailedRewardedLoadsRetryThreeTimesWithTheirCounts) {
  // Load draws in order: rewarded, interstitial, then the rewarded retries.
  AdsScene s({.autoSwitch = false, .script = {"fail:No fill", "fill", "fail:No fill", "fail:No fill", "fail:No fill"}});
  s.start();
  // Four loads of 0.5 s and three waits of 3 s take about 11 s. The rest of the 20 s is there to
  // reveal a fifth load.
  s.run(20);
  const std::string head = "[ADMOB] RewardOnLoadFailed No fill rewardIsReady: False RewardedAd(sim-rewarded) re-trying in 3 seconds count ";
  EXPECT_TRUE(s.log.contains(head + "0/3"));
  EXPECT_TRUE(s.log.contains(head + "1/3"));
  // The line prints the tries made before this failure, so the first failure reads 0/3 and the
  // third 2/3. The fourth finds the count at 3 and asks for no reload.
  EXPECT_TRUE(s.log.contains(head + "2/3"));
  EXPECT_EQ(s.log.count("RewardOnLoadFailed"), 3) << "no line after the fourth failure";
  EXPECT_EQ(s.sim->count("load rewarded sim-rewarded"), 4) << "three reloads, none after the fourth";
  // A status goes out for each failure, including the last one that logs no retry line, so four
  // statuses stand against three lines.
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Fail), 4);
  EXPECT_EQ(AdmobHelper::RewardCountTry, 3);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}

TEST(AdmobAdapter, ReloadsComeThreeSecondsOfGameTimeAfterEachFailure) {
  AdsScene s({.autoSwitch = false, .script = {"fail:No fill", "fill", "fail:No fill"}, .latency = 0.1f});
  s.start();
  s.run(0.2f);
  ASSERT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Fail), 1);
  // The load fails about 0.1 s after the start. This run ends about 2.8 s after that failure, just
  // short of the reload, and the next 0.2 s carries the clock past the 3 s mark.
  s.run(2.7f);
  EXPECT_EQ(s.sim->count("load rewarded sim-rewarded"), 1);
  s.run(0.2f);
  EXPECT_EQ(s.sim->count("load rewarded sim-rewarded"), 2);
}

TEST(AdmobAdapter, InterstitialTriesAreResetByARewardedShowOnly) {
  AdsScene s({.autoSwitch = false, .script = {"fill", "fail", "fail", "fail", "fail"}, .latency = 0.1f});
  s.start();
  // The rewarded load takes the one "fill"; the four "fail" entries go to the interstitial's first
  // load and its three retries. With 0.1 s per load and 3 s between them that needs about 9.4 s,
  // so after 15 s the tries are used up.
  s.run(15);
  ASSERT_EQ(AdmobHelper::InterCountTry, 3);
  ASSERT_EQ(s.log.count("InterOnLoadFailed"), 3);
  ASSERT_TRUE(AdmobHelper::RewardIsReady);
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_2");
  s.run(0.1f);
  // The count goes from 3 to 0 through a show of the other kind. It had stayed at its limit until
  // then, as nothing in the interstitial's own failures lowers it.
  EXPECT_EQ(AdmobHelper::InterCountTry, 0);
}

TEST(AdmobAdapter, NotReadyWithoutAutoSwitchAnswersNotAvailableAndReloads) {
  AdsScene s({.autoSwitch = false, .script = {"fail:No fill", "fill"}, .latency = 0.1f});
  AdmobHelper* admob = s.admob;
  admob->rewardCountMax = 0;  // no retries, so only the show's own reload counts
  s.start();
  s.run(0.5f);
  // Both counts are taken once the first loads have ended, so the +1 checks below measure what the
  // show request adds and nothing from the start.
  int loadsBefore = s.sim->count("load rewarded sim-rewarded");
  int loadStatusBefore = s.countStatus(AdType::VideoReward, AdEvent::Load);
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "GetMoreCoins", "coin_weapon");
  s.run(1.2f);
  EXPECT_TRUE(s.log.contains("[ADMOB] ShowRewarded -> Not Ready -> AutoSwitch False"));
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::NotAvailable});
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::NotAvailable), 1);
  EXPECT_EQ(AdmobHelper::RewardCountTry, 0);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Load), loadStatusBefore + 1);
  EXPECT_EQ(s.sim->count("load rewarded sim-rewarded"), loadsBefore + 1);
}

TEST(AdmobAdapter, FallsBackToThePlacementNetworkWhenItsOwnVideoIsNotLoaded) {
  // Draws: ad-network rewarded, interstitial, placement rewarded, interstitial.
  AdsScene s({.script = {"fail:No fill", "fill", "fill", "fill"}, .latency = 0.1f});
  // Without retries the ad network's video stays unloaded for the whole test. A retry would also
  // take an entry of the script that is meant for the placement network.
  s.admob->rewardCountMax = 0;
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_4");
  s.run(1.1f);
  EXPECT_TRUE(s.log.contains("[ADMOB] ShowRewarded -> Not Ready -> AutoSwitch True"));
  EXPECT_TRUE(s.log.contains("[UNITY] ShowRewarded -> Ready"));
  EXPECT_EQ(s.sim->count("show placement rewardedVideo"), 1);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::NotAvailable), 0) << "the ad network reports only its line";
  // The fall-back has only begun the placement video by now. The answer comes from that video's
  // end, about 2 s later, and must be the single one although two adapters handled the request.
  ASSERT_TRUE(s.runUntil([&] { return a.size() > 0; }));
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success});
}

TEST(AdmobAdapter, InterstitialIsAnsweredWhenItOpensAndItsCloseMakesTwoLoads) {
  AdsScene s({.autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return AdmobHelper::InterIsReady.load(); }));
  Answers a;
  AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
  s.run(0.1f);
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success}) << "answered as it opens";
  EXPECT_TRUE(s.sim->showing());
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0);
  // The baseline is taken while the ad is still on screen, so the loads counted after it are those
  // caused by the close.
  int loads = s.sim->count("load interstitial sim-interstitial");
  ASSERT_TRUE(s.runUntil([&] { return !s.sim->showing(); }));
  // This is three frames (0.05 * 60 + 0.5, cut to 3), enough for the work that follows the close
  // to finish before the counts are read.
  s.run(0.05f);
  EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::Close), 1);
  EXPECT_EQ(s.sim->count("load interstitial sim-interstitial"), loads + 2) << "a new object, asked twice";
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
  EXPECT_EQ(a.size(), 1u);
}

TEST(AdAdapters, AnInterstitialsCloseReportsItsStatusesInEachAdaptersOrder) {
  struct Case {
    AdMobile network;
    std::vector<std::string> afterSuccess;  // with the time scale when each was reported
    std::vector<float> timeScales;
  };
  const Case cases[] = {
      // The new object's load, then the base's close: Close, the second load, the resume.
      {AdMobile::ADMOD, {"Load", "Close", "Load"}, {0, 0, 0}},
      {AdMobile::UNITY, {"Close", "Load"}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Each case builds its own scene, whose constructor resets the static state, so the ready
    // flags and statuses of one network cannot leak into the next case.
    AdsScene s({.network = c.network, .autoSwitch = false});
    std::vector<std::string> seen;
    std::vector<float> scales;
    bool afterSuccess = false;
    auto tok = AdsManager::OnStateChanged().add([&](AdType t, AdEvent e, std::string, std::string) {
      if (t != AdType::Interstitial) return;
      if (afterSuccess) {
        seen.push_back(toString(e));
        scales.push_back(eng::Time::timeScale);
      }
      // The flag is raised after the recording step, so the Success status itself is left out and
      // the list begins with the first status that follows it.
      afterSuccess = afterSuccess || e == AdEvent::Success;
    });
    s.start();
    ASSERT_TRUE(s.runUntil([&] {
      return c.network == AdMobile::ADMOD ? AdmobHelper::InterIsReady.load() : UniAdHelper::InterIsReady.load();
    }));
    Answers a;
    AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
    ASSERT_TRUE(s.runUntil([&] { return s.sim->showing(); }));
    ASSERT_TRUE(s.runUntil([&] { return !s.sim->showing(); }));
    s.run(0.1f);
    // The event is static while this listener holds references to locals of the loop body. It has
    // to go before they do, as the scene is destroyed after them and may still report statuses
    // while it shuts down.
    AdsManager::OnStateChanged().remove(tok);
    EXPECT_EQ(seen, c.afterSuccess) << static_cast<int>(c.network);
    // A scale of 0 at each status proves that the resume comes last. A listener that reads the
    // time scale during these statuses still sees a paused game.
    EXPECT_EQ(scales, c.timeScales) << "the game resumes after them";
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
    EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success});
  }
}

TEST(AdmobAdapter, RewardedCloseBeforeTheRewardIsNotAnsweredAndLoadsTwice) {
  // Loads and shows draw from the same script. The two "fill" entries are the rewarded and
  // interstitial loads, and "close" is the outcome of the show.
  AdsScene s({.autoSwitch = false, .script = {"fill", "fill", "close"}});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return AdmobHelper::RewardIsReady.load(); }));
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_1");
  ASSERT_TRUE(s.runUntil([&] { return s.sim->showing(); }));
  int loads = s.sim->count("load rewarded sim-rewarded");
  ASSERT_TRUE(s.runUntil([&] { return !s.sim->showing(); }));
  s.run(0.1f);
  // An early close leaves the caller without any answer, so code that shows a rewarded ad must not
  // rely on its callback to carry on. What the close does do is resume the game and load again.
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Close), 0);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Success), 0);
  EXPECT_EQ(s.sim->count("load rewarded sim-rewarded"), loads + 2);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}

TEST(AdmobAdapter, OfflineLoadsReportNotInternetAndAskNothing) {
  AdsScene s({.autoSwitch = false, .offline = true});
  s.start();
  // Two seconds is less than the 3 s between tries, so the counts of one cover just the first load
  // of each kind.
  s.run(2);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::NotInternet), 1);
  EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::NotInternet), 1);
  EXPECT_EQ(s.sim->count("load rewarded sim-rewarded"), 0);
  EXPECT_FALSE(AdsManager::IsConnected());
}

TEST(AdmobAdapter, OtherDesktopsKeepTheUnsupportedIds) {
  // The platform has to be set before the scene is built, because the adapters choose their ids
  // while they are being added. The scene fills in ids for Linux alone, which leaves Windows with
  // the defaults.
  eng::Device::setPlatform(eng::Platform::Windows);
  {
    AdsScene s({.autoSwitch = false});
    s.start();
    EXPECT_EQ(AdmobHelper::AppKeyId, "UnSupport");
    EXPECT_EQ(AdmobHelper::RewardUnitId, "");
    EXPECT_TRUE(s.log.contains("[ADMOB] Init: UnSupport"));
  }
  // The platform is process-wide, so it is put back before the next scene is built and before
  // later tests run. The block above uses only EXPECT checks, so a failure there does not skip
  // this line.
  eng::Device::reset();
  AdsScene s({.network = AdMobile::IRONSOURCE});
  EXPECT_EQ(IronHelper::AppKeyId, "UnSupport") << "an adapter without simulated ids";
  // No frame has run in this scene, so the id was already chosen when the component was added and
  // does not depend on the network being initialised.
  EXPECT_EQ(AdmobHelper::AppKeyId, "sim-app");
}

// ---- the base: the reward's hand-over, the pause, the answers ----

TEST(AdsBase, TheRewardIsAnsweredOnTheFrameAfterItIsEarned) {
  AdsScene s({.autoSwitch = false});
  s.start();
  // loaded() also wants the placement network's flags and returns false if they do not come within
  // its 30 s. This test needs just the ad network's video, so that flag alone is accepted too.
  ASSERT_TRUE(s.loaded() || AdmobHelper::RewardIsReady);
  Answers a;
  int successFrame = -1;
  auto tok = AdsManager::OnStateChanged().add([&](AdType t, AdEvent e, std::string, std::string) {
    if (t == AdType::VideoReward && e == AdEvent::Success) successFrame = eng::Time::frameCount;
  });
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_12");
  ASSERT_TRUE(s.runUntil([&] { return a.size() > 0; }));
  AdsManager::OnStateChanged().remove(tok);
  EXPECT_TRUE(s.log.contains("VideoReward - Show - Reborn - level_12"));
  ASSERT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success});
  // The status goes out in frame N and the callback runs in frame N + 1. The check is exact: an
  // answer in the same frame or two frames later both fail.
  EXPECT_EQ(a.list[0].frame, successFrame + 1);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}

TEST(AdsBase, EditorShortcutAnswersSuccessAtOnceWithoutAStatus) {
  AdsScene s;
  s.start();
  AdsManager::runInEditor = true;
  // The start has already reported load statuses, so the check compares with this count and not
  // with zero.
  auto before = s.statusList().size();
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_1");
  AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
  // No frame runs between the two requests and this check, so both answers were given inside the
  // calls.
  EXPECT_EQ(a.events(), (std::vector<AdEvent>{AdEvent::Success, AdEvent::Success}));
  EXPECT_EQ(s.statusList().size(), before);
}

TEST(AdsBase, ReadyWaitStartsTheShowAtTheFirstCheckAfterTheFlag) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .latency = 1.1f});
  s.start();
  double asked = eng::Time::time;
  double shown = -1;
  auto tok = AdsManager::OnStateChanged().add([&](AdType t, AdEvent e, std::string, std::string) {
    if (t == AdType::VideoReward && e == AdEvent::Show) shown = eng::Time::time;
  });
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_1");
  s.run(2);
  AdsManager::OnStateChanged().remove(tok);
  // The request comes about when the 1.1 s load begins. With a check each 0.25 s the flag is still
  // down at 1.0 s and is first seen up at 1.25 s. The tolerance is one and a half frames.
  EXPECT_NEAR(shown - asked, 1.25, 1.5 / 60);
}

TEST(AdsBase, OnlyTheNewestRequestOfAKindIsAnswered) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  Answers first, second;
  // RewardShow takes the request but starts no video. Calling it twice in a row puts the second
  // request in the place of the first, without a show in between that could answer it.
  s.uni->RewardShow(first.callback(), "One", "1");
  s.uni->RewardShow(second.callback(), "Two", "2");
  // The video is started by hand on the ad object, so exactly one show exists for the two
  // requests.
  UniAdHelper::instance()->rewardedAd->Show("");
  ASSERT_TRUE(s.runUntil([&] { return second.size() > 0; }));
  // The extra half second gives a wrong, late answer to the first request time to appear.
  s.run(0.5f);
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(second.events(), std::vector<AdEvent>{AdEvent::Success});
}

// A shown ad restores the time scale it found, and a failed load changes only what the adapter
// itself paused.
TEST(AdsBase, TheEndOfAnAdRestoresTheTimeScaleOfItsStart) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  eng::Time::timeScale = 0.3f;  // the miss's slow motion
  Answers a;
  UniAdHelper::ShowRewardedDoNotWait(a.callback(), "Reborn", "level_1");
  // The pause takes hold inside the call, before any frame runs, so the game does not move on
  // between the request and the ad.
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0);
  ASSERT_TRUE(s.runUntil([&] { return a.size() > 0; }));
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.3f);
}

TEST(AdsBase, AFailedLoadDuringTheGamesOwnPauseLeavesItPaused) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .script = {"fill", "fail:No fill"}, .latency = 0.2f});
  s.start();
  eng::Time::timeScale = 0;  // the game's pause
  // The 0.2 s load ends within this run although the time scale is 0, so the simulated network
  // does not wait on game time. That is how a failure can arrive during the game's own pause.
  s.run(0.5f);
  EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::Fail), 1);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0) << "nothing was paused by the adapter";
  eng::Time::timeScale = 0.5f;
  // The same is tried with a game in slow motion: the error fails loads while no ad is shown, and
  // the scale must stay at 0.5 and not jump to 1.
  s.sim->reportError("Network error");
  s.run(0.1f);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.5f);
}

TEST(AdsBase, AnAdRefusedWhileAnotherIsOnScreenDoesNotResumeTheGame) {
  AdsScene s;
  s.start();
  ASSERT_TRUE(s.loaded());
  eng::Time::timeScale = 0.3f;
  Answers first, second;
  AdmobHelper::ShowRewardedDoNotWait(first.callback(), "Reborn", "level_1");
  s.run(0.2f);
  ASSERT_TRUE(s.sim->showing());
  UniAdHelper::ShowInterstitialDoNotWait(second.callback(), "gameOver", "gameOver");  // refused: one ad at a time
  s.run(0.2f);
  EXPECT_EQ(second.events(), std::vector<AdEvent>{AdEvent::Fail});
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0) << "the first ad still holds the game";
  ASSERT_TRUE(s.runUntil([&] { return first.size() > 0; }));
  // The refused request began while the scale was already 0. Had it replaced the saved value with
  // the one it found, the game would stay frozen after the first ad.
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 0.3f) << "back to the scale before the first ad";
}

TEST(AdsBase, TheMusicIsResumedOnlyWhenTheAdapterPausedIt) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  auto& musicGo = s.h.scene().create("MusicManager");
  auto& src = musicGo.addComponent<eng::AudioSource>();
  musicGo.addComponentWith<MusicManager>([&](MusicManager& m) {
    m.audioSourceReal = &src;
    m.playAudioOnStart = false;  // the test plays its own tone
  });
  src.clip = eng::AudioClip::fromSamples("tone", std::vector<float>(44100 * 2 * 30, 0.1f));
  // Looping keeps the source from reaching its end during the test, so when it is not playing the
  // cause is a pause.
  src.loop = true;
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load() && UniAdHelper::InterIsReady.load(); }));
  src.play();
  s.h.frames(1);
  ASSERT_TRUE(src.isPlaying());
  Answers a;
  UniAdHelper::ShowRewardedDoNotWait(a.callback(), "Reborn", "level_1");
  s.run(0.1f);
  EXPECT_FALSE(src.isPlaying()) << "paused under the ad";
  ASSERT_TRUE(s.runUntil([&] { return a.size() > 0; }));
  EXPECT_TRUE(src.isPlaying()) << "resumed by the adapter that paused it";
  EXPECT_FALSE(AdPause::Paused());

  src.pause();  // the game paused its music itself
  // The source is already paused as this ad starts, so the adapter has nothing of its own to undo.
  // Resuming without that distinction would start music the game had turned off.
  UniAdHelper::ShowInterstitialDoNotWait(a.callback(), "gameOver", "gameOver");
  ASSERT_TRUE(s.runUntil([&] { return !s.sim->showing(); }));
  s.run(0.1f);
  EXPECT_FALSE(src.isPlaying()) << "left as the game had it";
}

// ---- the placement adapter ----

TEST(UniAdapter, WatchedVideoReportsSuccessReloadsAndAnswersOnTheNextFrame) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "GetMoreCoins", "coin_iap");
  int loads = s.sim->count("load placement rewardedVideo");
  // The condition is checked between frames, so the loop stops right after the frame that reported
  // Success. One frame more and the answer would already be there, and the check for zero below
  // would fail.
  ASSERT_TRUE(s.runUntil([&] { return s.countStatus(AdType::VideoReward, AdEvent::Success) == 1; }));
  // The game is running again one frame before the callback is called, so the callback does not
  // have to lift the pause.
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
  EXPECT_EQ(s.sim->count("load placement rewardedVideo"), loads + 1);
  EXPECT_EQ(a.size(), 0u) << "the answer waits for the next frame";
  s.h.frames(1);
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success});
  EXPECT_TRUE(s.log.contains("Reward the user for watching the ad to completion."));
}

TEST(UniAdapter, SkippedVideoGivesNoRewardAndNoAnswer) {
  // The third entry is the outcome of the show, after one load of each kind.
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .script = {"fill", "fill", "skip"}});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "GetMoreCoins", "coin_iap");
  ASSERT_TRUE(s.runUntil([&] { return s.log.contains("Do not reward the user for skipping the ad."); }));
  // The wait gives an answer put off to a later frame time to arrive before the recorder is
  // checked for zero.
  s.run(0.5f);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Success), 0);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}

TEST(UniAdapter, OneSdkErrorFailsBothKindsAndRetriesBoth) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady && UniAdHelper::InterIsReady; }));
  // The error names no placement, so the adapter cannot tell which kind it belongs to and treats
  // both as failed, even though both were loaded.
  s.sim->reportError("Network error");
  s.run(0.1f);
  EXPECT_FALSE(UniAdHelper::RewardIsReady);
  EXPECT_FALSE(UniAdHelper::InterIsReady);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Fail), 1);
  EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::Fail), 1);
  EXPECT_EQ(s.log.count("[UNITY] RewardOnLoadFailed Network error"), 1);
  EXPECT_EQ(s.log.count("[UNITY] InterOnLoadFailed Network error re-trying in 3 seconds 0/3"), 1);
}

TEST(UniAdapter, InterstitialThatFailsToShowIsAnsweredFailAndRetried) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .script = {"fill", "fill", "fail:Broken"}, .latency = 0.1f});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::InterIsReady.load(); }));
  Answers a;
  AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
  // This covers the wait for the ad and its failure, but ends before the 3 s retry, so the load
  // count below is taken before the reload is asked.
  s.run(1.2f);
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Fail});
  EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::Fail), 1);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
  int loads = s.sim->count("load placement video");
  // 1.2 s and 3.1 s together pass the 3 s retry. A show that fails is thus followed by a reload on
  // the same delay as a failed load, and just once.
  s.run(3.1f);
  EXPECT_EQ(s.sim->count("load placement video"), loads + 1);
}

TEST(UniAdapter, FallBackFindingThePlacementNoLongerReadyAnswersNotAvailable) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  // The count is static and set by hand, so that finding 0 afterwards can come only from the
  // not-ready path resetting it.
  UniAdHelper::RewardCountTry = 2;
  Answers a;
  UniAdHelper::ShowRewardedDoNotWait(a.callback(), "Reborn", "level_1");  // not loaded yet
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::NotAvailable}) << "on the main thread, at once";
  EXPECT_EQ(UniAdHelper::RewardCountTry, 0);
  EXPECT_TRUE(s.log.contains("[UNITY] ShowRewarded -> Not Ready"));
}

TEST(UniAdapter, AReadyCallbackForAnUnknownPlacementIsIgnored) {
  // A latency of 100 s keeps the network's own ready callbacks out of the test, so a ready line in
  // the log could come only from the two calls made by hand below.
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .latency = 100});
  s.start();
  s.uni->rewardedAd->OnUnityAdsReady("someOther");
  s.uni->interstitial->OnUnityAdsReady("someOther");
  EXPECT_EQ(s.log.count("RewardOnReady"), 0);
  EXPECT_EQ(s.log.count("InterOnReady"), 0);
}

// A placement network's failed load reaches both kinds as an error. While one kind's ad is on
// screen, its request keeps the pause and its answer until the show ends.
class AdOnScreen : public ::testing::TestWithParam<bool> {};

// The parameter chooses whether the network reports from a worker thread. The rules are the same
// for both: an error fails the loads of both kinds, but the request whose ad is on screen belongs
// to its show.
TEST_P(AdOnScreen, AnErrorAboutALoadNeitherAnswersNorResumesTheShownRequest) {
  for (AdKind shown : {AdKind::Rewarded, AdKind::Interstitial}) {
    SCOPED_TRACE(shown == AdKind::Rewarded ? "rewarded on screen" : "interstitial on screen");
    // The show lasts 2 s. The error comes about 0.5 s in and the checks follow at about 1 s, so
    // the ad is still up for them and its end is left to give the answer.
    AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .duration = 2, .worker = GetParam()});
    s.start();
    ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady && UniAdHelper::InterIsReady; }));
    Answers a;
    if (shown == AdKind::Rewarded) AdsManager::ShowVideoReward(a.callback(), "GetMoreCoins", "coin_iap");
    else AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
    ASSERT_TRUE(s.runUntil([&] { return s.sim->showing(); }));
    s.run(0.5f);
    s.sim->reportError("No fill");
    s.run(0.5f);
    ASSERT_TRUE(s.sim->showing());
    EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Fail), 1);
    EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::Fail), 1);
    EXPECT_FALSE(UniAdHelper::RewardIsReady);
    EXPECT_FALSE(UniAdHelper::InterIsReady);
    EXPECT_EQ(s.log.count("[UNITY] RewardOnLoadFailed No fill"), 1) << "both kinds retry";
    EXPECT_EQ(s.log.count("[UNITY] InterOnLoadFailed No fill re-trying in 3 seconds 0/3"), 1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 0) << "the game stays paused under the ad";
    EXPECT_EQ(a.size(), 0u) << "the shown request is not answered Fail";
    ASSERT_TRUE(s.runUntil([&] { return !s.sim->showing() && a.size() > 0; }, 5));
    s.run(0.1f);
    // The ready flags went down and Fail was reported for this kind as well, yet the caller hears
    // of the show alone. A Fail beforehand would either give a second answer or lose the reward.
    EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success}) << "the show's own end answers it";
    EXPECT_EQ(a.list[0].thread, std::this_thread::get_id());
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
  }
}

// The generator turns the parameter into the end of the test's name, so a failure in a report
// shows the thread setting at once.
INSTANTIATE_TEST_SUITE_P(Threads, AdOnScreen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Worker" : "Main"; });

// ---- the inactive adapters ----

struct InactiveCase {
  AdMobile network;
  const char* tag;
};

class InactiveAdapters : public ::testing::TestWithParam<InactiveCase> {};

TEST_P(InactiveAdapters, AnswerFailAfterTheirWholeWaitInGameTime) {
  AdsScene s({.network = GetParam().network, .autoSwitch = false});
  s.start();
  EXPECT_EQ(GetParam().network == AdMobile::IRONSOURCE ? IronHelper::Tag() : MaxHelper::Tag(), GetParam().tag);
  // Offer serves as a marker. Both requests below run to their answers, and finding Offer still in
  // place at the end proves that the adapters set no status.
  AdsManager::SetStatus(AdType::Banner, AdEvent::Offer, "x", "y");
  for (auto [rewarded, wait] : {std::pair{true, 3.0}, std::pair{false, 1.0}}) {
    Answers a;
    double asked = eng::Time::time;
    if (rewarded) AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_1");
    else AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
    // The scale is held at 0 for 10 s, longer than either wait. A wait counted in unscaled time
    // would have ended and answered by then.
    eng::Time::timeScale = 0;
    s.run(10);
    EXPECT_EQ(a.size(), 0u) << "never while the game stands still";
    eng::Time::timeScale = 1;
    ASSERT_TRUE(s.runUntil([&] { return a.size() > 0; }));
    EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Fail});
    // Time::time stands still while the scale is 0, so the 10 frozen seconds do not count. Only
    // the 3 s for a rewarded ad or the 1 s for an interstitial lie between the request and the
    // answer.
    EXPECT_NEAR(a.list[0].time - asked, wait, 1.5 / 60);
  }
  EXPECT_EQ(AdsManager::CurrentEvent(), AdEvent::Offer) << "no status of their own";
}

INSTANTIATE_TEST_SUITE_P(Networks, InactiveAdapters,
                         ::testing::Values(InactiveCase{AdMobile::IRONSOURCE, "[IRON] "}, InactiveCase{AdMobile::MAX, "[MAX] "}));

// ---- answers at most once and not always ----

TEST(AdAnswers, ARewardCannotBeTurnedIntoFailByAFailureBeforeTheNextFrame) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  auto tok = AdsManager::OnStateChanged().add([&](AdType t, AdEvent e, std::string, std::string) {
    // The error is injected from inside the Success status, which falls between earning the reward
    // and the frame that delivers it. This is the narrow gap in which a failure could overwrite a
    // pending answer.
    if (t == AdType::VideoReward && e == AdEvent::Success) s.sim->reportError("Network error");
  });
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "GetMoreCoins", "coin_iap");
  s.run(5);
  AdsManager::OnStateChanged().remove(tok);
  EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Fail), 1) << "the failure is still reported";
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Success});
}

TEST(AdAnswers, ANewerRequestDoesNotReceiveTheOldVideosReward) {
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady.load(); }));
  Answers first, second;
  auto tok = AdsManager::OnStateChanged().add([&](AdType t, AdEvent e, std::string, std::string) {
    // The new request is made while the first one's reward is earned but not yet delivered. The
    // reward has to stay tied to the request it was earned for, so replacing the current request
    // must not redirect it.
    if (t == AdType::VideoReward && e == AdEvent::Success) s.uni->RewardShow(second.callback(), "Second", "2");
  });
  AdsManager::ShowVideoReward(first.callback(), "GetMoreCoins", "coin_iap");
  s.run(5);
  AdsManager::OnStateChanged().remove(tok);
  EXPECT_EQ(first.events(), std::vector<AdEvent>{AdEvent::Success});
  EXPECT_EQ(second.size(), 0u);
  // The second request paused the game but never got a video whose end would lift the pause, so
  // the test lifts it itself.
  s.uni->PauseOnShowAd(AdKind::Rewarded, false);
}

TEST(AdAnswers, ClosedOrSkippedAdsAreDroppedSoALaterFailureCannotAnswerThem) {
  // Ad-network rewarded closed before its reward, then its reloads fail.
  {
    // After the two loads and the closed show, both "fail" entries go to the two loads that a
    // rewarded close makes. These failures come after the request has ended.
    AdsScene s({.autoSwitch = false, .script = {"fill", "fill", "close", "fail:No fill", "fail:No fill"}});
    s.start();
    ASSERT_TRUE(s.runUntil([] { return AdmobHelper::RewardIsReady.load(); }));
    Answers a;
    AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_1");
    s.run(8);
    // At least one failure must have happened, or the check for no answer would prove nothing. The
    // exact number depends on the reloads and is left open.
    EXPECT_GE(s.countStatus(AdType::VideoReward, AdEvent::Fail), 1);
    EXPECT_EQ(s.countStatus(AdType::VideoReward, AdEvent::Close), 0) << "a rewarded close reports nothing";
    EXPECT_EQ(a.size(), 0u);
  }
  // Placement interstitial skipped, then its reload fails.
  {
    // A skipped placement interstitial does report Close, unlike the rewarded close above, but it
    // gives no answer either. The last entry then fails the reload.
    AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .script = {"fill", "fill", "skip", "fail:No fill"}});
    s.start();
    ASSERT_TRUE(s.runUntil([] { return UniAdHelper::InterIsReady.load(); }));
    Answers a;
    AdsManager::ShowInterstitial(a.callback(), "gameOver", "gameOver");
    s.run(8);
    EXPECT_EQ(s.countStatus(AdType::Interstitial, AdEvent::Close), 1);
    EXPECT_GE(s.countStatus(AdType::Interstitial, AdEvent::Fail), 1);
    EXPECT_EQ(a.size(), 0u);
  }
}

// ---- callbacks from a worker thread ----

TEST(AdWorkerThread, AnswersReachTheMainThreadOnceWhateverThreadTheNetworkReportsOn) {
  // autoSwitch stays on so that the placement network is initialised as well; loaded() waits for
  // the flags of both networks.
  AdsScene s({.worker = true});
  s.start();
  const auto main = std::this_thread::get_id();
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(s.loaded()) << round;
    Answers rewarded, inter;
    AdsManager::ShowVideoReward(rewarded.callback(), "Reborn", "level_1");
    // An answer alone is not enough to go on: a second ad is refused while one is on screen, so
    // the interstitial has to wait until the video is gone.
    ASSERT_TRUE(s.runUntil([&] { return rewarded.size() > 0 && !s.sim->showing(); }));
    AdsManager::ShowInterstitial(inter.callback(), "gameOver", "gameOver");
    ASSERT_TRUE(s.runUntil([&] { return inter.size() > 0 && !s.sim->showing(); }));
    // The worker's report of the close and the resume on the main thread need not fall in the same
    // frame, so the scale is waited for before the next round starts.
    ASSERT_TRUE(s.runUntil([] { return eng::Time::timeScale == 1; }));
    s.run(0.5f);
    ASSERT_EQ(rewarded.events(), std::vector<AdEvent>{AdEvent::Success});
    ASSERT_EQ(inter.events(), std::vector<AdEvent>{AdEvent::Success});
    EXPECT_EQ(rewarded.list[0].thread, main);
    EXPECT_EQ(inter.list[0].thread, main);
    EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
  }
}

TEST(AdWorkerThread, FailuresOnTheWorkerAreAnsweredOnTheMainThreadAndRetried) {
  // The script runs: two loads that fill, a show that fails with Broken, and a reload that fails
  // with No fill. The caller's request meets just the first of these failures.
  AdsScene s({.network = AdMobile::UNITY, .autoSwitch = false, .script = {"fill", "fill", "fail:Broken", "fail:No fill"},
              .latency = 0.1f, .worker = true});
  s.start();
  ASSERT_TRUE(s.runUntil([] { return UniAdHelper::RewardIsReady && UniAdHelper::InterIsReady; }));
  Answers a;
  AdsManager::ShowVideoReward(a.callback(), "Reborn", "level_1");
  ASSERT_TRUE(s.runUntil([&] { return a.size() > 0; }));
  // The failed show and then its reload 3 s later, which fails too.
  EXPECT_TRUE(s.runUntil([&] { return s.log.count("RewardOnLoadFailed") >= 2; }, 6));
  // Two failures have been logged but one Fail is delivered. The first ended the request, so the
  // second has nobody left to answer.
  EXPECT_EQ(a.events(), std::vector<AdEvent>{AdEvent::Fail});
  EXPECT_EQ(a.list[0].thread, std::this_thread::get_id());
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}

TEST(AdWorkerThread, ManyRequestsWhileTheWorkerReportsAreEachAnsweredAtMostOnceOnTheMainThread) {
  AdsScene s({.fillRate = 0.7f, .latency = 0.05f, .duration = 0.1f, .worker = true, .mixedShows = true});
  s.start();
  const auto main = std::this_thread::get_id();
  // The callbacks hold a pointer to their Answers, so each recorder must keep its address while
  // the vector grows. Answers also holds a mutex and cannot be moved, which is why it lives on the
  // heap.
  std::vector<std::unique_ptr<Answers>> all;
  for (int i = 0; i < 40; ++i) {
    all.push_back(std::make_unique<Answers>());
    if (i % 2) AdsManager::ShowVideoReward(all.back()->callback(), "Reborn", "level_" + std::to_string(i));
    else AdsManager::ShowInterstitial(all.back()->callback(), "gameOver", "gameOver");
    // Requests follow 0.3 s apart whether or not the one before has ended. Some can therefore be
    // replaced, refused or closed early, and a request without an answer is allowed.
    s.run(0.3f);
  }
  // The result is not checked here: the wait only lets the last ad finish, and if the game never
  // resumed, the time scale check at the end fails.
  s.runUntil([&] { return !s.sim->showing() && eng::Time::timeScale == 1; });
  s.run(1);
  int answered = 0;
  for (auto& a : all) {
    ASSERT_LE(a->size(), 1u);
    for (auto& one : a->list) EXPECT_EQ(one.thread, main);
    answered += static_cast<int>(a->size());
  }
  // A lower bound is needed because "at most once" would also hold if nothing were answered. It is
  // loose, 10 of 40, since the fills and outcomes are drawn by chance and the worker's timing
  // varies.
  EXPECT_GT(answered, 10);
  EXPECT_FLOAT_EQ(eng::Time::timeScale, 1);
}
