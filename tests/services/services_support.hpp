#pragma once
// Shared pieces of the platform-service tests: a headless engine with the services' statics reset,
// a component to run tasks on, and the journal read back by destination.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <chrono>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scene/build_scene.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/dispatch.hpp"
#include "services/analytics_journal.hpp"
#include "services/firebase_helper.hpp"
#include "services/mobile_backend.hpp"
#include "tests/support/harness.hpp"

namespace svc {

struct Host : eng::Component {};

inline eng::EngineOptions options(const std::filesystem::path& dir = {}) {
  eng::EngineOptions o;
  o.seed = 3;
  o.clock = "2030-01-01T12:00:00";
  o.dataDir = dir;
  return o;
}

inline std::vector<nlohmann::ordered_json> journal(const std::string& destination = "") {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(analytics_journal::path());
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::ordered_json::parse(line);
    if (destination.empty() || j["destination"] == destination) out.push_back(j);
  }
  return out;
}

inline std::vector<nlohmann::ordered_json> events(const std::string& destination, const std::string& name) {
  std::vector<nlohmann::ordered_json> out;
  for (auto& j : journal(destination))
    if (j.contains("event") && j["event"] == name) out.push_back(j);
  return out;
}

inline std::vector<std::string> eventNames(const std::string& destination) {
  std::vector<std::string> out;
  for (auto& j : journal(destination))
    if (j.contains("event")) out.push_back(j["event"]);
  return out;
}

// Frames with a little real time between them, so work on worker threads (the HTTP client, the
// backend's answers) keeps up with the simulated clock. Stops once `done` holds or `seconds` of
// simulated time have passed; answers `done`.
inline bool settle(test::Harness& h, const std::function<bool()>& done, float seconds) {
  double end = eng::Time::realtimeSinceStartup + seconds;
  while (!done() && eng::Time::realtimeSinceStartup < end) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return done();
}
inline void settleFor(test::Harness& h, float seconds) {
  settle(h, [] { return false; }, seconds);
}

// A scene with the remote-service wrapper and a host for tasks, every service static fresh, the
// backend answering at once.
struct Services {
  test::Harness h;
  FirebaseHelper* firebase = nullptr;
  Host* host = nullptr;
  explicit Services(const std::filesystem::path& dir = {}, bool withFirebase = true) : h(options(dir)) {
    app::resetStatics();
    mobile_backend::dependencyScript() = {DependencyStatus::Available, 0};
    mobile_backend::fetchScript().latency = 0;
    eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
    if (withFirebase) firebase = &h.scene().create("FirebaseHelper").addComponent<FirebaseHelper>();
    host = &h.scene().create("Host").addComponent<Host>();
  }
  ~Services() {
    eng::http::overrideReachability(std::nullopt);
    app::resetStatics();
  }
  // Runs the check and the initialisation to their end; answers what the task called back.
  std::optional<FirebaseStatus> checkAndInit(bool initRemote = true, float timeOut = 5) {
    auto answer = std::make_shared<std::optional<FirebaseStatus>>();
    host->startTask(FirebaseHelper::DoCheckStatus([answer](FirebaseStatus s) { *answer = s; }, initRemote, timeOut));
    settle(h, [answer] { return answer->has_value(); }, timeOut + 2);
    return *answer;
  }
  // Starts a fetch and runs until it answers (or `seconds` pass); nothing when it never does.
  std::vector<FirebaseStatus> fetch(int hours = 12, float seconds = 3) {
    auto answers = std::make_shared<std::vector<FirebaseStatus>>();
    FirebaseHelper::FetchAsync([answers](FirebaseStatus s) { answers->push_back(s); }, hours);
    settle(h, [answers] { return !answers->empty(); }, seconds);
    return *answers;
  }
};

}  // namespace svc
