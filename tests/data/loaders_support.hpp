#pragma once
// Shared by the loader tests: waiting on the worker threads in wall time, small media files, and
// a fixture with a headless engine, a local HTTP server and the log.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/hooks_wiring.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/render/image.hpp"
#include "data/storage/file_loaders.hpp"
#include "data/storage/www_helper.hpp"
#include "engine/platform/resources.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/http_server.hpp"

namespace loadertest {

using namespace std::chrono_literals;
using Wall = std::chrono::steady_clock;

// Steps until done or the wall-clock limit; each step sleeps a little so the worker threads run.
inline bool waitUntil(const std::function<void()>& step, const std::function<bool()>& done, double seconds = 5) {
  auto end = Wall::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Wall::now() > end) return false;
    step();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Without an engine, completions are collected from the dispatch queue by hand.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 5) {
  return waitUntil([] { eng::dispatch::runPending(); }, done, seconds);
}

inline double secondsSince(Wall::time_point start) {
  return std::chrono::duration<double>(Wall::now() - start).count();
}

inline std::string pngBytes(int w, int h) {
  auto bytes = eng::encodePng(eng::Image::filled(w, h, {200, 40, 40, 255}));
  return std::string(bytes.begin(), bytes.end());
}

// A mono 16-bit PCM WAV of `frames` silent samples at 44100 Hz.
inline std::string wavBytes(uint32_t frames) {
  auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i)); };
  auto u16 = [](std::string& s, uint16_t v) { s += static_cast<char>(v & 255), s += static_cast<char>(v >> 8); };
  std::string s = "RIFF";
  u32(s, 36 + frames * 2);
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, 1);
  u16(s, 1);
  u32(s, 44100);
  u32(s, 44100 * 2);
  u16(s, 2);
  u16(s, 16);
  s += "data";
  u32(s, frames * 2);
  s.append(frames * 2, '\0');
  return s;
}

inline test::HttpServer::Route body(std::string content, int status = 200) {
  test::HttpServer::Route r;
  r.status = status;
  r.body = std::move(content);
  return r;
}
// Sends `sent` bytes of `size`, then holds the connection (stall) or closes it.
inline test::HttpServer::Route cutShort(size_t size, size_t sent, bool stall) {
  auto r = body(std::string(size, 'x'));
  r.sendBytes = sent;
  r.stallAfter = stall;
  return r;
}
inline test::HttpServer::Route slow(size_t size, size_t piece, int delayMs) {
  auto r = body(std::string(size, 's'));
  r.piece = piece;
  r.pieceDelayMs = delayMs;
  return r;
}

inline void writeFile(const std::filesystem::path& p, const std::string& content) {
  std::filesystem::create_directories(p.parent_path());
  std::FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

inline std::string readAll(const std::filesystem::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

inline std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  return out;
}

struct Host : eng::Component {};

// Every report a loader made.
template <class T>
struct Calls {
  int count = 0;
  int status = 0;
  std::shared_ptr<T> value;
  loaders::Result<T> callback() {
    return [this](int s, std::shared_ptr<T> v) {
      ++count;
      status = s;
      value = std::move(v);
    };
  }
};

inline int code(FileExtendLoaders::Status s) { return static_cast<int>(s); }
inline int code(WWWHelper::Status s) { return static_cast<int>(s); }

class Loaders : public ::testing::Test {
 protected:
  void SetUp() override {
    app::resetHooks();
    eng::Resources::setRoot(resources.path);
    host = &h.scene().create("loader").addComponent<Host>();
  }
  void TearDown() override {
    eng::Resources::setRoot({});
    FileExtendLoaders::ResetStatics();
    WWWHelper::ResetStatics();
    app::resetHooks();  // the tests' recorders go with them
    eng::http::overrideReachability(std::nullopt);
  }

  // Runs frames until the condition holds, then a few more, so that a second report would show.
  bool runUntil(const std::function<bool()>& done, double seconds = 5) {
    bool ok = waitUntil([&] { h.frames(1); }, done, seconds);
    h.frames(5);
    return ok;
  }
  template <class T>
  bool runOnce(eng::Task task, Calls<T>& calls, double seconds = 5) {
    host->startTask(std::move(task));
    bool ok = runUntil([&] { return calls.count > 0; }, seconds);
    EXPECT_EQ(calls.count, 1) << "a loader reports exactly once";
    return ok;
  }
  // Index of the first line holding the fragment at that level, or -1.
  int lineOf(std::string_view fragment, eng::LogLevel level) {
    auto lines = log.lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].level == level && lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  test::Harness h;
  test::HttpServer server;
  test::TempDir resources{"resources"};
  eng::LogCapture log;
  Host* host = nullptr;
};

}  // namespace loadertest
