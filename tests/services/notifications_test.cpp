// Local notifications over the desktop's notifier: the claim-time rules of a record, the delays of
// the hourly gift, the evening notification and the reminders, what pause and quit schedule, and
// the records read back at the next start on the game's clock.
#include <gtest/gtest.h>

#include "app/hooks_wiring.hpp"
#include "data/data_manager.hpp"
#include <nlohmann/json.hpp>
#include <set>

#include "engine/platform/clock.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/game_state_manager.hpp"
#include "services/local_notifier.hpp"
#include "services/notifi_helper.hpp"
#include "tests/support/harness.hpp"

using namespace eng;
using namespace std::chrono;

namespace {

// The title is built from the enum's name so that a test can tell from a shown notification which
// record it came from, as "HappyTimeEvening title" does further down.
NotiData record(NotifiId id, int hour, int minute) {
  NotiData n;
  n.id = id;
  n.hour = hour;
  n.minute = minute;
  n.title = std::string(enumName(id)) + " title";
  return n;
}

// One run of the game at a given wall time, with a notifier, the helper and a game configuration.
struct NotiRun {
  // The harness comes first because members are destroyed in reverse order: the destructor's body
  // and the other members are done before the scene goes. The two pointers below belong to that
  // scene and must not be used once the engine has quit.
  test::Harness h;
  NotifiHelper* helper = nullptr;
  LocalNotifier* notifier = nullptr;
  // Kept apart from the helper's list and reached only through the HourlyGift hook, so a full
  // schedule has five entries: the four listed records and this one.
  NotiData hourly;

  static EngineOptions at(const std::filesystem::path& dir, const std::string& clock) {
    EngineOptions o;
    o.dataDir = dir;
    o.clock = clock;
    return o;
  }
  NotiRun(const std::filesystem::path& dir, const std::string& clock, bool debug = false) : h(at(dir, clock)) {
    // Statics outlive a test. One test below ends with isBusy still true, so a run that did not
    // clear it here would find its pauses scheduling nothing.
    NotifiHelper::ResetStatics();
    GameStateManager::isBusy = false;
    DataManager::gameData = std::make_shared<GameData>();
    notifier = &h.scene().create("LocalNotifier").addComponent<LocalNotifier>();
    helper = &h.scene().create("NotifiHelper").addComponentWith<NotifiHelper>([&](NotifiHelper& n) {
      n.isDebugMode = debug;
      n.notiList = {record(NotifiId::HappyTimeEvening, 20, 30), record(NotifiId::RemiderOne, 0, 30),
                    record(NotifiId::RemiderTwo, 0, 30), record(NotifiId::RemiderThree, 0, 30)};
    });
    hourly.id = NotifiId::Timer;
    hourly.hour = 1;
    hourly.minute = 0;
    // The hook hands out the address of a member through the captured this, so a NotiRun must
    // neither be copied nor moved while the hook can be called.
    NotifiHelper::HourlyGift = [this] { return &hourly; };
    // This frame also moves the game's clock on a little, so tests that expect an exact delay set
    // the clock again with clockAt after building the run.
    h.frames(1);
  }
  ~NotiRun() {
    NotifiHelper::ResetStatics();
    DataManager::gameData.reset();
  }
  // Gives a pointer into the notifier's own list, good only until that list changes, or null when
  // nothing with this id is scheduled.
  const LocalNotifier::Entry* scheduled(NotifiId id) const {
    for (const auto& e : notifier->scheduled())
      if (e.id == static_cast<int>(id)) return &e;
    return nullptr;
  }
  // Division cuts to whole seconds, so 300500 ms reads as 300. A missing entry gives -1, which
  // keeps it apart from 0, the delay of a notification that is posted at once.
  long long delaySeconds(NotifiId id) const {
    auto* e = scheduled(id);
    return e ? e->delayMs / 1000 : -1;
  }
  // A pause and the return from it, each taking effect in its own frame.
  void pause() {
    // The scheduling happens on the way into the pause, and coming back does not clear it: callers
    // read the schedule after both steps.
    h.engine().sendPause(true);
    h.frames(1);
    h.engine().sendPause(false);
    h.frames(1);
  }
  // Holds the clock exactly at `iso` for what is scheduled next.
  static void clockAt(const char* iso) { WallClock::set(*WallClock::parseIso(iso)); }
};

}  // namespace

// A claim time less than a day old is kept as stored. A missing or empty entry becomes now plus
// five minutes, and one that is too old or unreadable becomes now plus the record's hour and
// minute: at 12:00 with 2:15 that is 14:15.
TEST(NotiData, TheHourlyGiftsClaimTimeComesFromThePreferences) {
  test::TempDir dir;
  test::Harness h(NotiRun::at(dir.path, "2030-03-10T12:00:00"));
  // Read once, with no frame run afterwards, so the clock stands still and the expected times can
  // be compared for equality.
  DateTime now = WallClock::now();
  struct Case {
    const char* stored;  // nullptr: no entry
    DateTime expected;
    bool rewritten;
  } cases[] = {
      {nullptr, now + minutes(5), true},
      {"", now + minutes(5), true},
      {"03/09/2030 13:00:00", now - hours(23), false},
      {"03/09/2030 11:00:00", now + hours(2) + minutes(15), true},  // 25 h old: now + hour:minute
      {"not a date", now + hours(2) + minutes(15), true},
  };
  for (const auto& c : cases) {
    // Some cases write a new time back under the same key; without this the next case would start
    // from it instead of from its own entry.
    Prefs::deleteAll();
    if (c.stored) Prefs::setString("Timer", c.stored);
    NotiData gift;
    gift.hour = 2;
    gift.minute = 15;
    EXPECT_EQ(gift.TimeClamp(), c.expected) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(gift.time, DateTimeConverter::ToText(c.expected));
    // Only the chosen branch is evaluated, so a case whose stored text is nullptr must have
    // rewritten set, or a string would be built from a null pointer.
    EXPECT_EQ(Prefs::getString("Timer"), c.rewritten ? DateTimeConverter::ToText(c.expected) : std::string(c.stored));
  }
}

// The window includes its start and excludes its end: claimable at the very moment and 23:59:59
// later, no longer at 24 hours, and not yet one second before.
TEST(NotiData, ClaimableFromTheClaimTimeForOneDay) {
  test::TempDir dir;
  test::Harness h(NotiRun::at(dir.path, "2030-03-10T12:00:00"));
  DateTime now = WallClock::now();
  struct Case {
    DateTime claim;
    bool can;
  } cases[] = {{now, true}, {now - hours(24), false}, {now - hours(24) + seconds(1), true}, {now + seconds(1), false}};
  for (const auto& c : cases) {
    NotiData gift(NotifiId::Cloud, RewardType::Coin, 100, c.claim);
    EXPECT_EQ(gift.IsCanClamp(), c.can) << DateTimeConverter::ToText(c.claim);
  }
  NotiData unset;
  unset.id = NotifiId::RemiderOne;
  EXPECT_EQ(unset.TimeClamp(), DateTimeConverter::DefaultDate()) << "an unset claim time reads as the default date";
  EXPECT_FALSE(unset.IsCanClamp());
  // Empty title and message texts are replaced by the built-in ones when the record is made.
  NotiData made(NotifiId::Cloud, RewardType::Coin, 100, now, "", "");
  EXPECT_EQ(made.title, "Hourly Gift");
  EXPECT_EQ(made.message, "Check it now!");
}

TEST(NotiData, JsonCarriesTheClaimTimeOnlyAsItsText) {
  test::TempDir dir;
  test::Harness h(NotiRun::at(dir.path, "2030-03-10T12:00:00"));
  NotiData gift(NotifiId::HappyTimeEvening, RewardType::Diamond, 7, WallClock::now());
  // Differs from the time given to the constructor, 12:00, so the checks below show that the text
  // is what travels in the JSON.
  gift.time = "03/10/2030 20:30:00";
  // The whole string is compared, so the order of the fields and the enums written as numbers are
  // part of what is fixed here.
  EXPECT_EQ(gift.ToJson(), R"({"name":"","id":1,"title":"Hourly Gift","message":"Check it now!","hour":0,)"
                           R"("minute":30,"time":"03/10/2030 20:30:00","rewardType":1,"rewardValue":7})");
  LogCapture logs;
  auto back = NotifiHelper::FromString(gift.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->TimeClamp(), DateTimeConverter::Make(2030, 3, 10, 20, 30));
  // The claim time is also in the preferences by now, under the enum's name for the record's id.
  EXPECT_EQ(Prefs::getString("HappyTimeEvening"), "03/10/2030 20:30:00");

  auto badTime = NotifiHelper::FromString(R"({"id":2,"time":"soon","rewardValue":9})");
  ASSERT_TRUE(badTime) << "a record with an unreadable time is still listed";
  EXPECT_FALSE(badTime->HasTimeClamp());
  EXPECT_EQ(badTime->rewardValue, 9);
  EXPECT_TRUE(logs.contains("[NotifiHelper] FromString: "));
  // These give no record at all: empty text, cut JSON, an array, an id outside the enum and an id
  // of the wrong type. A bad time alone, as above, costs only the time.
  for (const char* bad : {"", "{", "[1]", R"({"id":99})", R"({"id":"x"})"})
    EXPECT_FALSE(NotifiHelper::FromString(bad)) << bad;
}

// A time of day already past rolls to tomorrow: at 19:00 the 20:30 evening is 90 minutes off, at
// 21:00 it is 23.5 hours off. The reminders count from tomorrow's 00:30, a day apart, so the third
// comes two days after the first.
TEST(Notifications, DelaysOfTheEveningAndTheRemindersAndTheirLogLine) {
  struct Case {
    const char* clock;
    long long eveningSeconds;
    long long firstReminderSeconds;
  } cases[] = {
      {"2030-03-10T19:00:00", 90 * 60, (5 * 3600 + 30 * 60)},   // today 20:30, tomorrow 00:30
      {"2030-03-10T21:00:00", 23 * 3600 + 30 * 60, 3 * 3600 + 30 * 60},  // tomorrow 20:30
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    NotiRun r(dir.path, c.clock);
    NotiRun::clockAt(c.clock);
    LogCapture logs;
    NotifiHelper::SetHappyTime();
    NotifiHelper::SetReminder();
    EXPECT_EQ(r.scheduled(NotifiId::HappyTimeEvening)->delayMs, c.eveningSeconds * 1000) << c.clock;
    EXPECT_EQ(r.delaySeconds(NotifiId::RemiderOne), c.firstReminderSeconds) << c.clock;
    EXPECT_EQ(r.delaySeconds(NotifiId::RemiderThree), c.firstReminderSeconds + 2 * 86400) << c.clock;
    EXPECT_EQ(r.scheduled(NotifiId::RemiderTwo)->importance, static_cast<int>(NotiImportance::HIGH));
    EXPECT_EQ(r.scheduled(NotifiId::HappyTimeEvening)->importance, static_cast<int>(NotiImportance::DEFAULT));
    if (c.eveningSeconds == 90 * 60) {
      EXPECT_TRUE(logs.contains("[NotifiHelper] Set HappyTimeEvening in 90.0 minutes IsDebugMode: False"));
    }
  }
}

TEST(Notifications, DebugModeUsesShortDelays) {
  test::TempDir dir;
  NotiRun r(dir.path, "2030-03-10T19:00:00", true);
  NotiRun::clockAt("2030-03-10T19:00:00");
  // By the clock, 20:30 is at least 90 minutes after 19:00; in debug mode the expected delay is 75
  // seconds all the same.
  NotifiHelper::Get(NotifiId::RemiderOne)->hour = 20;
  NotifiHelper::SetHappyTime();
  NotifiHelper::SetReminder();
  EXPECT_EQ(r.delaySeconds(NotifiId::HappyTimeEvening), 70);
  EXPECT_EQ(r.delaySeconds(NotifiId::RemiderOne), 75);
}

TEST(Notifications, PauseSchedulesUnlessBusyQuitAlwaysAndSwitchesHoldBackTheirOwn) {
  test::TempDir dir;
  NotiRun r(dir.path, "2030-03-10T19:00:00");
  GameStateManager::isBusy = true;
  r.pause();
  EXPECT_TRUE(r.notifier->scheduled().empty()) << "busy: nothing scheduled";
  GameStateManager::isBusy = false;
  r.pause();
  EXPECT_EQ(r.notifier->scheduled().size(), 5u);
  EXPECT_EQ(r.delaySeconds(NotifiId::Timer), 5 * 60) << "the first hourly gift: now + 5 minutes";

  DataManager::GameConfig()->notiLocalHourly = 0;
  DataManager::GameConfig()->notiLocalHappyTime = 0;
  // The earlier pause left these two scheduled. They are taken out by hand so that they could be
  // in the file only if the quit scheduled them again despite their switches.
  r.notifier->CancelNotification(static_cast<int>(NotifiId::Timer));
  r.notifier->CancelNotification(static_cast<int>(NotifiId::HappyTimeEvening));
  GameStateManager::isBusy = true;
  r.h.engine().quit();
  // The quit destroyed the notifier: what it kept is in its file.
  auto kept = nlohmann::json::parse(*readTextFile(dir.path / "notifications.json"));
  std::set<int> ids;
  for (const auto& e : kept["scheduled"]) ids.insert(e["id"].get<int>());
  EXPECT_EQ(ids, (std::set<int>{2, 3, 4})) << "quitting schedules even while busy; reminders have no switch";
}

TEST(Notifications, APassedClaimTimePostsAtOnce) {
  test::TempDir dir;
  NotiRun r(dir.path, "2030-03-10T19:00:00");
  // Two hours old is inside the one-day window, so the claim time is kept, and the delay comes out
  // as 0 rather than minus two hours.
  r.hourly.SetTimeClamp(WallClock::now() - hours(2));
  NotiRun::clockAt("2030-03-10T19:00:00");
  LogCapture logs;
  r.pause();
  EXPECT_EQ(r.delaySeconds(NotifiId::Timer), 0);
  EXPECT_TRUE(logs.contains("[NotifiHelper] Set Timer in 0.0 minutes"));
}

TEST(Notifications, QuitSchedulesAndTheNextStartReadsTheRecordsBackOnce) {
  test::TempDir dir;
  {
    // The block ends the first run before the second is built on the same folder; only the files
    // carry over. The quit at 19:00 sets the first gift for 19:05, which has passed at 19:10.
    NotiRun r(dir.path, "2030-03-10T19:00:00");
    r.h.engine().quit();
  }
  NotiRun next(dir.path, "2030-03-10T19:10:00");
  EXPECT_EQ(next.notifier->shown().size(), 1u) << "the hourly gift fell due while the game was closed";
  std::vector<std::shared_ptr<NotiData>> read;
  bool called = false;
  NotifiHelper::CheckNotifiData(
      [&](std::vector<std::shared_ptr<NotiData>> list) {
        called = true;
        read = std::move(list);
      },
      true, true, true);
  // No frame has run since the call, so the callback is answered inside it.
  ASSERT_TRUE(called);
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0]->id, NotifiId::Timer);
  // The gift's 19:05 has passed and the evening's 20:30 has not, although both records are read
  // back.
  EXPECT_TRUE(read[0]->IsCanClamp());
  EXPECT_EQ(read[1]->id, NotifiId::HappyTimeEvening);
  EXPECT_FALSE(read[1]->IsCanClamp());
  EXPECT_TRUE(next.notifier->scheduled().empty()) << "reading back cancels what was scheduled";
  EXPECT_TRUE(next.notifier->shown().empty()) << "and clears what was shown";
  NotifiHelper::CheckNotifiData([&](std::vector<std::shared_ptr<NotiData>> list) { read = std::move(list); }, true,
                                true, true);
  // The list still held five records from the first call, so finding it empty also shows that the
  // second callback ran.
  EXPECT_TRUE(read.empty()) << "each record is acted on once";
}

TEST(Notifications, DueNotificationsAreShownOnTheGamesClock) {
  test::TempDir dir;
  NotiRun r(dir.path, "2030-03-10T20:29:00");
  NotifiHelper::SetHappyTime();
  EXPECT_TRUE(r.notifier->shown().empty());
  // The evening is due 60 seconds after the start; 61 carries the clock past it.
  r.h.runFor(61);
  ASSERT_EQ(r.notifier->shown().size(), 1u);
  EXPECT_EQ(r.notifier->shown()[0].title, "HappyTimeEvening title");
}

// A stored due time the clock cannot hold is unreadable: that entry is dropped, the others kept.
TEST(Notifications, StoredDueTimesOutsideTheClocksRangeAreDropped) {
  test::TempDir dir;
  // Written before the run is built, because the notifier takes up its file as it starts. Only the
  // last reminder has a time that can be held, and it lies ahead of the run's clock, so it stays
  // scheduled and is not shown.
  ASSERT_TRUE(writeTextFileAtomic(dir.path / "notifications.json", R"({"scheduled": [
      {"id": 2, "name": "RemiderOne", "due": "9999-12-31T23:59:59"},
      {"id": 3, "name": "RemiderTwo", "due": "1200-01-01T00:00:00"},
      {"id": 4, "name": "RemiderThree", "due": "2030-03-12T00:30:00"}],
    "shown": [{"id": 1, "name": "HappyTimeEvening", "due": "0001-01-01T00:00:00"}]})"));
  NotiRun r(dir.path, "2030-03-10T19:00:00");
  ASSERT_EQ(r.notifier->scheduled().size(), 1u);
  EXPECT_EQ(r.notifier->scheduled()[0].name, "RemiderThree");
  EXPECT_TRUE(r.notifier->shown().empty());
}

TEST(Notifications, NamesAndPicks) {
  test::TempDir dir;
  NotiRun r(dir.path, "2030-03-10T19:00:00");
  r.helper->UpdateNameById();
  EXPECT_EQ(NotifiHelper::Get(NotifiId::HappyTimeEvening)->name, "Happy_Time_Evening");
  EXPECT_EQ(NotifiHelper::Get(NotifiId::LiveIsFull), nullptr);
  // With a single title the pick can have only one result; with no messages, below, the built-in
  // text is used.
  r.helper->titleList = {"only"};
  EXPECT_EQ(NotifiHelper::Title(), "only");
  r.helper->messagesList.clear();
  EXPECT_EQ(NotifiHelper::Message(), "Someone send you a gift with love!");
}
