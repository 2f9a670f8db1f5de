#pragma once
// A small scene with the ad service over the simulated network, for the ad tests: the network, the
// adapters on the manager's object, and a recorder of answers and statuses.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "audio/music_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/device.hpp"
#include "services/ads/admob_helper.hpp"
#include "services/ads/ads_manager.hpp"
#include "services/ads/inactive_helpers.hpp"
#include "services/ads/sim/sim_ad_network.hpp"
#include "services/ads/uni_ad_helper.hpp"
#include "tests/support/harness.hpp"

namespace adtest {

struct Setup {
  AdMobile network = AdMobile::ADMOD;
  bool autoSwitch = true;
  bool withManager = true;
  std::vector<std::string> script{};
  float fillRate = 1;
  float latency = 0.5f;
  float duration = 2;
  bool worker = false;
  bool offline = false;
  bool mixedShows = false;  // shows end every way by chance; else every show is watched
};

// Every answer a callback got, with the thread and game time it came at.
struct Answers {
  struct One {
    AdEvent event;
    std::thread::id thread;
    double time;
    int frame;
  };
  mutable std::mutex m;
  std::vector<One> list;
  AdCallback callback() {
    return [this](AdEvent e) {
      std::lock_guard l(m);
      list.push_back({e, std::this_thread::get_id(), eng::Time::time, eng::Time::frameCount});
    };
  }
  size_t size() const {
    std::lock_guard l(m);
    return list.size();
  }
  std::vector<AdEvent> events() const {
    std::lock_guard l(m);
    std::vector<AdEvent> out;
    for (auto& a : list) out.push_back(a.event);
    return out;
  }
};

struct Status {
  AdType type;
  AdEvent event;
  std::string placement;
  std::string item;
};

struct AdsScene {
  test::Harness h;
  eng::LogCapture log;
  SimAdNetwork* sim = nullptr;
  AdmobHelper* admob = nullptr;
  UniAdHelper* uni = nullptr;
  AdsManager* manager = nullptr;
  std::mutex statusMutex;
  std::vector<Status> statuses;
  eng::EventToken token{};

  explicit AdsScene(const Setup& s = {}) {
    AdsManager::ResetStatics();
    MusicManager::ResetStatics();
    eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
    SimAdsConfig c;
    c.fillRate = s.fillRate;
    c.loadLatency = s.latency;
    c.showDuration = s.duration;
    if (!s.mixedShows) {
      c.watched = 1;
      c.skipped = c.closedBeforeReward = c.failedToShow = 0;
    } else {
      c.watched = c.skipped = c.closedBeforeReward = c.failedToShow = 1;
    }
    c.workerThread = s.worker;
    c.offline = s.offline;
    c.script = s.script;
    sim = &h.scene().create("SimAdNetwork").addComponentWith<SimAdNetwork>([&](SimAdNetwork& n) {
      n.configOverride = c;
      n.seed = 7;
    });
    auto& go = h.scene().create("AdsManager");
    admob = &go.addComponentWith<AdmobHelper>([](AdmobHelper& a) {
      a.appIdLINUX = "sim-app";
      a.interIdLINUX = "sim-interstitial";
      a.rewardIdLINUX = "sim-rewarded";
    });
    uni = &go.addComponentWith<UniAdHelper>([](UniAdHelper& u) {
      u.appIdLINUX = "sim-game";
      u.interIdLINUX = "video";
      u.rewardIdLINUX = "rewardedVideo";
    });
    go.addComponent<IronHelper>();
    go.addComponent<MaxHelper>();
    if (s.withManager) {
      manager = &go.addComponentWith<AdsManager>([&](AdsManager& m) {
        m.adNetWork = s.network;
        m.autoSwitchNetwork = s.autoSwitch;
      });
    }
    token = AdsManager::OnStateChanged().add([this](AdType t, AdEvent e, std::string p, std::string i) {
      std::lock_guard l(statusMutex);
      statuses.push_back({t, e, p, i});
    });
  }
  ~AdsScene() {
    AdsManager::OnStateChanged().remove(token);
    h.engine().quit();
    AdsManager::ResetStatics();
    eng::http::overrideReachability(std::nullopt);
    eng::Time::timeScale = 1;
  }

  // The first frame runs the manager's start, which initialises the adapters.
  void start() { h.frames(1); }
  // Unscaled seconds on the simulated clock. With a worker the frames give it real time too, as
  // a window's frames would, so its callbacks keep up with the simulated clock.
  void frame() {
    h.frames(1);
    if (sim->config().workerThread) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) frame();
  }
  bool runUntil(const std::function<bool()>& done, float maxSeconds = 30) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  bool loaded() {
    return runUntil([] {
      return AdmobHelper::RewardIsReady && AdmobHelper::InterIsReady && UniAdHelper::RewardIsReady &&
             UniAdHelper::InterIsReady;
    });
  }
  int countStatus(AdType t, AdEvent e) {
    std::lock_guard l(statusMutex);
    int n = 0;
    for (auto& s : statuses) n += s.type == t && s.event == e;
    return n;
  }
  std::vector<Status> statusList() {
    std::lock_guard l(statusMutex);
    return statuses;
  }
};

}  // namespace adtest
