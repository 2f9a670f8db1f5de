// The loaders of FileExtend and WWWHelper, run as tasks in a headless engine against a local HTTP
// server: what each reports (exactly once), what it logs, the files it leaves, and what happens
// when its component goes away mid-download.
#include <gtest/gtest.h>

#include "data/records.hpp"
#include "data/storage/file_loaders.hpp"
#include "data/storage/www_helper.hpp"
#include "engine/core/scene.hpp"
#include "engine/platform/resources.hpp"
#include "tests/data/loaders_support.hpp"
#include "tests/support/harness.hpp"

using namespace loadertest;
using loaders::Bytes;
using loaders::TextAsset;
using FileStatus = FileExtendLoaders::Status;
using WStatus = WWWHelper::Status;

namespace {

// Starts loader tasks on a component of a headless engine, steps frames until the callback
// reports, then checks status, value, log lines and files. Most tests go through runOnce, which
// also demands exactly one report; where a callback has another shape, the task is started by hand
// and the reports are counted locally. Time-outs, progress events and hooks are static and shared
// by the loaders, and the fixture resets them after each test, so a test may change them without
// undoing it.
struct Record {
  std::string name;
  int level = 0;
};
// With this form of the macro a missing key takes the value of a default-made Record, so
// {"name":"Lime"} gives level 0, and unknown keys are skipped. It has to stand in the same
// namespace as the type for the JSON library to find it.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Record, name, level)

}  // namespace

// ---- FileExtend: one address ----

TEST_F(Loaders, FetchesGiveTextBytesTextureAndAudio) {
  server.route("/t", body("some text"));
  // The explicit length 3 is needed because the first byte is zero; without it the string would
  // end there and be empty.
  server.route("/b", body(std::string("\x00\x01\x02", 3)));
  server.route("/png", body(pngBytes(4, 3)));
  server.route("/wav", body(wavBytes(4410)));

  Calls<std::string> text;
  runOnce(FileExtendLoaders::DoGetString(text.callback(), server.url("/t"), "ignored", 5), text);
  EXPECT_EQ(text.status, code(FileStatus::Success));
  ASSERT_TRUE(text.value);
  EXPECT_EQ(*text.value, "some text");
  EXPECT_GE(lineOf("DoGetString DONE " + server.url("/t"), eng::LogLevel::Info), 0);

  Calls<Bytes> bytes;
  runOnce(FileExtendLoaders::DoLoadFile<Bytes>(bytes.callback(), server.url("/b"), "", 5), bytes);
  EXPECT_EQ(bytes.status, 1);
  EXPECT_EQ(*bytes.value, (Bytes{0, 1, 2}));

  Calls<eng::Image> image;
  runOnce(FileExtendLoaders::DoLoadFile<eng::Image>(image.callback(), server.url("/png"), "", 5), image);
  EXPECT_EQ(image.status, 1);
  ASSERT_TRUE(image.value);
  EXPECT_EQ(image.value->width, 4);
  EXPECT_EQ(image.value->height, 3);

  Calls<eng::AudioClip> clip;
  runOnce(FileExtendLoaders::DoLoadFile<eng::AudioClip>(clip.callback(), server.url("/wav"), "", 5), clip);
  EXPECT_EQ(clip.status, 1);
  ASSERT_TRUE(clip.value);
  // 4410 samples at 44100 per second last 0.1 s.
  EXPECT_NEAR(clip.value->length(), 0.1, 1e-3);

  Calls<Record> other;  // no fetch for this kind
  runOnce(FileExtendLoaders::DoLoadFile<Record>(other.callback(), server.url("/t"), "", 5), other);
  EXPECT_EQ(other.status, -1);
}

TEST_F(Loaders, FetchFailuresReportMinusOneAfterTheErrorAndFailLines) {
  server.route("/401", body("", 401));
  server.route("/500", body("", 500));
  // This route answers with status 200, so the transfer itself succeeds and the failure comes from
  // decoding. That is why its case is fetched as a texture.
  server.route("/garbage", body("not an image"));
  std::string refused = "http://127.0.0.1:" + std::to_string(test::HttpServer::closedPort()) + "/x";
  struct Case {
    std::string url;
    bool texture;
    std::string error;
  } cases[] = {
      {server.url("/missing"), false, "HTTP/1.1 404 Not Found"},
      {server.url("/401"), false, "HTTP/1.1 401 Unauthorized"},
      {server.url("/500"), false, "HTTP/1.1 500 Internal Server Error"},
      {refused, false, "Couldn't connect to server"},
      {server.url("/garbage"), true, "Image data could not be decoded"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The log is emptied for each case, so a line found below belongs to this address and not to
    // the one before.
    log.clear();
    std::string member = c.texture ? "DoGetTexture" : "DoGetString";
    if (c.texture) {
      Calls<eng::Image> calls;
      runOnce(FileExtendLoaders::DoGetTexture(calls.callback(), c.url, "", 5), calls);
      EXPECT_EQ(calls.status, -1);
      EXPECT_FALSE(calls.value);
    } else {
      Calls<std::string> calls;
      runOnce(FileExtendLoaders::DoGetString(calls.callback(), c.url, "", 5), calls);
      EXPECT_EQ(calls.status, -1);
      EXPECT_FALSE(calls.value);
    }
    int error = lineOf(c.error, eng::LogLevel::Error);
    int fail = lineOf(member + " FAIL " + c.url, eng::LogLevel::Error);
    // lineOf gives -1 for a missing line, and a found fail line would beat -1, so the error line
    // must be shown to exist before the two positions are compared.
    EXPECT_GE(error, 0);
    EXPECT_GT(fail, error) << "the error text comes first";
    EXPECT_EQ(lineOf(" DONE ", eng::LogLevel::Info), -1);
  }
}

TEST_F(Loaders, TotalAndIdleTimeOutsFail) {
  server.route("/slow", slow(4000, 100, 100));      // 4 s, bytes always coming
  server.route("/stall", cutShort(4000, 100, true));  // silent after 100 bytes

  Calls<std::string> total;
  auto start = Wall::now();
  runOnce(FileExtendLoaders::DoGetString(total.callback(), server.url("/slow"), "", 1), total);
  EXPECT_EQ(total.status, -1);
  // The tolerance works both ways: a failure before 0.3 s would mean that something other than the
  // time-out ended the request, and one after 1.7 s that the limit came late. The whole body would
  // take 4 s.
  EXPECT_NEAR(secondsSince(start), 1.0, 0.7) << "a time-out of 1 whole second";
  EXPECT_GE(lineOf("Timeout was reached", eng::LogLevel::Error), 0);

  // The total is passed as 0 this time, so the shortened idle limit has to end the stalled
  // request.
  FileExtendLoaders::IdleTimeOut = 0.3f;
  Calls<std::string> idle;
  start = Wall::now();
  runOnce(FileExtendLoaders::DoGetString(idle.callback(), server.url("/stall"), "", 0), idle);
  EXPECT_EQ(idle.status, -1);
  EXPECT_LT(secondsSince(start), 1.5);
}

// ---- FileExtend: downloads into the data folder ----

TEST_F(Loaders, DownloadRaisesProgressUpToOneAndReportsThePath) {
  std::string content(20000, 'd');
  auto route = body(content);
  // Ten pieces of 2000 bytes at 30 ms spread the body over about 0.3 s and many frames, so several
  // progress steps can be seen and not just the final 1.
  route.piece = 2000;
  route.pieceDelayMs = 30;
  server.route("/file", route);
  std::vector<std::pair<int, float>> progress;
  auto token = FileExtendLoaders::OnProcessChanged.add([&](int s, float p) { progress.emplace_back(s, p); });

  int reports = 0, status = 0;
  // This loader hands over a plain string, the path on success or the error text on failure, where
  // Calls expects a shared pointer. Hence the hand-written callback and counters.
  std::string value;
  host->startTask(FileExtendLoaders::DoDownloadFile([&](int s, std::string v) { ++reports, status = s, value = v; },
                                                    server.url("/file"), "stage.bin", 5));
  runUntil([&] { return reports > 0; });
  // The listener refers to the local progress list, so it is removed as soon as the download has
  // reported.
  FileExtendLoaders::OnProcessChanged.remove(token);

  auto path = (h.dataDir() / "stage.bin").string();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(value, path);
  EXPECT_EQ(readAll(path), content);
  ASSERT_GE(progress.size(), 3u) << "progress while the body arrives";
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].first, code(FileStatus::Download));
    if (i) {
      EXPECT_GT(progress[i].second, progress[i - 1].second) << "raised only when it changes";
    }
  }
  EXPECT_EQ(progress.back().second, 1.f);
  EXPECT_GE(lineOf("DoDownloadFile path" + path, eng::LogLevel::Info), 0);
  EXPECT_GE(lineOf("File successfully downloaded and saved to " + path, eng::LogLevel::Info), 0);
}

TEST_F(Loaders, FailedOrPartialDownloadLeavesNoFile) {
  server.route("/short", cutShort(5000, 2000, false));
  server.route("/stall", cutShort(5000, 2000, true));
  FileExtendLoaders::IdleTimeOut = 0.3f;
  struct Case {
    std::string path, error;
  } cases[] = {{"/short", "Transferred a partial file"},
               {"/stall", "Timeout was reached"},
               {"/missing", "HTTP/1.1 404 Not Found"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    int reports = 0, status = 0;
    std::string value;
    host->startTask(FileExtendLoaders::DoDownloadFile(
        [&](int s, std::string v) { ++reports, status = s, value = v; }, server.url(c.path), "part.bin", 0));
    runUntil([&] { return reports > 0; });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(value, c.error) << "the download passes its error text";
    EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "part.bin"));
    // Looking for the name inside longer names also catches a temporary file named after the
    // target, which the exact check above would miss.
    for (auto& f : filesIn(h.dataDir())) EXPECT_EQ(f.find("part.bin"), std::string::npos) << f;
  }
}

TEST_F(Loaders, CachedFetchDownloadsOnceAndRetriesOnlyWhenAsked) {
  server.route("/stage", body("midi bytes"));

  Calls<Bytes> first;
  runOnce(FileExtendLoaders::DoGetFile<Bytes>(first.callback(), server.url("/stage"), "stage1.mid", 5, false), first);
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(std::string(first.value->begin(), first.value->end()), "midi bytes");
  Calls<std::string> again;
  // The file name decides whether a request is needed, not the address: the copy saved by the
  // first call is found under "stage1.mid" and read, here even as another type. The same goes for
  // "local.mid", which no loader ever fetched.
  runOnce(FileExtendLoaders::DoGetFile<std::string>(again.callback(), server.url("/stage"), "stage1.mid", 5, true),
          again);
  EXPECT_EQ(*again.value, "midi bytes");
  EXPECT_EQ(server.requestCount("/stage"), 1) << "the cached copy is read without a request";

  writeFile(h.dataDir() / "local.mid", "already here");
  Calls<std::string> local;
  runOnce(FileExtendLoaders::DoGetFile<std::string>(local.callback(), server.url("/never"), "local.mid", 5, true),
          local);
  EXPECT_EQ(*local.value, "already here");
  EXPECT_EQ(server.requestCount("/never"), 0);

  // No route exists for either address, so each request ends in a 404. Without retry one request
  // is made; with it a second follows and then no more. The load step runs after that and reports
  // the missing file as -1.
  for (bool retry : {false, true}) {
    SCOPED_TRACE(retry);
    std::string path = retry ? "/gone-retry" : "/gone";
    Calls<Bytes> gone;
    runOnce(FileExtendLoaders::DoGetFile<Bytes>(gone.callback(), server.url(path), "gone.mid", 5, retry), gone);
    EXPECT_EQ(gone.status, -1) << "the load of a file that never came";
    EXPECT_EQ(server.requestCount(path), retry ? 2 : 1);
    EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "gone.mid"));
  }
}

TEST_F(Loaders, JsonRecordsAndTheirDecodeFailures) {
  server.route("/ok", body(R"({"name":"Kiwi","level":7,"extra":true})"));
  server.route("/bad", body("{not json"));

  Calls<Record> ok;
  runOnce(FileExtendLoaders::DoDownloadJson<Record>(ok.callback(), server.url("/ok")), ok);
  EXPECT_EQ(ok.status, 1);
  EXPECT_EQ(ok.value->name, "Kiwi");
  EXPECT_EQ(ok.value->level, 7);
  EXPECT_GE(lineOf("DoDownloadJson DONE " + server.url("/ok"), eng::LogLevel::Info), 0);

  server.route("/track", body(R"({"urlMid":"http://cdn/1.mid","urlMp3":null})"));
  // This body is valid JSON but an array, so it parses and then fails to fit the record. The
  // caller sees the same -1 as for text that does not parse.
  server.route("/notrack", body(R"(["urlMid"])"));
  Calls<TrackData> track;  // a game record reads its own JSON form
  runOnce(FileExtendLoaders::DoDownloadJson<TrackData>(track.callback(), server.url("/track")), track);
  EXPECT_EQ(track.status, 1);
  EXPECT_EQ(track.value->urlMid, Text("http://cdn/1.mid"));
  EXPECT_EQ(track.value->urlMp3, std::nullopt);
  Calls<TrackData> notTrack;
  runOnce(FileExtendLoaders::DoDownloadJson<TrackData>(notTrack.callback(), server.url("/notrack")), notTrack);
  EXPECT_EQ(notTrack.status, -1);

  Calls<Record> bad;
  runOnce(FileExtendLoaders::DoDownloadJson<Record>(bad.callback(), server.url("/bad")), bad);
  EXPECT_EQ(bad.status, -1);
  // The fail line differs by cause: a body that cannot be parsed logs the parser's message, a
  // failed download logs the address.
  EXPECT_GE(lineOf("DoDownloadJson FAIL [json.exception.parse_error", eng::LogLevel::Error), 0);

  Calls<Record> missing;
  runOnce(FileExtendLoaders::DoDownloadJson<Record>(missing.callback(), server.url("/none")), missing);
  EXPECT_EQ(missing.status, -1);
  EXPECT_GE(lineOf("DoDownloadJson FAIL " + server.url("/none"), eng::LogLevel::Error), 0);
}

TEST_F(Loaders, SpriteCoversTheWholeImageWithItsPivotAtTheBottomLeft) {
  server.route("/shot.png", body(pngBytes(256, 128)));
  int reports = 0;
  std::shared_ptr<eng::Sprite> sprite;
  // This callback has no status argument; a null sprite is the sign of failure.
  auto keep = [&](std::shared_ptr<eng::Sprite> s) { ++reports, sprite = std::move(s); };
  host->startTask(FileExtendLoaders::DoLoadSprite(server.url("/shot.png"), keep));
  runUntil([&] { return reports > 0; });
  EXPECT_EQ(reports, 1);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pixelSize().x, 256);
  EXPECT_EQ(sprite->pixelSize().y, 128);
  EXPECT_EQ(sprite->pivot.x, 0);
  EXPECT_EQ(sprite->pivot.y, 0);

  // The count starts again but sprite still holds the first image, so finding it empty at the end
  // proves that the failed load passed null.
  reports = 0;
  host->startTask(FileExtendLoaders::DoLoadSprite(server.url("/none.png"), keep));
  runUntil([&] { return reports > 0; });
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(sprite);
}

// ---- FileExtend: packaged resources ----

TEST_F(Loaders, ResourcesLoadAtOnceOrInTheBackground) {
  // Resources are asked for without their extension: this file is loaded as "Texts/en-UK", and the
  // clip below takes the name "Default" from its file.
  writeFile(resources.path / "Texts" / "en-UK.json", R"({"hi":"Hello"})");
  writeFile(resources.path / "Musics" / "Default.wav", wavBytes(441));

  Calls<TextAsset> text;
  // This call needs no task and no frame: the callback has run by the time it returns, so the
  // count is checked at once.
  FileExtendLoaders::LoadResource<TextAsset>(text.callback(), "Texts/en-UK");
  EXPECT_EQ(text.count, 1);
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.value->text, R"({"hi":"Hello"})");
  Calls<Bytes> bytes;
  FileExtendLoaders::LoadResource<Bytes>(bytes.callback(), "Texts/en-UK");
  // {"hi":"Hello"} is 14 characters: two braces, 4 for the quoted key, a colon and 7 for the
  // quoted value.
  EXPECT_EQ(bytes.value->size(), 14u) << "a byte array is the text asset's bytes";

  Calls<eng::AudioClip> clip;
  host->startTask(FileExtendLoaders::DoLoadResourceAsync<eng::AudioClip>(clip.callback(), "Musics/Default"));
  EXPECT_EQ(clip.count, 0) << "a background load takes at least a frame";
  runUntil([&] { return clip.count > 0; });
  EXPECT_EQ(clip.count, 1);
  EXPECT_EQ(clip.status, 1);
  EXPECT_EQ(clip.value->name(), "Default");

  Calls<Bytes> asyncBytes;
  runOnce(FileExtendLoaders::DoLoadResourceAsync<Bytes>(asyncBytes.callback(), "Texts/en-UK"), asyncBytes);
  EXPECT_EQ(asyncBytes.value->size(), 14u);

  std::string message = "There is no file with the name [Musics/Nope] in any of the Resources folders.\n Check that "
                        "the spelling of the fileName (without the extension) is correct or if the file exists in "
                        "under a Resources folder";
  Calls<eng::AudioClip> missing;
  runOnce(FileExtendLoaders::DoLoadResourceAsync<eng::AudioClip>(missing.callback(), "Musics/Nope"), missing);
  EXPECT_EQ(missing.status, -1);
  // The count is exact: the background load logs the full text once, and the direct load further
  // down brings it to 2, so both paths word the failure alike and neither logs it twice.
  EXPECT_EQ(log.count(message), 1);
  Calls<TextAsset> missingNow;
  FileExtendLoaders::LoadResource<TextAsset>(missingNow.callback(), "Musics/Nope");
  EXPECT_EQ(missingNow.status, -1);
  EXPECT_EQ(log.count(message), 2);

  Calls<eng::Image> otherKind;
  // The resource exists but is a text, so asking for an image fails like a missing one. LoadFile
  // below fails too for this kind, and reports before it returns, with no frame in between.
  FileExtendLoaders::LoadResource<eng::Image>(otherKind.callback(), "Texts/en-UK");
  EXPECT_EQ(otherKind.status, -1);
  Calls<TextAsset> never;
  FileExtendLoaders::LoadFile<TextAsset>(never.callback(), "Texts/en-UK");
  EXPECT_EQ(never.count, 1);
  EXPECT_EQ(never.status, -1);
}

// ---- WWWHelper ----

TEST_F(Loaders, LocalFileReadsReportTheirStatus) {
  auto dir = h.dataDir();
  writeFile(dir / "a.bytes", "abc");
  writeFile(dir / "a.png", pngBytes(2, 2));
  writeFile(dir / "a.wav", wavBytes(100));
  std::vector<std::string> analytics;
  // The three arguments are joined into one string, so a single comparison checks the action, the
  // address and the reason together with their order.
  DataHooks::LogDownload.fill([&](const std::string& a, const std::string& u, const std::string& e) {
    analytics.push_back(a + "|" + u + "|" + e);
  });

  Calls<Bytes> bytes;
  runOnce(WWWHelper::DoLoadFile<Bytes>(bytes.callback(), (dir / "a.bytes").string(), false, 5), bytes);
  EXPECT_EQ(bytes.status, code(WStatus::Success));
  EXPECT_EQ(bytes.value->size(), 3u);
  EXPECT_GE(lineOf("[WWWHelper] DoLoadFile " + (dir / "a.bytes").string() + "\nTrue", eng::LogLevel::Info), 0);
  Calls<eng::Image> image;
  runOnce(WWWHelper::DoLoadFile<eng::Image>(image.callback(), (dir / "a.png").string(), false, 5), image);
  EXPECT_EQ(image.status, 1);
  Calls<eng::AudioClip> clip;
  runOnce(WWWHelper::DoLoadFile<eng::AudioClip>(clip.callback(), (dir / "a.wav").string(), false, 5), clip);
  EXPECT_EQ(clip.status, 1);

  auto missing = (dir / "sub" / "missing.mid").string();
  Calls<Bytes> gone;
  runOnce(WWWHelper::DoLoadFile<Bytes>(gone.callback(), missing, true, 5), gone);
  EXPECT_EQ(gone.status, code(WStatus::FileNotFound));
  EXPECT_GE(lineOf("[WWWHelper] DoLoadFile NotFound " + missing, eng::LogLevel::Error), 0);
  // Three loads succeeded before this one, so a size of 1 also shows that they sent no analytics.
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0], "DoLoadFile|" + WWWHelper::HideUrl(missing) + "|fileNotFound");

  Calls<Bytes> folder;  // a folder is no file
  runOnce(WWWHelper::DoLoadFile<Bytes>(folder.callback(), dir.string(), false, 5), folder);
  EXPECT_EQ(folder.status, code(WStatus::FileNotFound));
}

TEST_F(Loaders, UnusableLocalFilesReport407AndAreDeletedOnlyWhenAsked) {
  struct Case {
    const char* file;
    std::string content;
    bool asText, deleteIfError;
    // A null line means that the case keeps its file and must log no deletion and send no
    // analytics.
    const char* line;
    const char* analytics;
  } cases[] = {
      {"e.bytes", "", false, true, "DoLoadFile Error Delete ", "bytesLengthZero"},
      {"e.bytes", "", false, false, nullptr, nullptr},
      {"e.txt", "", true, true, "DoLoadFile Delete ", "stringIsNullOrEmpty"},
      {"e.txt", "", true, false, nullptr, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.deleteIfError ? " delete" : " keep"));
    log.clear();
    std::vector<std::string> analytics;
    DataHooks::LogDownload.fill([&](const std::string&, const std::string&, const std::string& e) { analytics.push_back(e); });
    auto path = h.dataDir() / c.file;
    // The file is written anew for each case, because a deleting case before it has removed the
    // one of the same name.
    writeFile(path, c.content);
    int status = 0, count = 0;
    // The requested type picks the test for emptiness, zero bytes or an empty string, and each has
    // its own log line and reason. The two calls therefore need separate Calls types and copy
    // their results into shared variables.
    if (c.asText) {
      Calls<std::string> calls;
      runOnce(WWWHelper::DoLoadFile<std::string>(calls.callback(), path.string(), c.deleteIfError, 5), calls);
      status = calls.status, count = calls.count;
    } else {
      Calls<Bytes> calls;
      runOnce(WWWHelper::DoLoadFile<Bytes>(calls.callback(), path.string(), c.deleteIfError, 5), calls);
      status = calls.status, count = calls.count;
    }
    EXPECT_EQ(count, 1) << "reported also when the file is kept";
    EXPECT_EQ(status, code(WStatus::UnknowError));
    EXPECT_EQ(std::filesystem::exists(path), !c.deleteIfError);
    // The analytics pointer is null whenever the line is, and a string must not be made from a
    // null pointer, so both are used under this check.
    if (c.line) {
      EXPECT_GE(lineOf(std::string("[WWWHelper] ") + c.line + path.string() + " ", eng::LogLevel::Error), 0);
      EXPECT_EQ(analytics, std::vector<std::string>{c.analytics});
    } else {
      EXPECT_TRUE(analytics.empty());
    }
    std::filesystem::remove(path);
  }
}

TEST_F(Loaders, JsonDownloadsMapFailuresToFileNotFoundAndPasserError) {
  server.route("/ok", body(R"({"name":"Lime"})"));
  server.route("/bad", body("[1, 2"));
  server.route("/500", body("{}", 500));
  server.route("/stall", cutShort(100, 10, true));
  // DoDownloadJson is given no time-out here, so the stalled route depends on this static limit.
  // It has to be well below the 5 s that runOnce waits.
  WWWHelper::RequestIdleTimeOut = 0.3f;
  std::string refused = "http://127.0.0.1:" + std::to_string(test::HttpServer::closedPort()) + "/a/b";
  struct Case {
    std::string url;
    WStatus status;
    std::string line;
  } cases[] = {
      {server.url("/ok"), WStatus::Success, ""},
      {server.url("/bad"), WStatus::PasserError, "[WWWHelper] DoDownloadJson: [json.exception.parse_error"},
      {server.url("/missing"), WStatus::FileNotFound, "[WWWHelper] DoDownloadJson: HTTP/1.1 404 Not Found"},
      {server.url("/500"), WStatus::FileNotFound, "[WWWHelper] DoDownloadJson: HTTP/1.1 500 Internal Server Error"},
      {refused, WStatus::FileNotFound, "[WWWHelper] DoDownloadJson: Couldn't connect to server"},
      {server.url("/stall"), WStatus::FileNotFound, "[WWWHelper] DoDownloadJson: Timeout was reached"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    log.clear();
    Calls<Record> calls;
    runOnce(WWWHelper::DoDownloadJson<Record>(calls.callback(), c.url), calls);
    EXPECT_EQ(calls.status, code(c.status));
    EXPECT_EQ(calls.value != nullptr, c.status == WStatus::Success);
    if (!c.line.empty()) {
      EXPECT_GE(lineOf(c.line, eng::LogLevel::Error), 0);
    }
  }
}

TEST_F(Loaders, HelperResourcesAndTheStaticEntry) {
  writeFile(resources.path / "tracks" / "1.mid", "MThd");
  Calls<TextAsset> now;
  runOnce(WWWHelper::DoLoadResourceSync<TextAsset>(now.callback(), "tracks/1"), now);
  EXPECT_EQ(now.status, 1);
  EXPECT_EQ(now.value->bytes(), (Bytes{'M', 'T', 'h', 'd'}));
  Calls<Bytes> later;
  runOnce(WWWHelper::DoLoadResource<Bytes>(later.callback(), "tracks/1"), later);
  EXPECT_EQ(later.status, 1);
  EXPECT_GE(lineOf("[WWWHelper] DoLoadResource tracks/1 Success", eng::LogLevel::Info), 0);
  Calls<TextAsset> none;
  runOnce(WWWHelper::DoLoadResourceSync<TextAsset>(none.callback(), "tracks/2"), none);
  EXPECT_EQ(none.status, code(WStatus::FileNotFound));
  EXPECT_GE(lineOf("[WWWHelper] There is no file with the name [tracks/2]", eng::LogLevel::Error), 0);

  writeFile(h.dataDir() / "x.txt", "x");
  Calls<std::string> orphan;
  // The scene holds no WWWHelper yet, so the static entry has no component to run its task on. It
  // reports UnknowError before returning, without a frame. This part must stay ahead of the
  // addComponent call below.
  WWWHelper::LoadFile<std::string>(orphan.callback(), (h.dataDir() / "x.txt").string(), false, 5);
  EXPECT_EQ(orphan.count, 1);
  EXPECT_EQ(orphan.status, code(WStatus::UnknowError));
  EXPECT_GE(lineOf("[WWWHelper] is NULL", eng::LogLevel::Error), 0);

  h.scene().create("www").addComponent<WWWHelper>();
  Calls<std::string> hosted;
  WWWHelper::LoadFile<std::string>(hosted.callback(), (h.dataDir() / "x.txt").string(), false, 5);
  runUntil([&] { return hosted.count > 0; });
  EXPECT_EQ(hosted.count, 1);
  EXPECT_EQ(*hosted.value, "x");
}

TEST_F(Loaders, ReachabilityAndShortAddresses) {
  using eng::http::Reachability;
  // The status and the network type are fields of this component, while isConnected is static, so
  // an instance is needed to see all the results.
  auto& www = h.scene().create("www").addComponent<WWWHelper>();
  struct Case {
    Reachability reach;
    bool connected;
    WStatus status;
    const char* type;
  } cases[] = {
      {Reachability::NotReachable, false, WStatus::NoInternet, "Unknow"},
      {Reachability::ReachableViaCarrierDataNetwork, true, WStatus::Success, "3G"},
      {Reachability::ReachableViaLocalAreaNetwork, true, WStatus::Success, "Wifi"},
  };
  for (auto& c : cases) {
    eng::http::overrideReachability(c.reach);
    // The order counts: calling IsConnected refreshes the static flag and the component's status,
    // and GetNetworkType refreshes networkType. Reading the fields first would give the values of
    // the case before.
    EXPECT_EQ(WWWHelper::IsConnected(), c.connected);
    EXPECT_EQ(WWWHelper::isConnected, c.connected);
    EXPECT_EQ(www.status, c.status);
    EXPECT_EQ(WWWHelper::GetNetworkType(), c.type);
    EXPECT_EQ(www.networkType, c.type);
  }
  // Four parts are cut to the last three, and a text with two gives an empty result. In the full
  // address the scheme and the empty part between the slashes count as parts, so the host and the
  // path are what remains.
  EXPECT_EQ(WWWHelper::HideUrl("a/b/c/d"), "b/c/d");
  EXPECT_EQ(WWWHelper::HideUrl("a/b"), "");
  EXPECT_EQ(WWWHelper::HideUrl("https://cdn.example.com/tracks/1.mid"), "cdn.example.com/tracks/1.mid");
}

// ---- a loader whose component goes away ----

TEST_F(Loaders, DestroyedHostStopsItsLoadersSilentlyAndLeavesNothingBehind) {
  // The route sends 5000 of 50000 bytes and then holds the connection, so the requests cannot
  // finish by themselves while the host is being destroyed.
  server.route("/stall", cutShort(50000, 5000, true));
  writeFile(resources.path / "Musics" / "Default.wav", wavBytes(44100));
  int before = eng::http::liveTransfers();
  int reports = 0;
  std::vector<float> progress;
  auto token = FileExtendLoaders::OnProcessChanged.add([&](int, float p) { progress.push_back(p); });

  auto& go = h.scene().create("doomed");
  auto& doomed = go.addComponent<Host>();
  doomed.startTask(FileExtendLoaders::DoDownloadFile([&](int, std::string) { ++reports; }, server.url("/stall"),
                                                     "doomed.bin", 0));
  Calls<Bytes> fetch;
  doomed.startTask(FileExtendLoaders::DoGetBytes(fetch.callback(), server.url("/stall"), "", 0));
  // Progress shows that the download is receiving, and a request count of 2 that the server has
  // seen both. Destroying the host earlier might stop tasks that had not yet sent anything.
  ASSERT_TRUE(waitUntil([&] { h.frames(1); }, [&] { return !progress.empty() && server.requestCount("/stall") == 2; }))
      << "both requests under way";
  // A background load still running when its host goes: its result is dropped.
  Calls<eng::AudioClip> clip;
  // Started after the wait, with no frame before the destroy, so its result cannot have been
  // delivered yet.
  doomed.startTask(FileExtendLoaders::DoLoadResourceAsync<eng::AudioClip>(clip.callback(), "Musics/Default"));

  h.scene().destroy(go);
  // Transfers run on worker threads, so their release may take a few frames; the count is compared
  // with the one taken at the start, as it covers the whole process.
  ASSERT_TRUE(waitUntil([&] { h.frames(1); }, [&] { return eng::http::liveTransfers() == before; }))
      << "the requests were released with their tasks";
  // These extra frames give a late callback time to arrive; checking at once could pass merely
  // because it had not come yet.
  h.frames(30);
  FileExtendLoaders::OnProcessChanged.remove(token);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(fetch.count, 0);
  EXPECT_EQ(clip.count, 0);
  EXPECT_FALSE(std::filesystem::exists(h.dataDir() / "doomed.bin"));
  // The search for "doomed" inside the names also finds a temporary file left by the broken
  // download.
  for (auto& f : filesIn(h.dataDir())) EXPECT_EQ(f.find("doomed"), std::string::npos) << f;
}
