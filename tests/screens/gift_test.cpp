// The gift popup in the real scene: the hourly gift's count-down and notice dot, claims scaled by
// the weapons not yet played with and tripled by a video, the skip by video, one-off gifts, and
// the claimed amounts held to what the save record can count.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "gameplay/playfield/blender.hpp"
#include "screens/ui_gift.hpp"
#include "engine/platform/prefs.hpp"
#include "services/notifi_helper.hpp"
#include "tests/screens/shell_support.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using namespace std::chrono;
using test::Shell;

namespace {

struct Gift : Shell {
  Gift() {
    EXPECT_TRUE(atMainScreen());
    // No weapon is new unless a test says so: the scale is 1.
    for (auto& w : *DataManager::WeaponDatas()->list) w->count = 1;
    // Zero makes the popup count the new weapons again at its next update. Without it a scale
    // worked out while the scene started would stay in use.
    popup().scaleValue = 0;
  }
  UIGift& popup() { return *UIGift::instance(); }
  // A fresh hourly gift of 30 coins every hour, claimable `ago` before now (negative: still to wait).
  std::shared_ptr<NotiData> hourly(seconds ago) {
    auto g = std::make_shared<NotiData>();
    g->name = "Hourly Gift";
    g->hour = 1;
    g->minute = 0;
    g->rewardValue = 30;
    // The age is subtracted from now, so minutes(10) gives a time ten minutes past and -minutes(4)
    // one four minutes ahead.
    g->SetTimeClamp(DateTimeConverter::Now() - ago);
    UIGift::HourlyGift(g);
    return g;
  }
  void freshWeapons(int n) {
    // The first n weapons are unlocked and unused, the rest are locked, and locked ones do not
    // count as new. Call this before hourly(), which has the popup show its amounts from the
    // scale.
    int left = n;
    for (auto& w : *DataManager::WeaponDatas()->list) {
      w->isUnlocked = left > 0;
      w->count = 0;
      if (left > 0) --left;
    }
    popup().scaleValue = 0;
  }
  std::string text(const Ref<eng::Text>& t) { return t ? t->text : ""; }
  bool shownButton(const Ref<Button>& b) { return b && b->gameObject().activeSelf(); }
  bool toastSays(const std::string& s) {
    return runUntil([&] { return UIToast::instance() && UIToast::instance()->message->text == s; }, 10);
  }
  void answerVideos(AdEvent e) {
    ScreenHooks::ShowVideoReward.fill([e](AdCallback cb, const std::string&, const std::string&) {
      if (cb) cb(e);
    });
  }
  void open(std::shared_ptr<NotiData> record = nullptr) {
    // Without a record the popup opens on the hourly gift. With one it shows that record as a
    // one-off gift.
    UIGift::Show(std::move(record));
    EXPECT_TRUE(runUntil([] { return UIGift::Status() == UIAnimStatus::IsShow; }, 3));
  }
};

}  // namespace

TEST(GiftPopup, AClaimableGiftShowsItsScaledAmounts) {
  Gift g;
  g.freshWeapons(4);
  g.hourly(minutes(10));
  // Four new weapons scale the gift to 30 x 4 = 120, and the video offers three times that, 360.
  EXPECT_EQ(g.text(g.popup().giftDescription), "120");
  EXPECT_EQ(g.text(g.popup().clampXButtonContent), "X3 VALUE +360");
  EXPECT_TRUE(g.shownButton(g.popup().clampXButton));
  EXPECT_FALSE(g.shownButton(g.popup().clampSkipButton));
  EXPECT_EQ(g.text(g.popup().showButtonStatus), "GET NOW!");
  EXPECT_TRUE(g.popup().notice->activeSelf());
  EXPECT_EQ(g.text(g.popup().giftTitle), "HOURLY GIFT");
}

TEST(GiftPopup, APlainClaimPaysOnceAndRestartsTheWait) {
  Gift g;
  g.freshWeapons(4);
  auto gift = g.hourly(minutes(10));
  CoinManager::setTotalCoin(5);
  g.open();
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampButton.get()));
  g.h.runFor(0.3f);
  // The second tap lands 0.3 seconds after the first, while the popup is still busy with the
  // claim. The total below proves it adds nothing: 5 + 120 = 125, not 245.
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampButton.get())) << "a second tap while the first claims";
  g.h.runFor(2);
  EXPECT_EQ(CoinManager::totalCoin(), 125);
  auto left = gift->TimeClamp() - DateTimeConverter::Now();
  // The new wait is a full hour from the claim, and about two seconds of it have run by now, so a
  // range is checked and not an exact time.
  EXPECT_GT(left, minutes(59));
  EXPECT_LE(left, minutes(60));
  EXPECT_NE(gift->title, "Let's play!") << "new texts for its next notification";
  EXPECT_FALSE(gift->IsCanClamp());
  EXPECT_EQ(UIGift::Status(), UIAnimStatus::IsHide);
  EXPECT_EQ(g.text(g.popup().showButtonStatus).size(), 5u) << "the count-down again: mm:ss";
}

TEST(GiftPopup, AVideoTriplesTheClaim) {
  Gift g;
  g.freshWeapons(4);
  g.hourly(minutes(10));
  CoinManager::setTotalCoin(0);
  g.answerVideos(AdEvent::Success);
  g.open();
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampXButton.get()));
  g.h.runFor(2);
  // The 120 coins are paid three times over in one claim, 30 x 4 x 3.
  EXPECT_EQ(CoinManager::totalCoin(), 360);
  EXPECT_TRUE(g.toastSays("Thanks for watching video!"));
}

TEST(GiftPopup, TheScaleCountsNewWeaponsOnceFromOneToFive) {
  struct Case {
    // No new weapon still gives a scale of 1, so the gift never falls to nothing, and seven are
    // held to 5.
    int fresh, scale;
  } cases[] = {{0, 1}, {1, 1}, {4, 4}, {7, 5}};
  Gift g;
  for (const Case& c : cases) {
    g.freshWeapons(c.fresh);
    g.hourly(minutes(1));
    EXPECT_EQ(g.text(g.popup().giftDescription), std::to_string(30 * c.scale)) << c.fresh;
  }
  // Computed once: more new weapons later do not change it.
  g.freshWeapons(2);
  g.hourly(minutes(1));
  g.freshWeapons(0);
  // Set by hand because freshWeapons has just put it back to zero. All weapons are then unlocked
  // and unused, so a new count would give the top scale and 150 coins, while the kept 2 gives 60.
  g.popup().scaleValue = 2;
  for (auto& w : *DataManager::WeaponDatas()->list) w->isUnlocked = true;
  g.hourly(minutes(1));
  EXPECT_EQ(g.text(g.popup().giftDescription), "60");
}

TEST(GiftPopup, WaitingShowsTheCountDownAndTheSkipFromFiveMinutes) {
  Gift g;
  // Four minutes lies below the limit for the skip button and the five minutes further down lie
  // exactly on it, so the limit itself is included.
  g.hourly(-minutes(4));
  EXPECT_EQ(g.text(g.popup().giftDescription), "Get in 04:00");
  EXPECT_EQ(g.text(g.popup().showButtonStatus), "04:00");
  EXPECT_FALSE(g.shownButton(g.popup().clampSkipButton));
  EXPECT_FALSE(g.shownButton(g.popup().clampXButton));
  EXPECT_FALSE(g.popup().notice->activeSelf());
  g.hourly(-minutes(5));
  EXPECT_TRUE(g.shownButton(g.popup().clampSkipButton));
  EXPECT_EQ(g.text(g.popup().clampSkipButtonContent), "SAVE TIME");
  g.hourly(-hours(2));
  // From an hour up the text gains an hours part, while shorter waits show minutes and seconds
  // alone.
  EXPECT_EQ(g.text(g.popup().showButtonStatus), "02:00:00");
  // The refresh counts down a second at a time.
  g.h.runFor(1.05f);
  // The last digit is left out of the comparison, so the check does not depend on the exact frame
  // in which the refresh ran.
  EXPECT_EQ(g.text(g.popup().showButtonStatus).substr(0, 7), "01:59:5");
}

TEST(GiftPopup, AWaitingRecordCountsDownAfterAClaimableOne) {
  Gift g;
  g.hourly(minutes(1));
  // Long enough for the repeating refresh to meet a claimable gift. The waiting gift set next must
  // start the count-down again even if the refresh stopped there.
  g.h.runFor(1.5f);
  EXPECT_EQ(g.text(g.popup().showButtonStatus), "GET NOW!");
  g.hourly(-minutes(10));
  EXPECT_EQ(g.text(g.popup().showButtonStatus), "10:00");
  g.h.runFor(1.05f);
  EXPECT_EQ(g.text(g.popup().showButtonStatus).substr(0, 4), "09:5") << "the refresh runs again";
}

TEST(GiftPopup, AnEarlyClaimIsRefused) {
  Gift g;
  g.hourly(-minutes(20));
  CoinManager::setTotalCoin(0);
  g.open();
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampButton.get()));
  EXPECT_TRUE(g.toastSays("Oops... Not time to clamp!"));
  EXPECT_EQ(CoinManager::totalCoin(), 0);
  // A refused claim leaves the popup open, so the player can still choose to skip the wait.
  EXPECT_EQ(UIGift::Status(), UIAnimStatus::IsShow);
}

TEST(GiftPopup, SavingTimeByVideoClaimsAtOnce) {
  Gift g;
  auto gift = g.hourly(-minutes(40));
  CoinManager::setTotalCoin(0);
  g.answerVideos(AdEvent::Success);
  g.open();
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampSkipButton.get()));
  g.h.runFor(2);
  EXPECT_EQ(CoinManager::totalCoin(), 30);
  // The forty minutes left are dropped, and the next wait is counted from the claim. Had the old
  // time been kept, less than 40 minutes would remain.
  EXPECT_GT(gift->TimeClamp() - DateTimeConverter::Now(), minutes(59));
  EXPECT_TRUE(g.toastSays("Time is gold, thanks...!"));
}

TEST(GiftPopup, APushGiftPaysOnceAndTheHourlyCountDownResumes) {
  Gift g;
  g.freshWeapons(2);
  auto hourly = g.hourly(-minutes(30));
  CoinManager::setTotalCoin(0);
  // The one-off gift uses the same scale as the hourly one: 50 x 2 = 100, and 300 with the video.
  g.open(std::make_shared<NotiData>(NotifiId::Cloud, RewardType::Coin, 50, DateTimeConverter::Now(), "Thanks", "Hi"));
  EXPECT_EQ(g.text(g.popup().giftDescription), " +100");
  EXPECT_EQ(g.text(g.popup().clampXButtonContent), "X3 VALUE +300");
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampButton.get()));
  g.h.runFor(2);
  EXPECT_EQ(CoinManager::totalCoin(), 100);
  // The record is let go after the claim, so it cannot be paid twice and the popup returns to the
  // hourly gift.
  EXPECT_EQ(g.popup().notiData, nullptr);
  EXPECT_NE(g.text(g.popup().showButtonStatus), "GET NOW!");
  EXPECT_EQ(g.text(g.popup().showButtonStatus).size(), 5u);
  // Of the thirty minutes only about two seconds have passed. A claim booked to the wrong gift
  // would have set this to an hour and changed the button's count-down.
  EXPECT_GT(hourly->TimeClamp() - DateTimeConverter::Now(), minutes(28)) << "the hourly gift was not touched";
}

TEST(GiftPopup, TheGiftButtonOpensTheBackKeyCloses) {
  Gift g;
  g.hourly(-minutes(20));
  Transform* b = g.main().transform().find("GiftButton");
  ASSERT_TRUE(b);
  ASSERT_TRUE(app::SelfPlay::tapButton(b->gameObject().getComponent<Button>()));
  ASSERT_TRUE(g.runUntil([] { return UIGift::Status() == UIAnimStatus::IsShow; }, 3));
  EXPECT_FALSE(b->gameObject().activeSelf()) << "the button hides while its popup shows";
  g.h.engine().pressBack();
  EXPECT_TRUE(g.runUntil([] { return UIGift::Status() == UIAnimStatus::IsHide; }, 3));
  EXPECT_TRUE(g.runUntil([&] { return b->gameObject().activeSelf(); }, 3));
  // The back key is used up by closing the popup and must not also open a dialog.
  EXPECT_TRUE(g.dialog().empty());
}

// ---- choices where the rules leave a gap ----

TEST(GiftPopupMends, TheHourlyGiftOpenedAsAOneOffIsClaimedAsTheHourlyGift) {
  Gift g;
  auto hourly = g.hourly(minutes(10));
  CoinManager::setTotalCoin(0);
  g.open(hourly);
  // The popup recognises its own hourly record and does not keep it as a one-off, so the claim
  // takes the path that restarts the wait.
  EXPECT_EQ(g.popup().notiData, nullptr);
  ASSERT_TRUE(app::SelfPlay::tapButton(g.popup().clampButton.get()));
  g.h.runFor(2);
  EXPECT_EQ(CoinManager::totalCoin(), 30);
  EXPECT_FALSE(hourly->IsCanClamp()) << "its wait restarts, so it cannot pay twice";
}

TEST(GiftPopupMends, AnHourlyGiftADayOldStartsItsWaitAgain) {
  Gift g;
  // One hour past a full day. The gift is not offered as claimable but gets a new wait of an hour
  // from now.
  auto gift = g.hourly(hours(25));
  auto left = gift->TimeClamp() - DateTimeConverter::Now();
  EXPECT_GT(left, minutes(59));
  EXPECT_LE(left, minutes(60));
  EXPECT_NE(g.text(g.popup().showButtonStatus), "--");
  // The new time must also reach the preferences, or the next start would read the old one.
  EXPECT_EQ(eng::Prefs::getString("Timer"), DateTimeConverter::ToText(gift->TimeClamp()));
}

TEST(GiftPopupMends, ClaimsAreCountedIn64BitsAndHeldToTheCoinRecord) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(UIGift::ClaimAmount(30, 4, 3), 360);
  // The product is fifteen times the largest 32-bit value, so it has to be formed in a wider type
  // before it is cut down to the limit.
  EXPECT_EQ(UIGift::ClaimAmount(kMax, 5, 3), kMax);
  EXPECT_EQ(UIGift::ClaimAmount(-30, 1, 1), 0) << "a gift never takes coins";
  // The first argument is the coins already held and the second the claim. Only 10 more fit below
  // the limit, so 10 of the 100 are paid.
  EXPECT_EQ(UIGift::FitCoins(kMax - 10, 100), 10);
  EXPECT_EQ(UIGift::FitCoins(0, 100), 100);
  Gift g;
  g.freshWeapons(5);
  auto gift = g.hourly(minutes(1));
  // Half the limit times the scale of 5 is already too much, so the plain amount on the popup
  // shows the limit itself.
  gift->rewardValue = kMax / 2;
  g.popup().UpdateStatus();
  EXPECT_EQ(g.text(g.popup().giftDescription), std::to_string(kMax));
  // There is room for just seven more coins. The tripled claim fills it and stops at the limit
  // instead of wrapping to a negative total.
  CoinManager::setTotalCoin(kMax - 7);
  g.popup().Clamp(3);
  g.h.runFor(2);
  EXPECT_EQ(CoinManager::totalCoin(), kMax);
}

// Two runs on one data folder an hour apart: the second opens on the hourly gift that the first
// scheduled at quit. Self-play closes it and plays, instead of tapping PLAY under it for ever.
TEST(GiftPopupMends, SelfPlayClosesTheHourlyGiftAndPlays) {
  // Declared before both harnesses so that the folder outlives them, as the second run reads what
  // the first one saved.
  test::TempDir dir;
  auto options = [&](const char* clock) {
    // Both runs share the folder and differ in the clock alone, which starts the second exactly
    // one hour later.
    EngineOptions o = Shell::options();
    o.clock = clock;
    o.dataDir = dir.path;
    return o;
  };
  {
    // This harness ends with the enclosing block. That is the quit at which the gift is scheduled,
    // so it has to happen before the second harness is made.
    test::Harness h(options("2030-01-01T12:00:00"));
    app::resetStatics();
    app::buildScene(h.engine(), {});
    ASSERT_TRUE(h.runUntil([] { return GameUIManager::MainScreen() && GameUIManager::MainScreen()->Status() == UIAnimStatus::IsShow; }, 10));
    h.runFor(2);
  }
  test::Harness h(options("2030-01-01T13:00:00"));
  // Static state from the first run would otherwise carry over within the same process. What
  // should survive is only what was saved in the folder.
  app::resetStatics();
  app::SceneOptions play;
  play.autoplay = true;
  app::buildScene(h.engine(), play);
  bool giftShown = false;
  int plays = 0;
  GameStateManager::OnStateChanged.add([&](GameState c, GameState) { plays += c == GameState::Play; });
  ASSERT_TRUE(h.runUntil([&] {
    // Once true it stays true, because the popup is already closed by the time play begins and the
    // wait ends.
    giftShown = giftShown || UIGift::Status() == UIAnimStatus::IsShow;
    return plays > 0;
  }, 60)) << "no play within a minute";
  EXPECT_TRUE(giftShown) << "the run did not open on the gift";
  EXPECT_GE(h.scene().find("SelfPlay")->getComponent<app::SelfPlay>()->popupsClosed(), 1);
}
