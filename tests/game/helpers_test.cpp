// The logging facade and debug switch, dates, enum names and the single-instance base.
#include <gtest/gtest.h>

#include "data/hooks.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/debug_mode.hpp"
#include "data/util/enum_extend.hpp"
#include "data/util/singleton.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/prefs.hpp"
#include "gameplay/game_state.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Every DebugMode call goes through static state, so the fixture clears it at both ends and a test
// starts from an empty log whatever ran before. The cases read the switch and the objects right
// after construction, without running a frame, so the preference and the wiring both have to be in
// place by the time the component is added.
struct DebugScene {
  test::Harness h;
  DebugMode* debug = nullptr;
  Toggle* debugToggle = nullptr;
  Toggle* panelToggle = nullptr;
  GameObject* panel = nullptr;
  GameObject* member = nullptr;
  eng::Text* text = nullptr;
  int onEvents = 0, offEvents = 0;

  explicit DebugScene(int storedSwitch = -1) {
    DebugMode::ResetStatics();
    // A negative argument writes no preference, which gives the state of a first start. Zero or
    // more is stored as it is, so a test can also plant a value such as 2 that the switch itself
    // does not write.
    if (storedSwitch >= 0) {
      Prefs::setInt("DebugMode", storedSwitch);
      Prefs::save();
    }
    Scene& s = h.scene();
    debugToggle = &s.create("DebugToggle").addComponent<Toggle>();
    panelToggle = &s.create("PanelToggle").addComponent<Toggle>();
    panel = &s.create("LogPanel");
    member = &s.create("DebugOnly");
    text = &s.create("LogText").addComponent<eng::Text>();
    // The references and listeners are filled in inside the callback rather than after the call,
    // because the stored switch is applied while the component is being added. Wired later, the
    // group member and the toggle would miss that first update.
    debug = &s.create("DebugMode").addComponentWith<DebugMode>([&](DebugMode& d) {
      d.debugModeToggle = debugToggle;
      d.showLogPanelToggle = panelToggle;
      d.logPanel = panel;
      d.textLog = text;
      d.debugGroup = {member};
      d.debugModeIsOnEvent.addListener([this] { ++onEvents; });
      d.debugModeIsOffEvent.addListener([this] { ++offEvents; });
    });
  }
  ~DebugScene() { DebugMode::ResetStatics(); }
};

}  // namespace

// The clock is fixed at 15:04:05 so the stamps can be compared as whole strings; the panel prints
// that hour in twelve-hour form, as 03:04:05 PM.
TEST(DebugModeLog, PanelKeepsNewestFirstAndDropsOneEntryPerRecord) {
  DebugScene d;
  WallClock::set(*WallClock::parseIso("2030-01-01T15:04:05"));
  for (int i = 0; i < 20; ++i) DebugMode::Log("same");
  DebugMode::Log("newest");
  // Twenty "same" records and one "newest" make 21, so the oldest is gone and the front holds the
  // last one written. An entry keeps its own line break, which the expected strings include.
  ASSERT_EQ(DebugMode::events().size(), 20u);
  EXPECT_EQ(DebugMode::events().front(), "03:04:05 PM - newest\n");
  EXPECT_EQ(DebugMode::events().back(), "03:04:05 PM - same\n");

  DebugMode::LogError("broken");
  // An error is framed by two separators and so takes three entries: 20 + 3 - 1 = 22. The entries
  // at 0 and 2 are the frame and the one at 1 is the text.
  ASSERT_EQ(DebugMode::events().size(), 22u) << "an error adds three and removes one";
  EXPECT_EQ(DebugMode::events()[0], DebugMode::kSeparator);
  EXPECT_EQ(DebugMode::events()[1], "03:04:05 PM - [ERROR] - broken\n");
  EXPECT_EQ(DebugMode::events()[2], DebugMode::kSeparator);
  EXPECT_EQ(d.text->text, d.debug->logData());
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // joined text begins with the separator.
  EXPECT_EQ(d.debug->logData().rfind(DebugMode::kSeparator, 0), 0u);
  WallClock::useReal();
}

// One error leaves 22 entries, and so do 5000 of them. Dropping a single entry for each error
// would let the list grow by two each time, so this guards the bound over a long run and not just
// at the first overflow.
TEST(DebugModeLog, PanelStaysBoundedUnderAFloodOfRecords) {
  DebugScene d;
  for (int i = 0; i < 5000; ++i) DebugMode::Log("line " + std::to_string(i));
  EXPECT_EQ(DebugMode::events().size(), 20u);
  for (int i = 0; i < 5000; ++i) DebugMode::LogError("broken " + std::to_string(i));
  EXPECT_EQ(DebugMode::events().size(), 22u) << "errors keep the newest whole, never more";
  // Entry 0 is the separator above the newest error, so its text is looked for at 1. The last loop
  // value is 4999.
  EXPECT_NE(DebugMode::events()[1].find("[ERROR] - broken 4999"), std::string::npos);
}

TEST(DebugModeLog, LevelsWithAndWithoutTheComponent) {
  std::runtime_error boom("boom detail");
  {
    // The inner block ends the scene and with it the component, so the second half of the test
    // runs without one. While the component exists, the message is written as Info and the
    // exception's own text follows as a separate Exception line.
    DebugScene d;
    LogCapture logs;
    DebugMode::LogException("failed", boom);
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[0].text, "failed");
    EXPECT_EQ(lines[1].level, LogLevel::Exception);
    EXPECT_EQ(lines[1].text, "boom detail");
  }
  DebugMode::ResetStatics();
  // A fresh capture keeps the lines of the first half out of the count: one from LogException and
  // one from Log make two.
  LogCapture logs;
  DebugMode::LogException("failed", boom);
  DebugMode::Log("plain");
  auto lines = logs.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[0].text, "failed") << "no exception line without the component";
  EXPECT_EQ(lines[1].level, LogLevel::Info);
  // Without the component a record still reaches the engine log, but the panel's list stays empty.
  EXPECT_TRUE(DebugMode::events().empty());
}

TEST(DebugModeLog, MissingMessageIsReportedAndAddsNothing) {
  DebugScene d;
  LogCapture logs;
  // The cast gives the null a character pointer type, so the call goes in as a missing message and
  // not as a bare nullptr.
  DebugMode::Log(static_cast<const char*>(nullptr));
  EXPECT_TRUE(DebugMode::events().empty());
  auto lines = logs.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  // Just the prefix is checked, which leaves the wording after it free to change.
  EXPECT_EQ(lines[0].text.rfind("[UILog] : ", 0), 0u);
}

// Switching the panel off discards the records as well as hiding the object. After it is shown
// again the list holds "after" alone, which proves that the old text is not kept aside and brought
// back.
TEST(DebugModeLog, HidingThePanelEmptiesIt) {
  DebugScene d;
  DebugMode::Log("before");
  d.panelToggle->setIsOn(false);
  EXPECT_FALSE(d.panel->activeSelf());
  EXPECT_TRUE(DebugMode::events().empty());
  EXPECT_EQ(d.text->text, "");
  d.panelToggle->setIsOn(true);
  DebugMode::Log("after");
  EXPECT_EQ(DebugMode::events().size(), 1u);
  EXPECT_NE(d.text->text.find("after"), std::string::npos);
  EXPECT_EQ(d.text->text.find("before"), std::string::npos);
}

TEST(DebugSwitch, RestoredFromPreferencesAndStoredOnEveryChange) {
  // Here stored is the preference before the start, on the state it must lead to, and rewritten
  // what the preference holds afterwards. Only 1 means on: a stored 2 starts with the switch off
  // and is written back as 0.
  struct Case {
    int stored;
    bool on;
    int rewritten;
  };
  for (auto c : {Case{1, true, 1}, Case{0, false, 0}, Case{2, false, 0}}) {
    DebugScene d(c.stored);
    EXPECT_EQ(DebugMode::IsDebugMode(), c.on) << c.stored;
    EXPECT_EQ(Prefs::getInt("DebugMode", -1), c.rewritten) << "an odd stored value is replaced at once";
    EXPECT_EQ(d.member->activeSelf(), c.on);
    // The switch's own object follows the mode too, so a start with debug off hides the control as
    // well as the group.
    EXPECT_EQ(d.debugToggle->gameObject().activeSelf(), c.on);
  }
  DebugScene d(0);
  std::vector<bool> heard;
  DebugMode::OnDebugModeChanged.add([&](bool on) { heard.push_back(on); });
  // This goes from the toggle through its listener to the mode, the static event and the
  // preference. SetDebugMode(false) further down covers the direct call, so both ways in have to
  // update the same state.
  d.debugToggle->setIsOn(true);  // the player flips the visible switch
  EXPECT_TRUE(DebugMode::IsDebugMode());
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_EQ(Prefs::getInt("DebugMode"), 1);
  // The test asks for at least one event because it does not fix how many the start and the change
  // raise between them.
  EXPECT_GE(d.onEvents, 1);
  DebugMode::SetDebugMode(false);
  EXPECT_FALSE(d.member->activeSelf());
  EXPECT_EQ(Prefs::getInt("DebugMode"), 0);
  EXPECT_GE(d.offEvents, 1);
}

TEST(DebugSwitch, MissingLogToggleWarnsAndTheRestWorks) {
  DebugMode::ResetStatics();
  test::Harness h;
  // The capture has to exist before the component is added, since the warning is written during
  // that call and no frame is run here.
  LogCapture logs;
  h.scene().create("DebugMode").addComponent<DebugMode>();
  EXPECT_TRUE(logs.contains("[UILog] showLogPanel is NULL"));
  DebugMode::Log("kept");
  EXPECT_EQ(DebugMode::events().size(), 1u);
  DebugMode::ResetStatics();
}

// The written form is month/day/year with a 24-hour clock. The day 26 cannot pass for a month, and
// the one-digit minute and second show the zero padding.
TEST(Dates, StoredFormReadsBackAndOldFormsAreAccepted) {
  DateTime t = DateTimeConverter::Make(2026, 12, 26, 21, 5, 9);
  std::string text = DateTimeConverter::ToText(t);
  EXPECT_EQ(text, "12/26/2026 21:05:09");
  EXPECT_EQ(DateTimeConverter::ToDateTime(text), t);
  struct Case {
    const char* text;
    DateTime expected;
  };
  // In twelve-hour text 12 AM is hour 0 and 12 PM stays hour 12, while 13 PM is refused. Month 13
  // and 30 February are refused as well instead of rolling over into the next year or month.
  // Whatever cannot be read gives DefaultDate and no exception.
  std::vector<Case> cases = {
      {"1/1/1999 12:00:00 AM", DateTimeConverter::Make(1999, 1, 1)},
      {"7/4/2025 1:30:15 PM", DateTimeConverter::Make(2025, 7, 4, 13, 30, 15)},
      {"12/31/2024 12:59:59 PM", DateTimeConverter::Make(2024, 12, 31, 12, 59, 59)},
      {"2030-01-01T12:00:00", DateTimeConverter::Make(2030, 1, 1, 12)},
      {"abc", DateTimeConverter::DefaultDate()},
      {"", DateTimeConverter::DefaultDate()},
      {"13/1/2020 10:00:00", DateTimeConverter::DefaultDate()},
      {"2/30/2020 10:00:00", DateTimeConverter::DefaultDate()},
      {"1/1/2020 13:00:00 PM", DateTimeConverter::DefaultDate()},
      // Years a time point cannot hold read as unreadable, not as a wrapped-around date.
      {"1/1/0001 12:00:00 AM", DateTimeConverter::DefaultDate()},
      {"12/31/9999 23:59:59", DateTimeConverter::DefaultDate()},
      {"1/1/1678 00:00:00", DateTimeConverter::Make(1678, 1, 1)},
  };
  for (auto& c : cases) EXPECT_EQ(DateTimeConverter::ToDateTime(c.text), c.expected) << c.text;
  EXPECT_EQ(DateTimeConverter::ToDateTime(static_cast<const char*>(nullptr)), DateTimeConverter::DefaultDate());
}

TEST(Dates, CountDownDropsDaysAndFractions) {
  using namespace std::chrono;
  DateTime now = DateTimeConverter::Make(2030, 1, 1, 12);
  struct Case {
    DateTime::duration ahead;
    const char* text;
  };
  // Whole days are dropped before formatting: 26 h 3 min 4 s shows 02:03:04, and 24 h 5 min leaves
  // no hours and shows 05:00. Fractions are cut, not rounded, so 59 min 59.9 s is 59:59. Half a
  // second is still ahead and reads 00:00, whereas zero or a past time gives an empty text.
  std::vector<Case> cases = {
      {minutes(59) + milliseconds(59900), "59:59"},
      {hours(1) + milliseconds(500), "01:00:00"},
      {hours(26) + minutes(3) + seconds(4), "02:03:04"},
      {hours(24) + minutes(5), "05:00"},
      {minutes(4) + seconds(7), "04:07"},
      {milliseconds(500), "00:00"},
      {seconds(0), ""},
      {-seconds(30), ""},
  };
  for (auto& c : cases) EXPECT_EQ(DateTimeConverter::ToCountDown(now + c.ahead, now), c.text);
}

// Names match in any letter case and with spaces around them, and a text of digits is taken as the
// numeric value, so "12" gives Complete. Unknown, empty and null texts throw. In the other
// direction a value without a name prints as its number.
TEST(EnumNames, ParseIgnoringCaseAndReportFailures) {
  EXPECT_EQ(EnumExtend::ToEnum<GameState>("waitgameover"), GameState::WaitGameOver);
  EXPECT_EQ(EnumExtend::ToEnum<GameState>(" PLAY "), GameState::Play);
  EXPECT_EQ(EnumExtend::ToEnum<GameState>("12"), GameState::Complete);
  EXPECT_THROW(EnumExtend::ToEnum<GameState>("Flying"), std::invalid_argument);
  EXPECT_THROW(EnumExtend::ToEnum<GameState>(""), std::invalid_argument);
  EXPECT_THROW(EnumExtend::ToEnum<GameState>(static_cast<const char*>(nullptr)), std::invalid_argument);
  EXPECT_EQ(enumText(static_cast<GameState>(42)), "42");
}

namespace {
struct Solo : Singleton<Solo> {};
}  // namespace

TEST(SingletonBase, SecondInstanceRemovesItsObject) {
  test::Harness h;
  int sets = 0;
  Solo::InstanceSet.add([&] { ++sets; });
  auto& first = h.scene().create("first").addComponent<Solo>();
  auto& secondGo = h.scene().create("second");
  // The Ref is taken while the object is alive because the plain reference must not be used once
  // the object is destroyed. The Ref then tests false.
  Ref<GameObject> second(secondGo);
  secondGo.addComponent<Solo>();
  // The frame gives the removal of the second object time to happen. The first instance stays
  // registered, and the event is not raised for the rejected one.
  h.frames(1);
  EXPECT_EQ(Solo::instance(), &first);
  EXPECT_FALSE(second);
  EXPECT_EQ(sets, 1);
  h.scene().destroy(first.gameObject());
  h.frames(1);
  LogCapture logs;
  EXPECT_EQ(Solo::instance(), nullptr);
  EXPECT_TRUE(logs.contains("Solo"));
  // The event is static and its listener refers to the local counter, so it has to be cleared
  // before the test returns.
  Solo::InstanceSet.clear();
}

TEST(DebugControls, HiddenControlTurnsTheSwitchOnPastTheThreshold) {
  DebugScene d(0);
  std::vector<std::string> toasts;
  DataHooks::ShowLoadingToast.fill([&](const std::string& m, float) { toasts.push_back(m); });
  // Exactly kTapsToShowDebug taps leave the switch off without a toast; the next one turns it on.
  // The comparison is therefore "more than", not "at least".
  for (int i = 0; i < DebugMode::kTapsToShowDebug; ++i) d.debug->ShowDebugMode();
  EXPECT_FALSE(DebugMode::IsDebugMode());
  EXPECT_TRUE(toasts.empty());
  d.debug->ShowDebugMode();
  EXPECT_TRUE(DebugMode::IsDebugMode());
  EXPECT_EQ(toasts, std::vector<std::string>{"Debug mode is show!"});
  DebugMode::SetDebugMode(false);
  // Switching off does not reset the tap count, so it is still past the threshold and a single tap
  // is enough.
  d.debug->ShowDebugMode();
  EXPECT_TRUE(DebugMode::IsDebugMode()) << "every later tap turns it on again";
  std::string shared = "unset";
  DataHooks::Share.fill([&](const std::string& title, const std::string&, const std::string& msg, const std::string&,
                            const std::string&, const std::string&) { shared = title + ":" + msg; });
  d.debug->SetLog(true);
  d.debug->SendDebugMode();
  // The test has logged nothing, so the message after the title is empty.
  EXPECT_EQ(shared, "LogData:");
  // Both hooks are static and hold references to locals of this test, so they are emptied before
  // those go out of scope.
  DataHooks::ShowLoadingToast.clear();
  DataHooks::Share.clear();
}

#include "data/util/camera_take_screenshot.hpp"
#include "engine/draw/world_renderers.hpp"
#include "engine/render/image.hpp"

TEST(DeveloperCapture, UpscaledWorldImageOnTransparentBackground) {
  test::Harness h;
  auto& camGo = h.scene().create("Main Camera");
  camGo.tag = "MainCamera";
  camGo.transform().localPosition = {0, 0, -10};
  auto& cam = camGo.addComponent<Camera>();
  cam.backgroundColor = Color::rgba8(10, 20, 30);
  auto& dot = h.scene().create("dot").addComponent<ShapeRenderer>();
  dot.setCircle(1);
  dot.color = Color::rgba8(255, 0, 0);
  auto& shooter = h.scene().create("shooter").addComponentWith<CameraTakeScreenShot>([&](CameraTakeScreenShot& s) {
    s.UpScale = 2;
    s.cameraMain = &cam;
  });
  h.frames(1);
  Image img = shooter.Screenshot();
  ASSERT_EQ(img.width, 1080);
  ASSERT_EQ(img.height, 1920);
  // The camera looks at the origin, where the circle stands, so the red dot falls on the middle of
  // the picture: 1080 / 2 = 540 and 1920 / 2 = 960. Pixel (5, 5) is in a corner, well outside the
  // circle.
  EXPECT_EQ(img.at(540, 960).r, 255);
  EXPECT_EQ(img.at(5, 5).a, 0) << "transparent background";
  EXPECT_EQ(cam.backgroundColor, Color::rgba8(10, 20, 30)) << "the camera keeps its colour";
  // The desktop folder is pointed at the harness's data folder, so the pictures land there. The
  // file name is built from the clock, which is why fixing the time makes both saves use one name.
  setenv("XDG_DESKTOP_DIR", h.dataDir().c_str(), 1);
  WallClock::set(*WallClock::parseIso("2030-01-02T03:04:05"));
  EXPECT_TRUE(shooter.SaveScreenshot());
  EXPECT_TRUE(shooter.SaveScreenshot()) << "the same second replaces the file";
  EXPECT_TRUE(std::filesystem::exists(h.dataDir() / "SS-2030.01.02.03.04.05.png"));
  WallClock::useReal();
  unsetenv("XDG_DESKTOP_DIR");
}
