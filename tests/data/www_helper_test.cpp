// The content downloader against a local HTTP server: the cache in the data folder, the status
// codes, the retry countdown, idle time-outs in game time, cache writes that fail (the disk-full
// dialog), refused file names, posts, sprites and the small operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "data/hooks.hpp"
#include "data/storage/www_helper.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "tests/data/loaders_support.hpp"

using namespace loadertest;
using loaders::Bytes;
using WStatus = WWWHelper::Status;

namespace {

// Stands in for game data in both directions: posts parse their answers into it and SaveItemInfo
// writes it out.
struct Reply {
  std::string name;
  int level = 0;
};
// Has to stay in the same namespace as Reply, because the JSON library finds the conversion
// functions by argument-dependent lookup. With the default variant a missing key leaves the member
// at its default instead of throwing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Reply, name, level)

// What the dialog hook was asked to show.
struct Shown {
  // Filled by position in the ShowMessage hook, so the order of these four strings matters: a swap
  // would still compile.
  std::string title, message, confirm, cancel;
  bool backKey = false;
};

// Puts one WWWHelper into the scene and records what it sends out through the two hooks, so that a
// test can compare events and dialogs as plain data.
class Downloader : public Loaders {
 protected:
  void SetUp() override {
    Loaders::SetUp();
    // The scene owns the component and this is only a borrowed pointer. It dangles once a test
    // destroys the game object.
    www = &h.scene().create("www").addComponent<WWWHelper>();
    // Each event is flattened to "action|url|error", so a test can check the action with a prefix
    // such as "DoLoadFile|" and the rest by search or full equality.
    DataHooks::LogDownload.fill([this](const std::string& a, const std::string& u, const std::string& e) {
      analytics.push_back(a + "|" + u + "|" + e);
    });
    DataHooks::ShowMessage.fill([this](const std::string& t, const std::string& m, const std::string& ok,
                                       std::function<void()>, const std::string& cancel, std::function<void()>,
                                       bool back) { dialogs.push_back({t, m, ok, cancel, back}); });
    // Pins the network state, so results do not depend on the machine's own connection. Tests that
    // need to be offline override it again.
    eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    DataHooks::ShowMessage.clear();
    Loaders::TearDown();
  }
  // A cache name is used directly as the file name in the data folder, which is why the tests can
  // plant, read and remove entries behind the downloader's back.
  std::filesystem::path cache(const std::string& name) { return h.dataDir() / name; }
  WWWHelper* www = nullptr;
  std::vector<std::string> analytics;
  std::vector<Shown> dialogs;
};

// Calls that also note the game time of the first report.
template <class T>
struct TimedCalls : Calls<T> {
  // Negative means no report yet. Game time may legitimately be 0, so 0 could not serve as the
  // mark.
  double at = -1;
  // Hides the base version rather than relying on virtual dispatch, so call it on the TimedCalls
  // object itself. The returned function holds this, so the object must outlive the task that
  // reports to it.
  loaders::Result<T> callback() {
    auto inner = Calls<T>::callback();
    return [this, inner](int s, std::shared_ptr<T> v) {
      // Taken before the inner callback runs and only on the first report, so a duplicate report
      // cannot move the measured time.
      if (at < 0) at = eng::Time::time;
      inner(s, std::move(v));
    };
  }
};

}  // namespace

// Goes through the cache rules in order: a planted file, a first download that fills the cache, a
// changed server that is ignored, deletion, and an empty address with nothing cached.
TEST_F(Downloader, ACachedFileIsReadWithoutTheNetworkAndNeverRefreshed) {
  server.route("/tracks/1.mid", body("fresh"));
  writeFile(cache("stage_1"), "cached");
  // Being offline here proves that the cached file is looked up before the network state is
  // checked; otherwise the status would be NoInternet.
  eng::http::overrideReachability(eng::http::Reachability::NotReachable);
  Calls<Bytes> hit;
  // The last argument selects the behaviour: a bool says whether to retry after a failure, while a
  // float, as in the time-out tests, gives the idle time-out in seconds.
  runOnce(WWWHelper::DoGetContent<Bytes>(hit.callback(), server.url("/tracks/1.mid"), "stage_1", true), hit);
  EXPECT_EQ(hit.status, code(WStatus::Success));
  EXPECT_EQ(*hit.value, (Bytes{'c', 'a', 'c', 'h', 'e', 'd'}));
  EXPECT_EQ(server.requestCount("/tracks/1.mid"), 0);

  eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  Calls<std::string> first, again;
  runOnce(WWWHelper::DoGetContent<std::string>(first.callback(), server.url("/tracks/1.mid"), "stage_2", false), first);
  EXPECT_EQ(*first.value, "fresh");
  EXPECT_GE(lineOf("[WWWHelper] DoGetContentCreate: stage_2\n" + cache("stage_2").string(), eng::LogLevel::Info), 0);
  EXPECT_EQ(readAll(cache("stage_2")), "fresh");
  // The server now answers differently under the same address. The second call must still give
  // "fresh" and leave the request count at 1, since the stored file wins.
  server.route("/tracks/1.mid", body("newer"));
  runOnce(WWWHelper::DoGetContent<std::string>(again.callback(), server.url("/tracks/1.mid"), "stage_2", false), again);
  EXPECT_EQ(*again.value, "fresh");
  EXPECT_EQ(server.requestCount("/tracks/1.mid"), 1);
  EXPECT_TRUE(WWWHelper::IsExit("stage_2"));
  WWWHelper::Delete("stage_2");
  EXPECT_FALSE(WWWHelper::IsExit("stage_2"));

  Calls<Bytes> none;
  // With no address and no cached file the call ends in the file reader, so the result is
  // FileNotFound and the log line is the one of DoLoadFile.
  runOnce(WWWHelper::DoGetContent<Bytes>(none.callback(), "", "stage_3", false), none);
  EXPECT_EQ(none.status, code(WStatus::FileNotFound));
  EXPECT_GE(lineOf("[WWWHelper] DoLoadFile NotFound " + cache("stage_3").string(), eng::LogLevel::Error), 0);
}

// Runs each kind of failure against the same cache name. This works because no case may leave a
// file behind; a leftover would turn the next case into a cache hit.
TEST_F(Downloader, FailedDownloadsReportTheirCodeOnceAndCacheNothing) {
  server.route("/500", body("oops", 500));
  server.route("/empty", body(""));
  // A port without a listener makes the connection fail at once, which tests a transport error as
  // opposed to an HTTP error status.
  std::string refused = "http://127.0.0.1:" + std::to_string(test::HttpServer::closedPort()) + "/a/b";
  // NoInternet is reached in two ways: known to be offline, which is silent, and a host name that
  // does not resolve, which logs and sends an event. The .invalid domain is reserved, so it never
  // resolves. An empty 200 answer counts as FileNotFound.
  struct Case {
    std::string what, url;
    bool online;
    WStatus status;
    std::string analytics;  // the error text of the one event, "" for none
    std::string line;       // the error line that goes with it
  } cases[] = {
      {"no network", server.url("/a"), false, WStatus::NoInternet, "", ""},
      {"404 answer", server.url("/missing"), true, WStatus::UrlNotExit, "HTTP/1.1 404 Not Found",
       "[WWWHelper] DoGetContent HTTP/1.1 404 Not Found"},
      {"500 answer", server.url("/500"), true, WStatus::UrlNotExit, "HTTP/1.1 500 Internal Server Error",
       "[WWWHelper] DoGetContent HTTP/1.1 500 Internal Server Error"},
      {"refused", refused, true, WStatus::UrlNotExit, "Couldn't connect to server",
       "[WWWHelper] DoGetContent Couldn't connect to server"},
      {"unknown host", "http://sb-test.invalid/tracks/1.mid", true, WStatus::NoInternet, "resolve host",
       "[WWWHelper] DoGetContent Couldn't resolve host name"},
      {"empty body", server.url("/empty"), true, WStatus::FileNotFound, "fileNotFound",
       "[WWWHelper] DoLoadFile NotFound " + cache("stage_x").string()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks below count lines and events exactly, so both records start empty for each case.
    log.clear();
    analytics.clear();
    eng::http::overrideReachability(c.online ? eng::http::Reachability::ReachableViaLocalAreaNetwork
                                             : eng::http::Reachability::NotReachable);
    Calls<Bytes> calls;
    runOnce(WWWHelper::DoGetContent<Bytes>(calls.callback(), c.url, "stage_x", false), calls);
    EXPECT_EQ(calls.status, code(c.status));
    EXPECT_FALSE(calls.value);
    EXPECT_FALSE(std::filesystem::exists(cache("stage_x"))) << "an error answer is never cached";
    if (c.analytics.empty()) {
      EXPECT_TRUE(analytics.empty());
      EXPECT_TRUE(log.lines().empty()) << "no network: 401 without a log line";
    } else {
      ASSERT_EQ(analytics.size(), 1u);
      // Only a part is searched for, because the event also carries the action and the address.
      EXPECT_NE(analytics[0].find(c.analytics), std::string::npos) << analytics[0];
      EXPECT_EQ(analytics[0].rfind("DoLoadFile|", 0), 0u);
      auto lines = log.lines();
      // Compares whole lines and counts them, so an error that is logged twice fails here, which a
      // plain lineOf check would miss.
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](auto& l) { return l.level == eng::LogLevel::Error && l.text == c.line; }),
                1)
          << c.line;
    }
  }
  // Looks at all names in the folder and not just the final one, so a temporary file whose name
  // contains the cache name is found too.
  for (auto& f : filesIn(h.dataDir())) EXPECT_EQ(f.find("stage_x"), std::string::npos) << f;
}

// While offline both attempts fail immediately, so the time until the report is the countdown
// alone.
TEST_F(Downloader, RetryCountsDownThreeSecondsAndReportsOnce) {
  eng::http::overrideReachability(eng::http::Reachability::NotReachable);
  TimedCalls<Bytes> calls;
  double start = eng::Time::time;
  runOnce(WWWHelper::DoGetContent<Bytes>(calls.callback(), server.url("/a"), "stage_7", true), calls);
  EXPECT_EQ(calls.status, code(WStatus::NoInternet));
  // The first failure is held back. Attempt one fails at 0 s, the countdown takes 3 s, attempt two
  // fails, and only then is the callback called.
  EXPECT_NEAR(calls.at - start, 3.0, 0.05);
  int three = lineOf("[WWWHelper] Trying get stage_7 in 3", eng::LogLevel::Warning);
  int two = lineOf("[WWWHelper] Trying get stage_7 in 2", eng::LogLevel::Warning);
  int one = lineOf("[WWWHelper] Trying get stage_7 in 1", eng::LogLevel::Warning);
  EXPECT_GE(three, 0);
  // lineOf gives the position in the log, so growing values show that the countdown runs 3, 2, 1
  // in that order.
  EXPECT_GT(two, three);
  EXPECT_GT(one, two);
  // Exactly three lines also means that the second failure does not start another countdown.
  EXPECT_EQ(log.count("Trying get"), 3);
  EXPECT_EQ(log.count("in 0"), 0);

  // Without retry a failure is heard at once; with it, a first success is heard once.
  TimedCalls<Bytes> once;
  start = eng::Time::time;
  runOnce(WWWHelper::DoGetContent<Bytes>(once.callback(), server.url("/a"), "stage_7", false), once);
  EXPECT_LT(once.at - start, 0.1);
  eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  server.route("/ok", body("ok"));
  log.clear();
  Calls<Bytes> ok;
  runOnce(WWWHelper::DoGetContent<Bytes>(ok.callback(), server.url("/ok"), "stage_8", true), ok);
  // Runs past the 3 s a countdown would take, so a stray retry after the success would show up as
  // a second report.
  h.runFor(4);
  EXPECT_EQ(ok.count, 1);
  EXPECT_EQ(ok.status, 1);
  EXPECT_EQ(log.count("Trying get"), 0);
}

TEST_F(Downloader, StalledDownloadsTimeOutInGameTimeFirstAfter2_5ThenAfter5Seconds) {
  // Nothing after the headers: the idle clock runs from the request, whatever the first bytes' latency.
  server.route("/stall", cutShort(5000, 0, true));
  TimedCalls<Bytes> single;
  double start = eng::Time::time;
  // The float form makes a single attempt, so the time-out is reported directly after 2.5 s
  // without a countdown.
  runOnce(WWWHelper::DoGetContent<Bytes>(single.callback(), server.url("/stall"), "stage_s", 2.5f), single);
  EXPECT_EQ(single.status, code(WStatus::TimeOut));
  EXPECT_NEAR(single.at - start, 2.5, 0.1);
  EXPECT_GE(lineOf("[WWWHelper] DoGetContent stage_s TimeOut", eng::LogLevel::Error), 0);
  EXPECT_TRUE(analytics.empty()) << "time-outs send no event";

  TimedCalls<Bytes> retried;
  start = eng::Time::time;
  runOnce(WWWHelper::DoGetContent<Bytes>(retried.callback(), server.url("/stall"), "stage_s", true), retried, 20);
  EXPECT_EQ(retried.status, code(WStatus::TimeOut));
  // First attempt idle for 2.5 s, countdown of 3 s, second attempt idle for 5 s: 10.5 s in game
  // time. The tolerance is wider because three phases add up.
  EXPECT_NEAR(retried.at - start, 2.5 + 3 + 5, 0.15);
  EXPECT_FALSE(std::filesystem::exists(cache("stage_s")));

  // The idle time stands still while the game is paused.
  eng::Time::timeScale = 0;
  Calls<Bytes> paused;
  // Started by hand instead of through runOnce, since the test has to change the time scale while
  // the task is running.
  host->startTask(WWWHelper::DoGetContent<Bytes>(paused.callback(), server.url("/stall"), "stage_p", 0.5f));
  // The condition never holds, so this just lets frames go by until the limit.
  runUntil([] { return false; }, 0.3);
  EXPECT_EQ(paused.count, 0);
  eng::Time::timeScale = 1;
  runUntil([&] { return paused.count > 0; });
  EXPECT_EQ(paused.status, code(WStatus::TimeOut));

  // Progress that keeps moving never times out, however long the whole transfer takes.
  server.route("/slow", slow(3000, 100, 15));
  TimedCalls<std::string> moving;
  start = eng::Time::time;
  runOnce(WWWHelper::DoGetContent<std::string>(moving.callback(), server.url("/slow"), "stage_m", 0.5f), moving, 10);
  EXPECT_EQ(moving.status, 1);
  // The transfer as a whole must last longer than the 0.5 s idle limit; otherwise the success
  // would not show that arriving data restarts the idle clock.
  EXPECT_GT(moving.at - start, 0.5);
  EXPECT_EQ(moving.value->size(), 3000u);
}

// The guard of JSON and sprite requests, made tiny here, ends neither a download nor a post: their
// own time-outs in game time decide, and stand still at time scale 0.
TEST_F(Downloader, OnlyTheTasksOwnTimeOutsEndADownloadOrAPost) {
  // Checked before the next line shrinks the value, so this sees the guard as it is normally set.
  EXPECT_GE(WWWHelper::RequestIdleTimeOut, 120.f) << "the guard is one of minutes";
  WWWHelper::RequestIdleTimeOut = 0.2f;
  server.route("/stall", cutShort(100, 10, true));
  // Frames paced in real time, so that the guard would run out well before the task's time-out.
  auto paced = [&](const std::function<bool()>& done, double realSeconds) {
    // Each step runs one frame and then sleeps 3 ms. Without the sleep many frames of game time
    // could pass in almost no real time and the guard would not get its chance to fire.
    waitUntil([&] { h.frames(1), std::this_thread::sleep_for(3ms); }, done, realSeconds);
  };

  // A post with a 40 s time-out, the game running twenty times faster than real time.
  eng::Time::timeScale = 20;
  TimedCalls<Reply> post;
  double start = eng::Time::time;
  // At time scale 20 the 40 s last about 2 s in real time, ten times the guard of 0.2 s and well
  // within the 8 s limit below. If the guard applied to posts, the report would come far too
  // early.
  host->startTask(WWWHelper::DoPost<Reply>(server.url("/stall"), Bytes{'h', 'i'}, {}, post.callback(), 40.f));
  paced([&] { return post.count > 0; }, 8);
  EXPECT_EQ(post.count, 1);
  EXPECT_EQ(post.status, code(WStatus::TimeOut));
  EXPECT_NEAR(post.at - start, 40, 0.5);
  EXPECT_GE(lineOf("\nError: Time out", eng::LogLevel::Error), 0);

  // A stalled download while the game is paused waits for as long as the pause lasts.
  eng::Time::timeScale = 0;
  TimedCalls<Bytes> paused;
  host->startTask(WWWHelper::DoGetContent<Bytes>(paused.callback(), server.url("/stall"), "stage_g", 2.5f));
  // 0.6 s is three times the guard, so a guard that applied to downloads would have ended this one
  // during the pause.
  paced([&] { return paused.count > 0; }, 0.6);
  EXPECT_EQ(paused.count, 0) << "nothing but the attempt's own idle time ends it";
  eng::Time::timeScale = 1;
  // Measured from the end of the pause. The full 2.5 s must still follow, which shows that the
  // pause added nothing to the idle time.
  start = eng::Time::time;
  paced([&] { return paused.count > 0; }, 5);
  EXPECT_EQ(paused.count, 1);
  EXPECT_EQ(paused.status, code(WStatus::TimeOut));
  EXPECT_NEAR(paused.at - start, 2.5, 0.1);
  EXPECT_GE(lineOf("[WWWHelper] DoGetContent stage_g TimeOut", eng::LogLevel::Error), 0);

  // A sprite request has no time-out of its own: the guard ends it as no sprite.
  int sprites = 0;
  // Starts as a real sprite, so that finding it empty afterwards proves the callback delivered
  // null.
  std::shared_ptr<eng::Sprite> sprite = std::make_shared<eng::Sprite>();
  host->startTask(WWWHelper::DoDownloadSprite(server.url("/stall"), [&](std::shared_ptr<eng::Sprite> s) {
    ++sprites, sprite = std::move(s);
  }));
  paced([&] { return sprites > 0; }, 5);
  EXPECT_EQ(sprites, 1);
  EXPECT_FALSE(sprite);
}

// An empty file is treated as damaged: the call that finds it deletes it and fails without asking
// the server, and only the next call downloads.
TEST_F(Downloader, AnEmptyCacheFileIsDeletedWithItsEventAndDownloadedAgain) {
  server.route("/e", body("content"));
  writeFile(cache("stage_e"), "");
  Calls<Bytes> empty;
  runOnce(WWWHelper::DoGetContent<Bytes>(empty.callback(), server.url("/e"), "stage_e", false), empty);
  EXPECT_EQ(empty.status, code(WStatus::UnknowError));
  EXPECT_FALSE(std::filesystem::exists(cache("stage_e")));
  EXPECT_GE(lineOf("[WWWHelper] DoLoadFile Error Delete " + cache("stage_e").string(), eng::LogLevel::Error), 0);
  ASSERT_EQ(analytics.size(), 1u);
  // The event goes through HideUrl even for a local path, so the expected text has to be built the
  // same way.
  EXPECT_EQ(analytics[0], "DoLoadFile|" + WWWHelper::HideUrl(cache("stage_e").string()) + "|bytesLengthZero");
  // The failing call must not have fallen through to a download.
  EXPECT_EQ(server.requestCount("/e"), 0);

  Calls<Bytes> again;
  runOnce(WWWHelper::DoGetContent<Bytes>(again.callback(), server.url("/e"), "stage_e", false), again);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(readAll(cache("stage_e")), "content");
}

// The download itself succeeds here and only storing it fails. As the result is read back from the
// file, the caller gets FileNotFound and not the write error.
TEST_F(Downloader, AFailedFirstWriteOnlyLogsAndTheFileReadsAsMissing) {
  server.route("/w", body("content"));
  // Makes the cache write fail with this errno value, so that a full disk can be tested without
  // filling one.
  WWWHelper::SimulateWriteError = ENOSPC;
  Calls<Bytes> calls;
  runOnce(WWWHelper::DoGetContent<Bytes>(calls.callback(), server.url("/w"), "stage_w", false), calls);
  EXPECT_EQ(calls.status, code(WStatus::FileNotFound));
  EXPECT_TRUE(dialogs.empty()) << "the dialog belongs to the override branch";
  // Two events in order: the failed create with the system's error text, then the read that finds
  // nothing.
  ASSERT_EQ(analytics.size(), 2u);
  EXPECT_EQ(analytics[0].rfind("DoGetContentCreate|", 0), 0u);
  EXPECT_NE(analytics[0].find("No space left on device"), std::string::npos);
  EXPECT_EQ(analytics[1].rfind("DoLoadFile|", 0), 0u) << "then the read finds no file";
  EXPECT_GE(lineOf("[DoGetContent]: Wait create: stage_w", eng::LogLevel::Info), 0);
  for (auto& f : filesIn(h.dataDir())) EXPECT_EQ(f.find("stage_w"), std::string::npos) << f;
}

// Reaches the override branch by letting the file appear while the download is running. The write
// then fails, and the content that was already there is delivered as a success.
TEST_F(Downloader, AFailedOverwriteShowsTheDialogByItsCode) {
  // The error value is mapped for the event: ENOSPC becomes "112" and EDQUOT "39", both with the
  // disk space title. Another value such as EACCES is passed on as its own number, which also
  // appears in the title.
  struct Case {
    int err;
    std::string title, code;
  } cases[] = {
      {ENOSPC, "Device out of space", "112"},
      {EDQUOT, "Device out of space", "39"},
      {EACCES, "Unknown Error: " + std::to_string(EACCES), std::to_string(EACCES)},
  };
  // Pieces keep the download running while another attempt's file appears.
  server.route("/o", slow(400, 50, 20));
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    analytics.clear();
    dialogs.clear();
    // Without this the file left by the previous case would be a cache hit, and no download or
    // write would take place.
    std::filesystem::remove(cache("stage_o"));
    WWWHelper::SimulateWriteError = 0;
    Calls<std::string> calls;
    host->startTask(WWWHelper::DoGetContent<std::string>(calls.callback(), server.url("/o"), "stage_o", 5.f));
    // Two frames get the task past its cache check and into the request. Planting the file earlier
    // would make it a plain cache read.
    h.frames(2);
    writeFile(cache("stage_o"), "written meanwhile");
    // Set while the pieces are still arriving, so it is in place when the finished download is
    // written.
    WWWHelper::SimulateWriteError = c.err;
    runUntil([&] { return calls.count > 0; });
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.status, 1);
    EXPECT_EQ(*calls.value, "written meanwhile") << "the failed write left the file as it was";
    EXPECT_GE(lineOf("[WWWHelper] DoGetContentOverride: stage_o\n", eng::LogLevel::Info), 0);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, c.title);
    EXPECT_EQ(dialogs[0].confirm, "Ok");
    EXPECT_EQ(dialogs[0].cancel, "");
    EXPECT_TRUE(dialogs[0].backKey);
    // The two mapped codes share the disk space message; an unmapped error asks for a screenshot
    // instead.
    if (c.code != "39" && c.code != "112") {
      EXPECT_EQ(dialogs[0].message, "Please take screenshot of this message then send it to our support team!\nThanks!");
    } else {
      EXPECT_EQ(dialogs[0].message,
                "You do not have enough device space to save game content! Please remove some files unnecessary and "
                "try again!");
    }
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0].rfind("DoLoadFile|", 0), 0u);
    // The event of the failed write names the hidden address and the mapped code, and it comes
    // last.
    EXPECT_EQ(analytics[1], "DoLoadFile|" + WWWHelper::HideUrl(server.url("/o")) + "|" + c.code);
  }
  WWWHelper::SimulateWriteError = 0;
  DataHooks::ShowMessage.clear();
  log.clear();
  // The empty slot says why nothing shows.
  std::filesystem::remove(cache("stage_o"));
  Calls<std::string> calls;
  // Same sequence as in the loop, now with nobody listening to the hook: the download must still
  // finish and report.
  host->startTask(WWWHelper::DoGetContent<std::string>(calls.callback(), server.url("/o"), "stage_o", 5.f));
  h.frames(2);
  writeFile(cache("stage_o"), "x");
  WWWHelper::SimulateWriteError = ENOSPC;
  runUntil([&] { return calls.count > 0; });
  EXPECT_GE(lineOf("PopupMes NULL", eng::LogLevel::Error), 0);
}

// Checks that the same names are refused by the download, the existence test and the deletion,
// then does the same for full paths given to DoLoadFile.
TEST_F(Downloader, FileNamesThatCouldLeaveTheDataFolderAreRefused) {
  // Beside this test's own data folder, so parallel runs do not share it.
  std::string outside = h.dataDir().filename().string() + ".outside";
  // The file really exists, so a refusal of its relative name cannot be mistaken for a missing
  // file.
  writeFile(h.dataDir().parent_path() / outside, "x");
  server.route("/a", body("content"));
  // The length is passed because construction from a plain literal would stop at the NUL and test
  // the harmless name "stage". The 7 counts five letters, the NUL and the x.
  const std::string nul("stage\0x", 7);
  // The accepted names matter as much as the refused ones: "a..b" and "..hidden" contain two dots
  // but are ordinary file names, so a plain search for ".." would be too strict.
  struct Case {
    std::string name;
    bool refused;
  } cases[] = {
      {"../" + outside, true}, {"a/b", true},      {"a\\b", true},      {"..", true},   {".", true},
      {"", true},              {nul, true},        {"/abs", true},      {"a..b", false}, {"..hidden", false},
      {"stage.mid", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name '" + c.name + "'");
    log.clear();
    // The server's count grows over all cases, so each case compares with its own starting value.
    int before = server.requestCount("/a");
    Calls<Bytes> calls;
    runOnce(WWWHelper::DoGetContent<Bytes>(calls.callback(), server.url("/a"), c.name, false), calls);
    EXPECT_EQ(calls.status, c.refused ? code(WStatus::UnknowError) : code(WStatus::Success));
    EXPECT_EQ(WWWHelper::IsExit(c.name), !c.refused);
    if (!c.refused) {
      EXPECT_EQ(readAll(cache(c.name)), "content");
      EXPECT_EQ(server.requestCount("/a") - before, 1);
      WWWHelper::Delete(c.name);
      EXPECT_FALSE(std::filesystem::exists(cache(c.name)));
      continue;
    }
    Calls<Bytes> retried;
    // A refusal is final. Asking for a retry must not start the countdown, since the name would be
    // no better the second time.
    runOnce(WWWHelper::DoGetContent<Bytes>(retried.callback(), server.url("/a"), c.name, true), retried);
    EXPECT_EQ(retried.status, code(WStatus::UnknowError));
    EXPECT_EQ(log.count("Trying get"), 0);
    EXPECT_EQ(server.requestCount("/a"), before) << "refused before any request";
    // The log shows the NUL as a backslash and a zero, so the name stays readable in full.
    std::string shown = c.name == nul ? "stage\\0x" : c.name;
    EXPECT_GE(lineOf("[WWWHelper] DoGetContent refuses the file name " + shown, eng::LogLevel::Error), 0);
    WWWHelper::Delete(c.name);
    EXPECT_GE(lineOf("[WWWHelper] Delete refuses the file name " + shown, eng::LogLevel::Error), 0);
  }
  // Delete was called with this file's relative name above, so its survival shows that the refusal
  // did more than log.
  EXPECT_TRUE(std::filesystem::exists(h.dataDir().parent_path() / outside));
  // It lies next to the data folder and not inside it, so the test removes it itself.
  std::filesystem::remove(h.dataDir().parent_path() / outside);
  for (auto& f : filesIn(h.dataDir())) EXPECT_EQ(f.find("stage"), std::string::npos) << "no stray file: " << f;

  // Local paths may name any folder but not climb out of one, and never hold a NUL.
  writeFile(h.dataDir() / "a..b", "dots");
  writeFile(h.dataDir() / "..hidden", "hidden");
  writeFile(h.dataDir() / "sub" / "x", "x");
  const std::string dir = h.dataDir().string();
  // Here folders are allowed, but a path component that is exactly ".." is refused with either
  // kind of slash. That holds even for "/sub/..", which would end up inside the data folder again.
  struct PathCase {
    std::string path;
    bool refused;
  } paths[] = {
      {dir + "/../x", true},        {dir + "/sub/..", true},   {dir + "/sub\\..\\x", true},
      {dir + "/x" + std::string(1, '\0') + "y", true},         {dir + "/a..b", false},
      {dir + "/..hidden", false},   {dir + "/sub/x", false},
  };
  for (const PathCase& c : paths) {
    SCOPED_TRACE(c.path);
    log.clear();
    Calls<Bytes> read;
    runOnce(WWWHelper::DoLoadFile<Bytes>(read.callback(), c.path, false, 5), read);
    EXPECT_EQ(read.status, c.refused ? code(WStatus::UnknowError) : code(WStatus::Success));
    // Compares in both directions: the line must be there for a refused path and absent for an
    // accepted one.
    EXPECT_EQ(lineOf("[WWWHelper] DoLoadFile refuses the file name ", eng::LogLevel::Error) >= 0, c.refused);
  }
}

// A post maps failures differently from a download: a host that does not resolve gives UrlNotExit
// here, whereas DoGetContent reports NoInternet. Status 401 has its own code, and an answer that
// is not JSON gives PasserError.
TEST_F(Downloader, PostsReportByTheAnswer) {
  server.route("/ok", body(R"({"name":"Lime","level":3})"));
  server.route("/auth", body("no", 401));
  server.route("/500", body("no", 500));
  server.route("/empty", body(""));
  server.route("/text", body("not json"));
  server.route("/stall", cutShort(100, 10, true));
  struct Case {
    std::string url;
    bool online;
    WStatus status;
    std::string line;
  } cases[] = {
      {server.url("/ok"), true, WStatus::Success, "Result: {\"name\":\"Lime\""},
      {server.url("/ok"), false, WStatus::NoInternet, "[WWWHelper] Post:\nUrl: "},
      {server.url("/auth"), true, WStatus::Unauthorized, "401 Unauthorized"},
      {server.url("/500"), true, WStatus::UnknowError, "500 Internal Server Error"},
      {server.url("/empty"), true, WStatus::UnknowError, "\nUnkown"},
      {server.url("/text"), true, WStatus::PasserError, "\nError: [json.exception.parse_error"},
      {"http://sb-test.invalid/a/b", true, WStatus::UrlNotExit, "[Post]:\nUrl: sb-test.invalid/a/b\nError: "},
      {server.url("/stall"), true, WStatus::TimeOut, "\nError: Time out"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url + (c.online ? "" : " offline"));
    log.clear();
    eng::http::overrideReachability(c.online ? eng::http::Reachability::ReachableViaLocalAreaNetwork
                                             : eng::http::Reachability::NotReachable);
    Calls<Reply> calls;
    // The last argument is the time-out in seconds. It only decides the stalled case.
    runOnce(WWWHelper::DoPost<Reply>(c.url, Bytes{'h', 'i'}, {{"X-Game", "slice"}}, calls.callback(), 1.f), calls);
    EXPECT_EQ(calls.status, code(c.status));
    EXPECT_GE(lineOf(c.line, c.status == WStatus::Success ? eng::LogLevel::Info : eng::LogLevel::Error), 0);
    if (c.status == WStatus::Success) {
      EXPECT_EQ(calls.value->name, "Lime");
      EXPECT_EQ(calls.value->level, 3);
    }
  }
  EXPECT_TRUE(analytics.empty()) << "posts send no events";
  auto seen = server.requests();
  // Stops the test here if nothing arrived, because the next lines index the first element.
  ASSERT_FALSE(seen.empty());
  // The list covers the whole test, so the first entry belongs to the first case. Its header was
  // sent as "X-Game" but is looked up in lower case.
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, "hi");
  EXPECT_EQ(seen[0].headers["x-game"], "slice");
}

// Both loaders report a failure as a null sprite, whether the source is missing or its bytes are
// not an image.
TEST_F(Downloader, SpritesFromTheNetworkAndFromFiles) {
  server.route("/img/a.png", body(pngBytes(6, 4)));
  server.route("/img/bad.png", body("not an image"));
  writeFile(h.dataDir() / "b.png", pngBytes(3, 5));
  struct Case {
    bool local;
    std::string where;
    int width;  // 0: no sprite
  } cases[] = {
      {false, server.url("/img/a.png"), 6},
      {false, server.url("/img/missing.png"), 0},
      {false, server.url("/img/bad.png"), 0},
      {true, (h.dataDir() / "b.png").string(), 3},
      {true, (h.dataDir() / "none.png").string(), 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.where);
    int count = 0;
    std::shared_ptr<eng::Sprite> sprite;
    // The counter is needed because a null sprite looks the same as a callback that has not run
    // yet.
    auto result = [&](std::shared_ptr<eng::Sprite> s) { ++count, sprite = std::move(s); };
    host->startTask(c.local ? WWWHelper::DoLoadSprite(c.where, result) : WWWHelper::DoDownloadSprite(c.where, result));
    runUntil([&] { return count > 0; });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sprite != nullptr, c.width > 0);
    if (sprite) {
      EXPECT_EQ(sprite->pixelSize().x, c.width);
      // Both loaders must place the pivot in the centre of the image.
      EXPECT_EQ(sprite->pivot, (eng::Vec2{0.5f, 0.5f}));
    }
  }
  EXPECT_GE(lineOf("[WWWHelper] DownloadImg: ", eng::LogLevel::Error), 0);
}

// The static entries run their tasks on the component, so no host starts them here. The second
// half checks what happens when it is gone.
TEST_F(Downloader, StaticEntriesNeedTheComponent) {
  server.route("/a", body("a"));
  Calls<std::string> hosted;
  WWWHelper::GetContent<std::string>(hosted.callback(), server.url("/a"), "stage_h", false);
  runUntil([&] { return hosted.count > 0; });
  EXPECT_EQ(hosted.status, 1);

  // From here on www must not be used.
  h.scene().destroy(www->gameObject());
  h.frames(1);
  log.clear();
  Calls<std::string> content;
  WWWHelper::GetContent<std::string>(content.callback(), server.url("/a"), "stage_h", false);
  Calls<Reply> post;
  WWWHelper::Post<Reply>(server.url("/a"), {}, {}, post.callback(), 1);
  int sprites = 0;
  std::shared_ptr<eng::Sprite> sprite = std::make_shared<eng::Sprite>();
  WWWHelper::DownloadImg(server.url("/a"), [&](std::shared_ptr<eng::Sprite> s) { ++sprites, sprite = s; });
  // No frame has run since the calls, so without a component the callbacks must be called before
  // the entry returns. The cached "stage_h" from above does not help either.
  EXPECT_EQ(content.status, code(WStatus::UnknowError));
  EXPECT_EQ(post.status, code(WStatus::UnknowError));
  EXPECT_EQ(sprites, 1);
  EXPECT_FALSE(sprite);
  // One line for each of the three entries: content, post and image.
  EXPECT_EQ(log.count("[WWWHelper] is NULL"), 3);
}

TEST_F(Downloader, TheOfflineSettingHoldsAcrossComponents) {
  WWWHelper::SetOffline(true);
  EXPECT_TRUE(WWWHelper::IsOffline());
  EXPECT_FALSE(WWWHelper::IsConnected());
  EXPECT_EQ(www->status, WStatus::NoInternet);
  // Takes the test's override away, so that the next component has to bring the offline state back
  // from the stored setting.
  eng::http::overrideReachability(std::nullopt);
  h.scene().create("www2").addComponent<WWWHelper>();
  EXPECT_FALSE(WWWHelper::IsConnected()) << "a new component applies the stored choice";
  // The choice outlives the components, so it is switched back at the end.
  WWWHelper::SetOffline(false);
  EXPECT_FALSE(WWWHelper::IsOffline());
}

TEST_F(Downloader, SaveItemInfoWritesIndentedJson) {
  auto path = (h.dataDir() / "info.json").string();
  WWWHelper::SaveItemInfo(Reply{"Kiwi", 2}, path);
  // The JSON library keeps object keys sorted, so "level" comes before "name" although the macro
  // lists them the other way round. The indentation is two spaces.
  EXPECT_EQ(readAll(path), "{\n  \"level\": 2,\n  \"name\": \"Kiwi\"\n}");
  EXPECT_GE(lineOf("File created: " + path, eng::LogLevel::Info), 0);
  // Missing parent folders are not created. The failure reaches the caller as an exception, unlike
  // the downloads, which report by status.
  EXPECT_THROW(WWWHelper::SaveItemInfo(Reply{}, (h.dataDir() / "no" / "such" / "x.json").string()), std::runtime_error);
}
