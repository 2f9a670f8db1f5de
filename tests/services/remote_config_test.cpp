// Remote configuration and push messages over the local mobile backend: the dependency check and
// the status machine, the fetch's outcomes and cache, the typed getters, the token and messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/hooks_wiring.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/prefs.hpp"
#include "tests/services/services_support.hpp"
#include "tests/support/http_server.hpp"
#include "ui/ui_toast.hpp"

using svc::Services;

namespace {

// Calling it again with another body replaces the document at the same path, while the server goes
// on counting requests for that path. The server must outlive the fetches that use its address.
void useDocument(test::HttpServer& server, const std::string& body) {
  server.route("/remote.json", {200, body});
  mobile_backend::setDocumentUrl(server.url("/remote.json"));
}

}  // namespace

// The two blocked fetches give the same answer but leave different states: Faulted without the
// component, UnAvailable with the component but before initialisation. No frame is run before the
// answers are checked, so both come inside the call.
TEST(RemoteConfig, WithoutInitialisationOrComponentTheFetchAnswersAtOnce) {
  {
    Services s({}, false);
    eng::LogCapture logs;
    std::vector<FirebaseStatus> answers;
    FirebaseHelper::FetchAsync([&](FirebaseStatus st) { answers.push_back(st); }, 12);
    EXPECT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::UnAvailable});
    EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::Faulted);
    EXPECT_EQ(FirebaseHelper::DependencyStatus(), DependencyStatus::UnavailableOther);
    EXPECT_EQ(s.checkAndInit(), FirebaseStatus::Faulted);
    EXPECT_TRUE(logs.contains("[Firebase] NULL"));
  }
  Services s;
  std::vector<FirebaseStatus> answers;
  FirebaseHelper::FetchAsync([&](FirebaseStatus st) { answers.push_back(st); }, 12);
  EXPECT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::UnAvailable});
  EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::UnAvailable);
}

TEST(RemoteConfig, CheckThenInitialiseWalksTheStatusMachine) {
  Services s;
  // Long enough for the check to span several frames, so that the loop below can catch the
  // Checking state.
  mobile_backend::dependencyScript().delay = 0.2f;
  FirebaseHelper::defaultRemoteConfig = {{"testingAB", std::string()}, {"gameLevelSpeed", 5.0f}, {"rebornTypeCheck", 1}};
  eng::LogCapture logs;
  std::vector<FirebaseStatus> seen;
  // Shared with the callback, so the place the answer is written to still exists if the task
  // outlives this loop or the test.
  auto answer = std::make_shared<std::optional<FirebaseStatus>>();
  s.host->startTask(FirebaseHelper::DoCheckStatus([answer](FirebaseStatus st) { *answer = st; }, true, 5));
  for (int i = 0; i < 60 && !answer->has_value(); ++i) {
    // Only changes are recorded, once a frame, before the frame is run. A state that comes and
    // goes within one frame is therefore not seen.
    if (seen.empty() || seen.back() != FirebaseHelper::Status()) seen.push_back(FirebaseHelper::Status());
    s.h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop ends as soon as the answer is there, before it can record the last state. Expecting
  // Initialized just once means the answer must come in the same frame as that state; a frame
  // later the loop would have recorded it too, and it would appear twice.
  seen.push_back(FirebaseHelper::Status());
  EXPECT_EQ(*answer, FirebaseStatus::Initialized);
  EXPECT_EQ(seen, (std::vector<FirebaseStatus>{FirebaseStatus::Checking, FirebaseStatus::Initialized}));
  EXPECT_TRUE(logs.contains("[Firebase] CheckDependencies Start: UnavailableOther"));
  EXPECT_TRUE(logs.contains("[Firebase] CheckDependencies: Available"));
  EXPECT_TRUE(logs.contains("[Firebase] Initialize Initialing"));
  EXPECT_TRUE(logs.contains("[Firebase] RemoteConfig Initialized"));
  EXPECT_TRUE(logs.contains("[Firebase] SubscribeAsync completed"));
  EXPECT_TRUE(logs.contains("[Firebase] Status Initialized"));
  EXPECT_EQ(mobile_backend::topics(), std::vector<std::string>{"default"});
  EXPECT_TRUE(mobile_backend::analyticsCollection());
  // The float default 5.0f reads back as text without a decimal part.
  EXPECT_EQ(FirebaseHelper::RemoteGetValueString("gameLevelSpeed"), "5");
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("rebornTypeCheck"), 1);

  // Again after a successful start: no second check.
  logs.clear();
  EXPECT_EQ(s.checkAndInit(), FirebaseStatus::Initialized);
  EXPECT_TRUE(logs.contains("[Firebase] Initialize again Initialized"));
  EXPECT_FALSE(logs.contains("CheckDependencies Start"));
}

// No defaults are set in this test: the missing table is logged, yet the status still reaches
// Initialized.
TEST(RemoteConfig, EmptyDefaultsAreAnErrorButInitialisationEnds) {
  Services s;
  eng::LogCapture logs;
  EXPECT_EQ(s.checkAndInit(), FirebaseStatus::Initialized);
  EXPECT_TRUE(logs.contains("defaultRemoteConfig NULL or EMPTY! Please set defaultRemoteConfig befor call Init"));
}

TEST(RemoteConfig, TheTokenIsKeptWholeButLoggedMasked) {
  Services s;
  eng::LogCapture logs;
  s.checkAndInit();
  // The token comes in after initialisation has answered, so the test runs on for a moment before
  // it reads it.
  svc::settleFor(s.h, 0.1f);
  std::string token = FirebaseHelper::token;
  // A token of real length gives the search for the whole token in the log, below, something to
  // find if it leaked.
  ASSERT_GT(token.size(), 20u);
  EXPECT_EQ(token, eng::Prefs::getString("firebase_messaging_token"));
  EXPECT_TRUE(logs.contains("[Firebase] On Token Received:\n" + FirebaseHelper::MaskToken(token)));
  EXPECT_FALSE(logs.contains(token));
  // Six characters from the front, four from the end and the length are shown; a text as short as
  // "short" is hidden completely, since those ten characters would give it away.
  EXPECT_EQ(FirebaseHelper::MaskToken("abcdefghijklmnopqrstuvwxyz"), "abcdef...wxyz (26 characters)");
  EXPECT_EQ(FirebaseHelper::MaskToken("short"), "*****");
}

TEST(RemoteConfig, AMessageIsKeptAndLoggedAsTheBackendDeliversIt) {
  Services s;
  s.checkAndInit();
  eng::LogCapture logs;
  FirebaseMessage m;
  m.from = "/topics/default";
  m.data = {{"coin", "100"}, {"url", "https://example.org"}};
  m.notification = FirebaseNotification{"Gift", "Come back for coins", std::string("gifts")};
  // Delivered from a second thread and joined before the check, so the null pointer that follows
  // shows that delivery only queues the message and the next frame handles it.
  std::thread sdk([m] { mobile_backend::deliver(m); });
  sdk.join();
  EXPECT_EQ(FirebaseHelper::firebaseMessage, nullptr);  // handled on the main thread, next frame
  s.h.frames(1);
  ASSERT_NE(FirebaseHelper::firebaseMessage, nullptr);
  EXPECT_EQ(FirebaseHelper::firebaseMessage->data.at("coin"), "100");
  ASSERT_NE(FirebaseHelper::notification, nullptr);
  // The start-up reads it through its hook, as the shell's opened-by-push actions do.
  app::wireHooks();
  auto push = ScreenHooks::LastPushMessage();
  ASSERT_TRUE(push.has_value());
  EXPECT_TRUE(push->hasNotification);
  EXPECT_EQ(push->title, "Gift");
  EXPECT_EQ(push->data, (std::vector<std::pair<std::string, std::string>>{{"coin", "100"}, {"url", "https://example.org"}}));
  // The hooks are global and would stay wired for the tests that follow.
  app::resetHooks();
  // The line break before "coin" is part of the match: a data entry starts on its own line in the
  // log.
  for (const char* line : {"On Message Received", "Received a new message", "Title: Gift", "Body: Come back for coins",
                           "ChannelId: gifts", "From: /topics/default", "Data:", "\ncoin: 100"})
    EXPECT_TRUE(logs.contains(line)) << line;
  // A message with data but no notification must also clear the notification of the one before,
  // not just leave it out.
  FirebaseMessage plain;
  plain.data = {{"k", "v"}};
  mobile_backend::deliver(plain);
  s.h.frames(1);
  EXPECT_EQ(FirebaseHelper::notification, nullptr);  // the newest message replaces the last
  EXPECT_EQ(FirebaseHelper::firebaseMessage->data.at("k"), "v");
}

// Uses the game's real start-up in place of the Services helper, because the toast and the check
// that raises it belong to the built scene.
TEST(RemoteConfig, MissingDependenciesRaiseTheToastOnTheMainThread) {
  test::Harness h(svc::options());
  app::resetStatics();
  eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  mobile_backend::dependencyScript() = {DependencyStatus::UnavailableMissing, 0.1f};
  std::thread::id mainThread = std::this_thread::get_id(), toastThread;
  // The sink runs on whichever thread writes the line, so it records where the result of the check
  // was handled.
  int token = eng::log::addSink([&](eng::LogLevel, std::string_view line) {
    if (line.find("[Firebase] CheckDependencies: UnavailableMissing") != std::string_view::npos)
      toastThread = std::this_thread::get_id();
  });
  // The game's own start-up runs the check.
  app::buildScene(h.engine());
  svc::settle(h, [] { return FirebaseHelper::Status() == FirebaseStatus::Faulted; }, 8);
  h.frames(2);
  // The sink holds references to locals of this test and has to go before they do.
  eng::log::removeSink(token);
  // If the line was never logged, toastThread still has its default value, which matches no
  // running thread, so the check fails then too.
  EXPECT_EQ(toastThread, mainThread);
  EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::Faulted);
  EXPECT_EQ(UIToast::toastType, ToastType::Error);
  ASSERT_NE(UIToast::instance(), nullptr);
  std::string shown = UIToast::instance()->message->text;
  EXPECT_NE(shown.find("UnavailableMissing"), std::string::npos) << shown;
  // A picture is taken only when the variable names a file; the extra 0.6 seconds run only in that
  // case.
  if (const char* shot = std::getenv("SB_SERVICES_SHOT")) {
    h.runFor(0.6f);
    h.engine().capture(shot);
  }
  std::vector<FirebaseStatus> answers;
  FirebaseHelper::FetchAsync([&](FirebaseStatus st) { answers.push_back(st); }, 12);
  EXPECT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::UnAvailable});
  // The override is global: left in place, it would decide reachability for later tests as well.
  eng::http::overrideReachability(std::nullopt);
  app::resetStatics();
}

// The check takes 8 seconds and the wait gives up after 5, so the caller is told Checking. When
// the check does end, nobody is left to go on to initialisation, and the status stops at
// Available, where a fetch is still refused.
TEST(RemoteConfig, ACheckThatOutlastsTheWaitLeavesTheServiceAvailableButNotInitialised) {
  Services s;
  mobile_backend::dependencyScript().delay = 8;
  eng::LogCapture logs;
  EXPECT_EQ(s.checkAndInit(true, 5), FirebaseStatus::Checking);
  EXPECT_TRUE(logs.contains("[Firebase] Initialize again Checking"));
  // The 5 seconds already waited and up to 5 more reach past the 8 the check needs.
  svc::settle(s.h, [] { return FirebaseHelper::Status() == FirebaseStatus::Available; }, 5);
  EXPECT_EQ(FirebaseHelper::Status(), FirebaseStatus::Available);
  EXPECT_EQ(s.fetch(), std::vector<FirebaseStatus>{FirebaseStatus::UnAvailable});
  // The sink already sends: it only needs the dependencies.
  FirebaseHelper::LogEvent("late_check");
  EXPECT_EQ(svc::events(analytics_journal::kFirebase, "late_check").size(), 1u);
}

TEST(RemoteConfig, EachFetchOutcomeGivesItsAnswer) {
  using O = mobile_backend::FetchOutcome;
  struct Case {
    O outcome;
    // No value means that the callback is not called within the time waited, although the log says
    // that the fetch completed.
    std::optional<FirebaseStatus> answer;
    const char* line;
  };
  const Case cases[] = {
      {O::Fetch, FirebaseStatus::Completed, "[Firebase] DoFetchRemoteData Remote data loaded and ready"},
      {O::Throttled, FirebaseStatus::TimeOut, "[Firebase] DoFetchRemoteData Fetch throttled until 2030-01-01T13:00"},
      {O::Pending, FirebaseStatus::Getting, "[Firebase] DoFetchRemoteData Latest Fetch call still pending."},
      {O::Error, FirebaseStatus::UnkownError, "[Firebase] DoFetchRemoteData Fetch failed for unknown reason"},
      {O::NoAnswer, std::nullopt, "Fetch completed successfully!"},
      {O::Canceled, FirebaseStatus::Canceled, "Fetch canceled."},
      {O::Faulted, FirebaseStatus::Faulted, "Fetch encountered an error."},
  };
  for (const Case& c : cases) {
    // A fresh start for each outcome, so that no cached values or status of the case before can
    // answer the fetch.
    Services s;
    s.checkAndInit();
    mobile_backend::fetchScript().outcome = c.outcome;
    eng::LogCapture logs;
    // The 2 seconds bound the wait, which the outcome without an answer uses up in full.
    auto answers = s.fetch(12, 2);
    if (c.answer)
      EXPECT_EQ(answers, std::vector<FirebaseStatus>{*c.answer}) << static_cast<int>(c.outcome);
    else
      EXPECT_TRUE(answers.empty()) << static_cast<int>(c.outcome);
    EXPECT_TRUE(logs.contains(c.line)) << c.line;
  }
}

TEST(RemoteConfig, AnUnreadableDocumentFaultsAndABadOneFails) {
  test::HttpServer server;
  Services s;
  s.checkAndInit();
  mobile_backend::setDocumentUrl(server.url("/missing.json"));
  // Expiry 0 makes the fetch go to the server whatever is cached. A path with no route is a failed
  // load and gives Faulted; the array below loads and parses but is not an object of values, and
  // gives UnkownError.
  EXPECT_EQ(s.fetch(0, 5), std::vector<FirebaseStatus>{FirebaseStatus::Faulted});
  useDocument(server, "[1, 2]");
  EXPECT_EQ(s.fetch(0, 5), std::vector<FirebaseStatus>{FirebaseStatus::UnkownError});
}

TEST(RemoteConfig, LatencyDelaysTheAnswer) {
  Services s;
  s.checkAndInit();
  mobile_backend::fetchScript().latency = 2;
  // The answer is due after 2 seconds and the wait ends at 1.5, so the list is empty but the fetch
  // is still running. The line below lets that same fetch finish within one more second and does
  // not start another.
  EXPECT_TRUE(s.fetch(12, 1.5f).empty());
  svc::settle(s.h, [] { return mobile_backend::lastFetch().status != mobile_backend::LastFetchStatus::NoFetchYet; }, 1);
  EXPECT_EQ(mobile_backend::lastFetch().status, mobile_backend::LastFetchStatus::Success);
}

TEST(RemoteConfig, TypedGettersReadFetchedValuesOverTheDefaults) {
  test::HttpServer server;
  Services s;
  // The values are picked for the float reader: a sign, an exponent, a leading space and a second
  // dot are refused, a trailing dot is not.
  useDocument(server, R"({"speed": "7.5", "neg": "-1", "exp": "1e3", "lead": " 7", "point": "5.", "two": "1.2.3",
                          "count": 12, "big": "99999999999", "name": "B", "flag": true})");
  FirebaseHelper::defaultRemoteConfig = {{"count", 3}, {"kept", 8}, {"name", std::string("A")}};
  s.checkAndInit();
  // Before the fetch the default, 3, is read; afterwards the document's 12 covers it, while
  // "kept", which the document lacks, still gives its default.
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("count"), 3);
  ASSERT_EQ(s.fetch(), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
  eng::LogCapture logs;
  EXPECT_FLOAT_EQ(FirebaseHelper::RemoteGetValueFloat("speed"), 7.5f);
  EXPECT_TRUE(logs.contains("-------> Firebase Remote: speed   7.5  |  7.5"));
  // -9999 stands for both an unreadable value and an absent key, so a caller of the number getters
  // cannot tell the two apart.
  for (const char* key : {"neg", "exp", "lead", "two", "absent"})
    EXPECT_EQ(FirebaseHelper::RemoteGetValueFloat(key), -9999.f) << key;
  EXPECT_FLOAT_EQ(FirebaseHelper::RemoteGetValueFloat("point"), 5.f);
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("count"), 12);
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("kept"), 8);
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("absent"), -9999);
  // 99999999999 is a proper number but above 2147483647, the largest a 32-bit int holds; it gives
  // the same answer as unreadable text, and the log says why.
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("big"), -9999);
  EXPECT_TRUE(logs.contains("big is out of range"));
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("name"), -9999);
  EXPECT_EQ(FirebaseHelper::RemoteGetValueString("name"), "B");
  EXPECT_EQ(FirebaseHelper::RemoteGetValueString("flag"), "true");
  EXPECT_EQ(FirebaseHelper::RemoteGetValueString("absent"), "");
  // Unlike the string getter, which gives an empty text for an absent key, the array getter gives
  // no value.
  EXPECT_FALSE(FirebaseHelper::RemoteGetValueArray("absent").has_value());
  EXPECT_EQ(FirebaseHelper::RemoteGetValueArray("name"), (std::vector<uint8_t>{'B'}));
}

TEST(RemoteConfig, TheCacheExpiryCountsFromTheLastFetchAndDebugModeIgnoresIt) {
  test::HttpServer server;
  test::TempDir dir;
  {
    Services s(dir.path);
    useDocument(server, R"({"timePlayToShowAds": "20"})");
    s.checkAndInit();
    EXPECT_EQ(s.fetch(12), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
    EXPECT_EQ(s.fetch(12), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
    // Two fetches were answered but only one request was made: the second was within twelve hours
    // of the first and was served from the cache.
    EXPECT_EQ(server.requestCount("/remote.json"), 1);
    DebugMode::SetDebugMode(true);
    EXPECT_EQ(s.fetch(12), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
    EXPECT_EQ(server.requestCount("/remote.json"), 2);
    // Debug mode is a global switch; left on, the second run below would ignore the cache and the
    // request count would not stay at 2.
    DebugMode::SetDebugMode(false);
  }
  // The next start reads the activated values before any fetch, and the cache still holds.
  Services s(dir.path);
  useDocument(server, R"({"timePlayToShowAds": "25"})");
  // The server offers 25 by now, so 20 can only come from the folder that both runs share. It is
  // read before initialisation and before any fetch.
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("timePlayToShowAds"), 20);
  s.checkAndInit();
  EXPECT_EQ(s.fetch(12), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
  EXPECT_EQ(server.requestCount("/remote.json"), 2);
  // Thirteen hours is past the expiry of twelve, so the next fetch makes the third request and
  // brings in 25.
  eng::WallClock::advance(13 * 3600);
  EXPECT_EQ(s.fetch(12), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
  EXPECT_EQ(server.requestCount("/remote.json"), 3);
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("timePlayToShowAds"), 25);
}

// The cached values hold only for a fetch time between twelve hours ago and now: one in the future
// (a clock set back, an edited file) has expired, and one the clock cannot hold is unreadable.
TEST(RemoteConfig, ACachedFetchTimeInTheFutureOrOutOfRangeHasExpired) {
  test::HttpServer server;
  // The run's clock starts at 12:00 on 2030-01-01. A case is told by two signs: 33 with no request
  // is the cache, 20 with one request is the server.
  struct Case {
    const char* fetchTime;
    bool fromCache;
    bool unreadable;
  } cases[] = {
      {"2030-01-01T06:00:00", true, false},   // six hours before the run's clock
      {"2030-01-01T12:00:00", true, false},   // this very moment
      {"2030-01-01T12:05:00", false, false},  // five minutes ahead
      {"2100-01-01T00:00:00", false, false},
      {"9999-12-31T23:59:59", false, true},
      {"1200-01-01T00:00:00", false, true},
      {"1680-01-01T00:00:00", false, false},  // held by the clock, centuries old
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fetchTime);
    test::TempDir dir;
    // The file has to be there before the services start, which is when its values are taken up.
    ASSERT_TRUE(eng::writeTextFileAtomic(
        dir.path / "remote_config.json",
        std::string(R"({"fetchTime": ")") + c.fetchTime + R"(", "values": {"timePlayToShowAds": "33"}})"));
    Services s(dir.path);
    useDocument(server, R"({"timePlayToShowAds": "20"})");
    eng::LogCapture logs;
    s.checkAndInit();
    // One server serves all the cases and its count goes on rising, so the difference is compared.
    int before = server.requestCount("/remote.json");
    EXPECT_EQ(s.fetch(12), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
    EXPECT_EQ(server.requestCount("/remote.json") - before, c.fromCache ? 0 : 1);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("timePlayToShowAds"), c.fromCache ? 33 : 20);
    // The unreadable line is expected only for times the clock cannot hold. A time in 1680 or in
    // the near future is read without complaint and merely counts as expired.
    EXPECT_EQ(logs.contains("remote_config.json is unreadable; values from it are ignored"), c.unreadable);
  }
}

TEST(RemoteConfig, ThePackagedDocumentIsReadThroughFileUrls) {
  Services s;
  EXPECT_EQ(mobile_backend::documentUrl().rfind("file://", 0), 0u);
  s.checkAndInit();
  ASSERT_EQ(s.fetch(0), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
  // Both numbers are those of the packaged document and have to follow it when it changes.
  EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("timePlayToShowAds"), 15);
  EXPECT_FLOAT_EQ(FirebaseHelper::RemoteGetValueFloat("gameLevelSpeed"), 5.f);
}

TEST(RemoteConfig, TheBoundedFetchAnswersOnceEvenWhenTheFetchAnswersLate) {
  Services s;
  s.checkAndInit();
  mobile_backend::fetchScript().latency = 2;
  eng::LogCapture logs;
  std::vector<FirebaseStatus> answers;
  s.host->startTask(FirebaseHelper::DoFetchRemoteData([&](FirebaseStatus st) { answers.push_back(st); }, 12, 0.5f));
  // Runs past the 0.5 second limit and also past the fetch's own 2 seconds, so the late answer
  // does arrive and a second entry in the list would be seen.
  svc::settleFor(s.h, 3);
  EXPECT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::TimeOut});
  EXPECT_TRUE(logs.contains("[Firebase] DoFetchRemoteData TimeOut 0."));
  EXPECT_TRUE(logs.contains("answer after the time-out dropped: Completed"));
  answers.clear();
  // Then the ordinary path: with no latency the fetch beats its limit of 3 seconds and its own
  // answer is passed on.
  mobile_backend::fetchScript().latency = 0;
  s.host->startTask(FirebaseHelper::DoFetchRemoteData([&](FirebaseStatus st) { answers.push_back(st); }, 12, 3));
  svc::settle(s.h, [&] { return !answers.empty(); }, 4);
  EXPECT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::Completed});
  eng::http::overrideReachability(eng::http::Reachability::NotReachable);
  answers.clear();
  // With no network the answer comes inside the call, with no frame run and no waiting for the
  // limit.
  FirebaseHelper::FetchRemoteData([&](FirebaseStatus st) { answers.push_back(st); }, 12, 3);
  EXPECT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::Faulted});
}

TEST(RemoteConfig, LocalDocumentsAnswerAtTheSameFrameEveryTime) {
  test::TempDir dir;
  // The space in the name makes the address one that has to survive the way from path to URL and
  // back.
  auto path = dir.path / "remote values.json";
  // The stream is a temporary, closed at the end of the statement, so the content is on disk
  // before a fetch opens the file.
  std::ofstream(path) << R"({"rebornTypeCheck": "2"})";
  std::vector<int> frames;
  for (int run = 0; run < 3; ++run) {
    Services s;
    mobile_backend::setDocumentUrl(eng::http::fileUrl(path));
    mobile_backend::fetchScript().latency = 0.1f;
    s.checkAndInit();
    // Frames are counted from here, so neither earlier runs nor the initialisation enter the
    // numbers that are compared after the loop.
    int start = eng::Time::frameCount;
    auto answers = s.fetch(0, 2);
    ASSERT_EQ(answers, std::vector<FirebaseStatus>{FirebaseStatus::Completed});
    frames.push_back(eng::Time::frameCount - start);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("rebornTypeCheck"), 2);
  }
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(frames[1], frames[2]);
  Services s;
  mobile_backend::setDocumentUrl(eng::http::fileUrl(dir.path / "none.json"));
  s.checkAndInit();
  EXPECT_EQ(s.fetch(0, 2), std::vector<FirebaseStatus>{FirebaseStatus::Faulted});
}

// A document over 1 MiB fails the fetch, by HTTP and from a file alike, before it fills the
// memory: nothing of it is stored in remote_config.json or logged, and the values stay as they
// were. A device in the document's place is refused at once, not read for ever.
TEST(RemoteConfigLimits, ADocumentOverOneMebibyteFailsTheFetch) {
  test::HttpServer server;
  test::TempDir dir;
  Services s(dir.path);
  s.checkAndInit();
  const std::string marker = "unmistakable-value";
  // Exactly 1 MiB is still a document.
  std::string padding = R"({"k": ")" + marker + R"(", "pad": ")";
  // The filler makes up the limit exactly: the text before it has 36 characters and the closing
  // quote and brace 2, so 1048576 - 38 = 1048538 times x.
  std::string fits = padding + std::string((1 << 20) - padding.size() - 2, 'x') + "\"}";
  ASSERT_EQ(fits.size(), 1u << 20);
  useDocument(server, fits);
  ASSERT_EQ(s.fetch(0, 5), std::vector<FirebaseStatus>{FirebaseStatus::Completed});
  EXPECT_EQ(FirebaseHelper::RemoteGetValueString("k"), marker);
  std::error_code ec;
  // The accepted document has just been stored here. With the file removed, its presence later can
  // only mean that a refused one was written.
  std::filesystem::remove(dir.path / "remote_config.json", ec);

  // The text around the filler adds 25 bytes, which puts the document at 1048601, just over the
  // limit. Its "k" differs from the marker, so a value taken from it would be noticed.
  std::string tooLong = R"({"k": "other", "pad": ")" + std::string(1 << 20, 'x') + "\"}";
  auto file = dir.path / "remote.json";
  ASSERT_TRUE(eng::writeTextFileAtomic(file, tooLong));
  struct Case {
    std::string url, line;
  };
  // The same limit is met by three ways in: over HTTP, from a regular file, and from a device that
  // never ends and so has to be refused by its kind, not its size.
  for (const Case& c : {Case{server.url("/big.json"), "The body is larger than 1048576 bytes"},
                        Case{eng::http::fileUrl(file), "larger than 1048576 bytes"},
                        Case{"file:///dev/zero", "not a regular file (a character device)"}}) {
    server.route("/big.json", {200, tooLong});
    mobile_backend::setDocumentUrl(c.url);
    eng::LogCapture logs;
    EXPECT_EQ(s.fetch(0, 5), std::vector<FirebaseStatus>{FirebaseStatus::Faulted}) << c.url;
    EXPECT_TRUE(logs.contains(c.line)) << c.url;
    for (auto& line : logs.lines()) EXPECT_LT(line.text.size(), 4096u) << c.url << ": the document is not logged";
    EXPECT_FALSE(std::filesystem::exists(dir.path / "remote_config.json")) << c.url;
    // The values of the accepted document are still the ones in use, although its stored copy is
    // gone.
    EXPECT_EQ(FirebaseHelper::RemoteGetValueString("k"), marker) << c.url;
  }
}
