// The HTTP client against a local server: bodies, posts, error texts, time-outs, downloads into
// files that appear only on success, cancellation and file:// reads.
#include <gtest/gtest.h>

#include "engine/io/http.hpp"
#include "tests/data/loaders_support.hpp"
#include "tests/support/harness.hpp"

using namespace loadertest;
using eng::http::Error;
using eng::http::Request;
using eng::http::Response;
using eng::http::Transfer;

namespace {

// Sends requests to a small local server whose routes answer, break off, stall or trickle on
// purpose, and checks what the client reports. Requests are built here and mostly go through
// fetch, which runs a Transfer and pumps the dispatch queue by hand until it is done, as no engine
// steps frames. Tests that watch progress or cancel hold the Transfer themselves and do their own
// pumping. Download tests also look at the target folder, where a failed or cancelled transfer
// must leave nothing new.
Request get(std::string url) {
  Request r;
  r.url = std::move(url);
  return r;
}

// The limit in seconds belongs to the test and is separate from the request's own time-outs, so it
// must be longer than those for them to show. The response is returned by value, since the
// Transfer ends with this call.
Response fetch(Request r, double seconds = 5) {
  Transfer t(std::move(r));
  EXPECT_TRUE(pumpUntil([&] { return t.done(); }, seconds)) << "no answer in time";
  return t.response();
}

}  // namespace

TEST(Http, GetGivesBodyStatusAndFullProgress) {
  test::HttpServer server;
  server.route("/hello", body("hello there"));
  Transfer t(get(server.url("/hello")));
  ASSERT_TRUE(pumpUntil([&] { return t.done(); }));
  const Response& r = t.response();
  EXPECT_TRUE(r.ok()) << r.errorText;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text(), "hello there");
  // "hello there" is 5 + 1 + 5 = 11 bytes.
  EXPECT_EQ(r.bytes, 11u);
  EXPECT_EQ(t.progress(), 1.f);
}

TEST(Http, PostSendsItsBodyAndHeaders) {
  test::HttpServer server;
  server.route("/post", body("{}"));
  Request r = get(server.url("/post"));
  r.method = eng::http::Method::Post;
  r.headers = {{"X-Key", "secret"}, {"Content-Type", "application/json"}};
  std::string payload(3000, 'p');  // over 1 KiB: must not wait for a "100 Continue"
  r.body.assign(payload.begin(), payload.end());
  Response resp = fetch(std::move(r), 3);
  EXPECT_TRUE(resp.ok()) << resp.errorText;
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, payload);
  // The header went out as "X-Key"; the server lists names in lower case, so they are looked up
  // that way.
  EXPECT_EQ(seen[0].headers["x-key"], "secret");
  EXPECT_EQ(seen[0].headers["content-type"], "application/json");
}

TEST(Http, FailuresCarryCurlTextOrTheStatusLine) {
  test::HttpServer server;
  server.route("/401", body("no", 401));
  server.route("/404", body("no", 404));
  server.route("/500", body("no", 500));
  // The route announces 1000 bytes, sends 100 and closes. The status line has arrived by then, so
  // the result is a partial transfer with status 200: success cannot be judged by the status
  // alone. Failures without an HTTP answer carry status 0.
  server.route("/short", cutShort(1000, 100, false));
  test::TempDir dir("http");
  struct Case {
    std::string url;
    Error error;
    long status;
    std::string text;
  } cases[] = {
      {server.url("/401"), Error::Http, 401, "HTTP/1.1 401 Unauthorized"},
      {server.url("/404"), Error::Http, 404, "HTTP/1.1 404 Not Found"},
      {server.url("/500"), Error::Http, 500, "HTTP/1.1 500 Internal Server Error"},
      {"http://127.0.0.1:" + std::to_string(test::HttpServer::closedPort()) + "/x", Error::CouldNotConnect, 0,
       "Couldn't connect to server"},
      {server.url("/short"), Error::Partial, 200, "Transferred a partial file"},
      {eng::http::fileUrl(dir.path / "missing.bin"), Error::File, 0, "Couldn't read a file:// file"},
      {eng::http::fileUrl(dir.path), Error::File, 0, "Couldn't read a file:// file"},  // a folder
      {"ftp://127.0.0.1/x", Error::Other, 0, "Unsupported protocol"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    Response r = fetch(get(c.url));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errorText, c.text);
  }
}

TEST(Http, IdleTimeOutEndsAStallButNotASteadySlowBody) {
  test::HttpServer server;
  server.route("/stall", cutShort(1000, 100, true));
  server.route("/slow", slow(500, 50, 60));  // a piece every 60 ms, 0.6 s in all

  Request stall = get(server.url("/stall"));
  stall.idleTimeout = 0.3;
  auto start = Wall::now();
  Response r = fetch(stall);
  EXPECT_EQ(r.error, Error::TimedOut);
  EXPECT_EQ(r.errorText, "Timeout was reached");
  EXPECT_LT(secondsSince(start), 2.0);

  Request steady = get(server.url("/slow"));
  // The 0.3 s limit is shorter than the whole 0.6 s transfer but longer than the 60 ms between
  // pieces, so it passes only if silence is measured and each piece starts the wait again.
  steady.idleTimeout = 0.3;
  r = fetch(steady);
  EXPECT_TRUE(r.ok()) << r.errorText;
  EXPECT_EQ(r.bytes, 500u);
}

TEST(Http, TotalTimeOutEndsASlowBody) {
  test::HttpServer server;
  server.route("/slow", slow(3000, 100, 100));  // 3 s in all
  Request r = get(server.url("/slow"));
  // The body needs 30 pieces at 100 ms, so 0.5 s cuts it off after the first few. The byte count
  // still tells how much had come.
  r.timeout = 0.5;
  r.idleTimeout = 0.3;  // never reached: bytes keep coming
  auto start = Wall::now();
  Response resp = fetch(r);
  EXPECT_EQ(resp.error, Error::TimedOut);
  EXPECT_GT(resp.bytes, 0u);
  EXPECT_LT(secondsSince(start), 2.0);
}

TEST(Http, DownloadedFileAppearsOnlyWhenTheWholeBodyArrived) {
  test::HttpServer server;
  server.route("/good", body("fresh content"));
  server.route("/short", cutShort(5000, 1000, false));
  server.route("/stall", cutShort(5000, 1000, true));
  server.route("/404", body("error page", 404));
  test::TempDir dir("http");
  auto target = dir.path / "cache" / "stage.mid";

  for (const char* path : {"/short", "/stall", "/404"}) {
    SCOPED_TRACE(path);
    // This also creates the "cache" folder. The old file must survive all three failures,
    // including the 404, whose "error page" body must not end up in the target.
    writeFile(target, "old content");
    Request r = get(server.url(path));
    r.saveTo = target;
    r.idleTimeout = 0.3;
    Response resp = fetch(r);
    EXPECT_FALSE(resp.ok());
    EXPECT_EQ(readAll(target), "old content") << "a failed download keeps what was there";
    EXPECT_EQ(filesIn(target.parent_path()), std::vector<std::string>{"stage.mid"}) << "no temporary left";
    std::filesystem::remove(target);
  }

  Request r = get(server.url("/good"));
  r.saveTo = target;
  Response resp = fetch(r);
  EXPECT_TRUE(resp.ok()) << resp.errorText;
  EXPECT_TRUE(resp.body.empty()) << "the body went to the file";
  // "fresh content" is 5 + 1 + 7 = 13 bytes, counted although the body in memory stays empty.
  EXPECT_EQ(resp.bytes, 13u);
  EXPECT_EQ(readAll(target), "fresh content");
  EXPECT_EQ(filesIn(target.parent_path()), std::vector<std::string>{"stage.mid"});
}

TEST(Http, CancelledTransferNeverCompletesAndLeavesNoFile) {
  test::HttpServer server;
  server.route("/stall", cutShort(5000, 1000, true));
  test::TempDir dir("http");
  // The count covers the whole process and earlier transfers may still be winding down, so the end
  // is compared with this value and not with 0.
  int before = eng::http::liveTransfers();
  {
    Request r = get(server.url("/stall"));
    r.saveTo = dir.path / "big.bin";
    Transfer t(r);
    // Waiting for the first bytes makes sure the cancel hits a transfer that is under way; with
    // 1000 of 5000 bytes sent, progress lies between 0 and 1.
    ASSERT_TRUE(pumpUntil([&] { return t.bytesReceived() > 0; }));
    EXPECT_GT(t.progress(), 0.f);
    EXPECT_LT(t.progress(), 1.f);
    t.cancel();
    // The condition is never true, so this pumps for the full 0.1 s and gives a late completion
    // the chance to show up.
    pumpUntil([] { return false; }, 0.1);
    EXPECT_FALSE(t.done());
  }
  EXPECT_TRUE(pumpUntil([&] { return eng::http::liveTransfers() == before; })) << "the worker let go of it";
  EXPECT_TRUE(filesIn(dir.path).empty());
}

TEST(Http, FileUrlsAndPlainPathsReadLocalFiles) {
  test::TempDir dir("http");
  // In a URL, "#" starts a fragment and "%" an escape, so fileUrl has to encode this name, while
  // the plain path must be taken literally.
  auto file = dir.path / "a b#c%d.txt";
  writeFile(file, "local bytes");
  for (const std::string& url : {eng::http::fileUrl(file), file.string()}) {
    SCOPED_TRACE(url);
    Transfer t(get(url));
    ASSERT_TRUE(pumpUntil([&] { return t.done(); }));
    EXPECT_TRUE(t.response().ok()) << t.response().errorText;
    EXPECT_EQ(t.response().text(), "local bytes");
    EXPECT_EQ(t.progress(), 1.f);
  }
}

TEST(Http, ReachabilityCanBePretended) {
  using eng::http::Reachability;
  auto real = eng::http::reachability();
  EXPECT_NE(real, Reachability::ReachableViaCarrierDataNetwork) << "a desktop has no carrier data";
  eng::http::overrideReachability(Reachability::NotReachable);
  EXPECT_EQ(eng::http::reachability(), Reachability::NotReachable);
  // The override holds for the whole process, so it is lifted again; later tests would otherwise
  // see no network.
  eng::http::overrideReachability(std::nullopt);
  EXPECT_EQ(eng::http::reachability(), real);
}
