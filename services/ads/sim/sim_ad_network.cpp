/*
 * Simulates two ad networks behind the SDK interfaces, one of ad objects and one of placements.
 * Both share one Core: a load or show draws its outcome at once, from the script or by chance, and
 * schedules its events on a clock that update() advances. update() fires the due events, then ends
 * an ad whose time is up, and deliver() runs the handlers on the main thread or on a worker.
 * Core::mutex guards this state. awake() must run before the adapters use adsdk::Sdks, and
 * onDestroy() stops the worker before it clears the state.
 */
#include "services/ads/sim/sim_ad_network.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "data/storage/record_json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/gui/canvas.hpp"
#include "engine/gui/rect_transform.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/io/http.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/random.hpp"
#include "services/ads/ad_sdk.hpp"

using Json = nlohmann::ordered_json;
using record_json::floatJson;

namespace {
void simLog(const std::string& line) { eng::log::info("[SIM] " + line); }
void simWarn(const std::string& line) { eng::log::warning("[SIM] " + line); }

// For messages only: 0.04 reads as 0.0 here, so the settings file gets its numbers from floatJson
// instead.
std::string fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}
}  // namespace

// ---- configuration ----

std::string SimAdsConfig::toJson() const {
  // parse() reads these same keys, so a setting added or renamed here has to change there too.
  // ordered_json keeps them in this order in the written file.
  Json j;
  j["fillRate"] = floatJson(fillRate);
  j["loadLatency"] = floatJson(loadLatency);
  j["show"] = {{"watched", floatJson(watched)}, {"skipped", floatJson(skipped)},
               {"closedBeforeReward", floatJson(closedBeforeReward)}, {"failedToShow", floatJson(failedToShow)}};
  j["showDuration"] = floatJson(showDuration);
  j["callbackThread"] = workerThread ? "worker" : "main";
  j["offline"] = offline;
  j["script"] = script;
  return j.dump(2) + "\n";
}

// Only a text that is not a JSON object fails as a whole. Another bad value leaves a warning and
// its default, so one slip in the file does not cost the remaining settings.
std::optional<SimAdsConfig> SimAdsConfig::parse(const std::string& text, std::string* error,
                                                std::vector<std::string>* warnings) {
  // The deepest the settings go: {"show": {"watched": 1}}.
  std::string why;
  Json j = eng::json::parseWithin<Json>(text, 2, &why);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = j.is_discarded() ? why : "not a JSON object";
    return std::nullopt;
  }
  SimAdsConfig c;
  auto warn = [&](const std::string& w) {
    if (warnings) warnings->push_back(w);
  };
  // The bounds are doubles, as the JSON numbers are: 0.1 as a float is a little above 0.1.
  auto number = [&](const Json& obj, const char* key, float& out, double min, double max) {
    if (!obj.contains(key)) return;
    const Json& v = obj[key];
    // The type test comes first because get<double>() throws on a text or an object. Both bounds
    // are allowed: a showDuration of 0.1 is taken, while 0.05 gives a warning and keeps the old
    // value.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
      warn(std::string(key) + " must be a number from " + fixed1(min) + " to " + fixed1(max) + "; keeping " +
           fixed1(out));
      return;
    }
    out = v.get<float>();
  };
  number(j, "fillRate", c.fillRate, 0, 1);
  number(j, "loadLatency", c.loadLatency, 0, 60);
  number(j, "showDuration", c.showDuration, 0.1, 120);
  if (j.contains("show")) {
    if (!j["show"].is_object()) {
      warn("show must be an object of weights");
    } else {
      // The weights are read into a copy, so a set that adds up to nothing can be dropped whole;
      // with a total of 0, drawShow() would end every unscripted show as failed. A weight the
      // object does not name keeps its default.
      SimAdsConfig w = c;
      const Json& s = j["show"];
      number(s, "watched", w.watched, 0, 1000);
      number(s, "skipped", w.skipped, 0, 1000);
      number(s, "closedBeforeReward", w.closedBeforeReward, 0, 1000);
      number(s, "failedToShow", w.failedToShow, 0, 1000);
      if (w.watched + w.skipped + w.closedBeforeReward + w.failedToShow <= 0) {
        warn("show weights add up to nothing; keeping the defaults");
      } else {
        c.watched = w.watched;
        c.skipped = w.skipped;
        c.closedBeforeReward = w.closedBeforeReward;
        c.failedToShow = w.failedToShow;
      }
    }
  }
  if (j.contains("callbackThread")) {
    const Json& v = j["callbackThread"];
    // Comparing a JSON value of another type with a text is simply false, so a number here gives
    // the warning and no exception.
    if (v == "main" || v == "worker") c.workerThread = v == "worker";
    else warn("callbackThread must be \"main\" or \"worker\"");
  }
  if (j.contains("offline")) {
    if (j["offline"].is_boolean()) c.offline = j["offline"].get<bool>();
    else warn("offline must be true or false");
  }
  if (j.contains("script")) {
    if (!j["script"].is_array()) {
      warn("script must be a list of outcomes");
    } else {
      for (const Json& e : j["script"]) {
        // The words themselves are not checked here; nextScripted() drops an unknown one when its
        // turn comes.
        if (e.is_string()) c.script.push_back(e.get<std::string>());
        else warn("script entries must be texts; one skipped");
      }
    }
  }
  return c;
}

// Writes the file only where none is found. A file that does not read or parse is left alone and
// the defaults are used, so the player's edits are not overwritten. A failed write costs only a
// warning, since the defaults are already at hand.
SimAdsConfig SimAdsConfig::loadOrCreate(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    SimAdsConfig c;
    std::string err;
    if (eng::writeTextFileAtomic(file, c.toJson(), &err)) simLog("wrote the default settings to " + file.string());
    else simWarn("could not write " + file.string() + ": " + err);
    return c;
  }
  std::string err;
  auto text = eng::readTextFile(file, &err);
  if (!text) {
    eng::log::error("[SIM] " + file.string() + " does not read (" + err + "); using the defaults");
    return {};
  }
  std::vector<std::string> warnings;
  auto c = parse(*text, &err, &warnings);
  if (!c) {
    eng::log::error("[SIM] " + file.string() + " is " + err + "; using the defaults and leaving the file as it is");
    return {};
  }
  // The settings file is the player's data: a value in it that is not used is an error of the file.
  for (auto& w : warnings) eng::log::error("[SIM] " + file.filename().string() + ": " + w);
  return *c;
}

// ---- the running network ----

enum class SimShow { Watch, Skip, Close, Fail };

namespace {
const char* toString(SimShow s) {
  switch (s) {
    case SimShow::Watch: return "watched";
    case SimShow::Skip: return "skipped";
    case SimShow::Close: return "closed before the reward";
    case SimShow::Fail: return "failed to show";
  }
  return "?";
}

// What a load will come to, settled when it is requested; message is the error text and matters
// only when fill is false.
struct LoadDraw {
  bool fill = true;
  std::string message;
};
struct ShowDraw {
  SimShow outcome = SimShow::Watch;
  std::string message;
};

// The life of an ad object or placement: Idle to Loading on a request, then Loaded or back to Idle
// when the latency has passed, and Idle again once a show has used it. A load is taken up only
// from Idle.
enum class UnitState { Idle, Loading, Loaded };
}  // namespace

struct SimAdNetwork::Core {
  // Held while any handler runs, so clearing handlers or removing a listener waits for a running
  // callback and no callback starts afterwards. Recursive: handlers call the network back.
  mutable std::recursive_mutex mutex;
  SimAdsConfig config;
  eng::Rng rng;
  std::deque<std::string> script;
  // One line for each Initialize, load and show call, written before the call is judged, so
  // ignored loads and refused shows are in it as well. count() compares whole lines, unit id
  // included.
  std::vector<std::string> journal;
  // Seconds on the network's own clock, moved only by update(); due and endsAt are points on it.
  double now = 0;

  struct Pending {
    double due;
    // Tells events with the same due time apart, so they fire in the order they were scheduled.
    uint64_t order;
    std::function<void()> fire;
  };
  std::vector<Pending> pending;
  uint64_t nextOrder = 0;

  // The ad on screen.
  struct Session {
    bool active = false;
    std::string unit;
    std::string kind;
    double endsAt = 0;
    SimShow outcome = SimShow::Watch;
    // Turns the outcome into the events of the network that started the show; endSession() calls
    // it at most once.
    std::function<void(SimShow)> finish;
  } session;

  // Placement network.
  bool placementInitialized = false;
  // Not owned: a listener must be removed before it is destroyed.
  std::vector<adsdk::PlacementListener*> listeners;
  std::map<std::string, UnitState> placements;

  // Worker for "callbackThread": "worker".
  std::thread worker;
  // Guards queue and stopping. It may be taken while mutex is held, as deliver() does, but never
  // the other way round, or the two threads could block each other.
  std::mutex queueMutex;
  std::condition_variable queueCv;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  bool closed = false;  // the network is gone: callbacks are no longer delivered

  ~Core() { stopWorker(); }

  void startWorker() {
    // The thread starts with the first delivery that needs it. The closed test keeps a late
    // delivery from starting a new one after onDestroy() has joined the old.
    if (worker.joinable() || closed) return;
    worker = std::thread([this] {
      for (;;) {
        std::function<void()> fn;
        {
          std::unique_lock l(queueMutex);
          queueCv.wait(l, [&] { return stopping || !queue.empty(); });
          // Stopping wins over waiting callbacks: what is still queued is not run.
          if (stopping) return;
          fn = std::move(queue.front());
          queue.pop_front();
        }
        std::lock_guard l(mutex);
        fn();
      }
    });
  }
  // The caller must not hold mutex: the worker needs it to finish the callback it has taken, and
  // join() would wait for ever. A second call finds nothing to join, so ~Core may repeat what
  // onDestroy() did.
  void stopWorker() {
    {
      std::lock_guard l(queueMutex);
      stopping = true;
    }
    queueCv.notify_all();
    if (worker.joinable()) worker.join();
  }

  // Calls a handler where the configuration says: now on this (main) thread, or on the worker.
  void deliver(std::function<void()> fn) {
    if (closed) return;
    if (config.workerThread) {
      startWorker();
      {
        std::lock_guard l(queueMutex);
        queue.push_back(std::move(fn));
      }
      queueCv.notify_one();
      return;
    }
    std::lock_guard l(mutex);
    fn();
  }

  // Even a delay of 0 waits for an update() pass, so an adapter does not get its events from
  // inside its own load or show call.
  void schedule(double delay, std::function<void()> fire) {
    pending.push_back({now + delay, nextOrder++, std::move(fire)});
  }

  // Next scripted entry, when there is one that fits; else chance.
  std::optional<std::string> nextScripted(bool forLoad) {
    // Entries that do not fit are used up, not kept for later. With watch and fill queued, a load
    // drops watch and takes fill, and the next show is left to chance. A fail entry fits both
    // kinds.
    while (!script.empty()) {
      std::string e = script.front();
      script.pop_front();
      // Without a colon find() gives npos and the whole entry is the head; "fail:No network" has
      // the head "fail".
      std::string head = e.substr(0, e.find(':'));
      bool fits = forLoad ? (head == "fill" || head == "fail") : (head == "watch" || head == "skip" || head == "close" || head == "fail");
      if (fits) return e;
      simWarn("script entry \"" + e + "\" is not a " + (forLoad ? "load" : "show") + " outcome; dropped");
    }
    return std::nullopt;
  }
  static std::string messageOf(const std::string& entry, const char* fallback) {
    auto colon = entry.find(':');
    // Takes all that follows the first colon: "fail:Timeout" gives "Timeout", while "fail" and
    // "fail:" give the fallback.
    return colon == std::string::npos || colon + 1 >= entry.size() ? fallback : entry.substr(colon + 1);
  }

  LoadDraw drawLoad() {
    // Tested before the script, so a load made offline uses up no entry and no random number.
    if (config.offline) return {false, "Network error: offline"};
    if (auto e = nextScripted(true)) {
      if (e->rfind("fill", 0) == 0) return {true, ""};
      return {false, messageOf(*e, "No fill")};
    }
    if (rng.value() < config.fillRate) return {true, ""};
    return {false, "No fill"};
  }

  ShowDraw drawShow() {
    if (auto e = nextScripted(false)) {
      if (*e == "watch") return {SimShow::Watch, ""};
      if (*e == "skip") return {SimShow::Skip, ""};
      if (*e == "close") return {SimShow::Close, ""};
      return {SimShow::Fail, messageOf(*e, "Failed to show")};
    }
    float total = config.watched + config.skipped + config.closedBeforeReward + config.failedToShow;
    float r = rng.value() * total;
    // Each weight is taken off in turn, and the first to bring r below 0 wins. With weights 6, 2,
    // 1, 1 and a draw of 0.85, r goes from 8.5 to 2.5, 0.5 and -0.5, so the ad closes before its
    // reward. Only the proportions count; the weights need not add up to 1.
    if ((r -= config.watched) < 0) return {SimShow::Watch, ""};
    if ((r -= config.skipped) < 0) return {SimShow::Skip, ""};
    if ((r -= config.closedBeforeReward) < 0) return {SimShow::Close, ""};
    return {SimShow::Fail, "Failed to show"};
  }

  float latency() const { return config.loadLatency; }

  void beginSession(const std::string& unit, const std::string& kind, SimShow outcome, std::function<void(SimShow)> finish) {
    // The outcome is fixed before the ad appears; only an early press of the close button still
    // changes it.
    session = Session{true, unit, kind, now + config.showDuration, outcome, std::move(finish)};
    simLog("showing " + kind + " " + unit + " for " +
           fixed1(config.showDuration) + " s; it will end " + toString(outcome));
  }

  // Ends the ad on screen; by the close button it ends before its reward.
  void endSession(bool byCloseButton) {
    if (!session.active) return;
    SimShow outcome = session.outcome;
    // A show drawn as watched becomes a close when the button comes early, so no reward is paid;
    // from endsAt on, the drawn outcome stands.
    if (byCloseButton && now < session.endsAt) outcome = SimShow::Close;
    auto finish = std::move(session.finish);
    // The slot is emptied before finish runs, because its handlers may run right here and start
    // another show, which would be refused while this one still counted as active. finish was
    // moved out first, so the reset does not destroy it.
    session = Session{};
    simLog(std::string("ad ended: ") + toString(outcome) + (byCloseButton ? " (close button)" : ""));
    if (finish) finish(outcome);
  }

  // ---- placement network ----
  void notifyListeners(std::function<void(adsdk::PlacementListener&)> call) {
    // The bare this is enough: the worker belongs to this Core and is joined before the Core goes.
    deliver([this, call = std::move(call)] {
      auto copy = listeners;
      // A listener may add or remove listeners while it is called, so the loop walks a copy and
      // checks each pointer against the live list. One removed meanwhile is passed over; one added
      // waits for the next event.
      for (auto* l : copy)
        if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) call(*l);
    });
  }
};

namespace {

using Core = SimAdNetwork::Core;

// One ad object of the ad-object network. Both kinds share this shape.
template <class Base>
class SimAdObject : public Base, public std::enable_shared_from_this<SimAdObject<Base>> {
 public:
  // Tested with if constexpr, so a handler that only one of the two bases has is not compiled for
  // the other.
  static constexpr bool kRewarded = std::is_same_v<Base, adsdk::RewardedAd>;
  SimAdObject(std::shared_ptr<Core> core, std::string unit) : core_(std::move(core)), unit_(std::move(unit)) {}

  const std::string& unitId() const override { return unit_; }
  bool IsLoaded() const override {
    std::lock_guard l(core_->mutex);
    return state_ == UnitState::Loaded;
  }
  void clearHandlers() override {
    std::lock_guard l(core_->mutex);
    this->OnAdLoaded = nullptr;
    this->OnAdFailedToLoad = nullptr;
    this->OnAdOpening = nullptr;
    this->OnAdClosed = nullptr;
    if constexpr (kRewarded) {
      this->OnAdFailedToShow = nullptr;
      this->OnUserEarnedReward = nullptr;
    } else {
      this->OnAdLeavingApplication = nullptr;
    }
  }

  void LoadAd(const adsdk::AdRequest&) override {
    std::lock_guard l(core_->mutex);
    core_->journal.push_back(std::string("load ") + kind() + " " + unit_);
    // A further request while loading or loaded brings no event of its own, so a caller must not
    // wait for one.
    if (state_ != UnitState::Idle) {
      simLog(std::string(kind()) + " " + unit_ + (state_ == UnitState::Loading ? " is already loading" : " is already loaded") +
             "; request ignored");
      return;
    }
    state_ = UnitState::Loading;
    // Settled now and only reported after the latency: going offline in between does not change
    // it.
    LoadDraw d = core_->drawLoad();
    simLog("load " + std::string(kind()) + " " + unit_ + " -> " + (d.fill ? "filled" : "failed: " + d.message) + " in " +
           fixed1(core_->latency()) + " s");
    // The scheduled events share ownership of the ad, so one its adapter has already let go lives
    // until they have run. shared_from_this() needs an ad held by a shared_ptr, as the Create
    // methods make it.
    auto self = this->shared_from_this();
    core_->schedule(core_->latency(), [self, d] {
      Core& c = *self->core_;
      // The state changes before the handler is called, so OnAdLoaded can show the ad and
      // OnAdFailedToLoad can request a new load at once.
      self->state_ = d.fill ? UnitState::Loaded : UnitState::Idle;
      if (d.fill) {
        c.deliver([self] {
          // Called through a copy, since the handler may run clearHandlers(), which would
          // otherwise destroy the function while it is running.
          if (auto fn = self->OnAdLoaded) fn();
        });
      } else {
        c.deliver([self, m = d.message] {
          if (auto fn = self->OnAdFailedToLoad) fn(m);
        });
      }
    });
  }

  void Show() override {
    std::lock_guard l(core_->mutex);
    Core& c = *core_;
    c.journal.push_back(std::string("show ") + kind() + " " + unit_);
    auto self = this->shared_from_this();
    // A refusal draws nothing, so the script and the random numbers stay untouched, and an ad
    // refused because another is showing stays loaded.
    std::string refusal = state_ != UnitState::Loaded ? "Ad is not ready" : c.session.active ? "Another ad is showing" : "";
    ShowDraw d = refusal.empty() ? c.drawShow() : ShowDraw{SimShow::Fail, refusal};
    // This holds for a drawn failure too: the ad is used up and has to be loaded again.
    if (refusal.empty()) state_ = UnitState::Idle;  // shown once
    if (d.outcome == SimShow::Fail) {
      simLog(std::string(kind()) + " " + unit_ + " failed to show: " + d.message);
      c.schedule(0, [self, m = d.message] { self->failedToShow(m); });
      return;
    }
    // The opening is due in the next pass, where update() fires events before it tests endsAt, so
    // it comes before the timed close even when one long frame covers the whole show.
    c.schedule(0, [self] {
      self->core_->deliver([self] {
        if (auto fn = self->OnAdOpening) fn();
      });
    });
    c.beginSession(unit_, kind(), d.outcome, [self](SimShow outcome) {
      Core& core = *self->core_;
      if constexpr (kRewarded) {
        // The reward goes out before the close, and the worker's queue keeps that order. AdsBase
        // drops the request's callback at a close, so a reward coming after it would reach nobody.
        // Skip and Close pay nothing and differ only in the log.
        if (outcome == SimShow::Watch) {
          core.deliver([self] {
            if (auto fn = self->OnUserEarnedReward) fn("coins");
          });
        }
      }
      // At its end an interstitial reports only this, so its adapter cannot tell an ad played to
      // the end from one closed early.
      core.deliver([self] {
        if (auto fn = self->OnAdClosed) fn();
      });
    });
  }

 private:
  static const char* kind() { return kRewarded ? "rewarded" : "interstitial"; }
  void failedToShow(const std::string& message) {
    if constexpr (kRewarded) {
      core_->deliver([self = this->shared_from_this(), message] {
        if (auto fn = self->OnAdFailedToShow) fn(message);
      });
    } else {
      // This role's interstitial has no show-failure event: it is reported as a failed load.
      simLog("interstitial " + unit_ + ": the failed show is reported as a failed load");
      core_->deliver([self = this->shared_from_this(), message] {
        if (auto fn = self->OnAdFailedToLoad) fn(message);
      });
    }
  }

  std::shared_ptr<Core> core_;
  std::string unit_;
  UnitState state_ = UnitState::Idle;
};

class SimMobileAds : public adsdk::MobileAds {
 public:
  explicit SimMobileAds(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  void SetiOSAppPauseOnBackground(bool) override {}
  void Initialize(const std::string& appId) override {
    std::lock_guard l(core_->mutex);
    core_->journal.push_back("initialize ad objects " + appId);
    simLog("ad-object network initialised for app id " + appId);
  }
  std::shared_ptr<adsdk::RewardedAd> CreateRewardedAd(const std::string& unitId) override {
    return std::make_shared<SimAdObject<adsdk::RewardedAd>>(core_, unitId);
  }
  std::shared_ptr<adsdk::InterstitialAd> CreateInterstitialAd(const std::string& unitId) override {
    return std::make_shared<SimAdObject<adsdk::InterstitialAd>>(core_, unitId);
  }

 private:
  std::shared_ptr<Core> core_;
};

class SimPlacementAds : public adsdk::PlacementAds {
 public:
  explicit SimPlacementAds(std::shared_ptr<Core> core) : core_(std::move(core)) {}
  void Initialize(const std::string& gameId, bool testMode) override {
    std::lock_guard l(core_->mutex);
    core_->placementInitialized = true;
    core_->journal.push_back("initialize placements " + gameId);
    simLog("placement network initialised for game id " + gameId + (testMode ? " in test mode" : ""));
  }
  bool IsInitialized() const override {
    std::lock_guard l(core_->mutex);
    return core_->placementInitialized;
  }
  void AddListener(adsdk::PlacementListener* listener) override {
    std::lock_guard l(core_->mutex);
    core_->listeners.push_back(listener);
  }
  void RemoveListener(adsdk::PlacementListener* listener) override {
    std::lock_guard l(core_->mutex);
    std::erase(core_->listeners, listener);
  }
  bool IsReady(const std::string& placementId) const override {
    std::lock_guard l(core_->mutex);
    // find() keeps a mere question from adding the placement to the map.
    auto it = core_->placements.find(placementId);
    return it != core_->placements.end() && it->second == UnitState::Loaded;
  }
  void Load(const std::string& placementId) override {
    std::lock_guard l(core_->mutex);
    Core& c = *core_;
    c.journal.push_back("load placement " + placementId);
    // Indexing adds an unknown placement as Idle, the first value of UnitState, so placements need
    // no registration before their first load.
    UnitState& state = c.placements[placementId];
    if (state != UnitState::Idle) {
      simLog("placement " + placementId + (state == UnitState::Loading ? " is already loading" : " is already loaded") +
             "; request ignored");
      return;
    }
    state = UnitState::Loading;
    LoadDraw d = c.drawLoad();
    simLog("load placement " + placementId + " -> " + (d.fill ? "filled" : "failed: " + d.message) + " in " +
           fixed1(c.latency()) + " s");
    auto core = core_;
    c.schedule(c.latency(), [core, placementId, d] {
      core->placements[placementId] = d.fill ? UnitState::Loaded : UnitState::Idle;
      // The placement network reports a failure as an error, which every listener hears.
      if (d.fill) core->notifyListeners([placementId](adsdk::PlacementListener& l) { l.OnUnityAdsReady(placementId); });
      else core->notifyListeners([m = d.message](adsdk::PlacementListener& l) { l.OnUnityAdsDidError(m); });
    });
  }
  void Show(const std::string& placementId) override {
    std::lock_guard l(core_->mutex);
    Core& c = *core_;
    c.journal.push_back("show placement " + placementId);
    auto it = c.placements.find(placementId);
    bool ready = it != c.placements.end() && it->second == UnitState::Loaded;
    std::string refusal = !ready ? "Placement is not ready" : c.session.active ? "Another ad is showing" : "";
    ShowDraw d = refusal.empty() ? c.drawShow() : ShowDraw{SimShow::Fail, refusal};
    // Without a refusal the placement was found and loaded, so the iterator may be followed here.
    if (refusal.empty()) it->second = UnitState::Idle;
    auto core = core_;
    if (d.outcome == SimShow::Fail) {
      simLog("placement " + placementId + " failed to show: " + d.message);
      c.schedule(0, [core, placementId] {
        core->notifyListeners([placementId](adsdk::PlacementListener& l) {
          // A failed show comes as a finish with Failed, which names its placement;
          // OnUnityAdsDidError carries only a text.
          l.OnUnityAdsDidFinish(placementId, adsdk::ShowResult::Failed);
        });
      });
      return;
    }
    c.schedule(0, [core, placementId] {
      core->notifyListeners([placementId](adsdk::PlacementListener& l) { l.OnUnityAdsDidStart(placementId); });
    });
    c.beginSession(placementId, "placement", d.outcome, [core, placementId](SimShow outcome) {
      // Both Skip and Close become Skipped, the result for an ad not watched to the end. Fail does
      // not get here, as it returned above without a session.
      auto result = outcome == SimShow::Watch ? adsdk::ShowResult::Finished : adsdk::ShowResult::Skipped;
      core->notifyListeners([placementId, result](adsdk::PlacementListener& l) { l.OnUnityAdsDidFinish(placementId, result); });
    });
  }

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace

// ---- the component ----

SimAdNetwork::SimAdNetwork() : core_(std::make_shared<Core>()) {}
SimAdNetwork::~SimAdNetwork() = default;

void SimAdNetwork::awake() {
  instance_ = this;
  // With a configOverride the settings file is neither read nor created.
  SimAdsConfig c = configOverride ? *configOverride
                                  : SimAdsConfig::loadOrCreate(configFile.empty() ? eng::Paths::dataFolder() / "ads.json" : configFile);
  {
    std::lock_guard l(core_->mutex);
    core_->config = c;
    // Only draws left to chance use the generator, so the same seed with the same settings and
    // order of requests gives the same results.
    core_->rng.seed(seed);
    core_->script.assign(c.script.begin(), c.script.end());
  }
  // The config already holds this value, so the call logs nothing; it is here for the
  // reachability, which must be overridden from the start when the settings say offline.
  setOffline(c.offline);
  mobile_ = std::make_unique<SimMobileAds>(core_);
  placement_ = std::make_unique<SimPlacementAds>(core_);
  adsdk::Sdks::mobileAds = mobile_.get();
  adsdk::Sdks::placementAds = placement_.get();
  simLog(std::string("simulated ad network ready: fill rate ") + fixed1(c.fillRate) + ", load latency " +
         fixed1(c.loadLatency) + " s, show duration " + fixed1(c.showDuration) + " s, callbacks on the " +
         (c.workerThread ? "worker" : "main") + " thread" + (c.offline ? ", offline" : ""));
}

void SimAdNetwork::start() { buildOverlay(); }

void SimAdNetwork::onDestroy() {
  {
    std::lock_guard l(core_->mutex);
    // Set before the worker is stopped: from here on deliver() drops what it is given and cannot
    // start the thread again. The lock ends with this block because stopWorker() must be called
    // without it.
    core_->closed = true;
  }
  core_->stopWorker();
  {
    std::lock_guard l(core_->mutex);
    // The scheduled closures and the session's finish hold the Core by shared_ptr, directly or
    // through an ad, while the Core holds them; clearing them breaks that circle.
    core_->pending.clear();
    core_->session = Core::Session{};
    core_->listeners.clear();
  }
  // Withdraws only its own registration, so a network that awoke later keeps its place. These are
  // plain pointers into mobile_ and placement_ and must not outlast them.
  if (adsdk::Sdks::mobileAds == mobile_.get()) adsdk::Sdks::mobileAds = nullptr;
  if (adsdk::Sdks::placementAds == placement_.get()) adsdk::Sdks::placementAds = nullptr;
  // Gives the reachability back; otherwise the game would go on seeing no connection after the
  // simulation has ended.
  if (core_->config.offline) eng::http::overrideReachability(std::nullopt);
  if (instance_ == this) instance_ = nullptr;
}

SimAdsConfig SimAdNetwork::config() const {
  std::lock_guard l(core_->mutex);
  return core_->config;
}

void SimAdNetwork::script(const std::vector<std::string>& outcomes) {
  std::lock_guard l(core_->mutex);
  // New outcomes queue up behind those still left from the settings or an earlier call.
  core_->script.insert(core_->script.end(), outcomes.begin(), outcomes.end());
}

size_t SimAdNetwork::scriptLeft() const {
  std::lock_guard l(core_->mutex);
  return core_->script.size();
}

void SimAdNetwork::setOffline(bool offline) {
  bool was;
  {
    // Loads already under way keep the result they drew; only later ones fail.
    std::lock_guard l(core_->mutex);
    was = core_->config.offline;
    core_->config.offline = offline;
  }
  // The device's reachability follows the simulated connection while it is offline.
  if (offline) eng::http::overrideReachability(eng::http::Reachability::NotReachable);
  else if (was) eng::http::overrideReachability(std::nullopt);
  if (offline != was) simLog(offline ? "offline" : "online");
}

void SimAdNetwork::reportError(const std::string& message) {
  std::lock_guard l(core_->mutex);
  simLog("placement network error: " + message);
  // No placement changes its state: the listeners hear the error while loads and a running show go
  // on.
  core_->notifyListeners([message](adsdk::PlacementListener& l) { l.OnUnityAdsDidError(message); });
}

std::vector<std::string> SimAdNetwork::journal() const {
  std::lock_guard l(core_->mutex);
  return core_->journal;
}

int SimAdNetwork::count(const std::string& line) const {
  std::lock_guard l(core_->mutex);
  return static_cast<int>(std::count(core_->journal.begin(), core_->journal.end(), line));
}

bool SimAdNetwork::showing() const {
  std::lock_guard l(core_->mutex);
  return core_->session.active;
}

std::string SimAdNetwork::showingUnit() const {
  std::lock_guard l(core_->mutex);
  return core_->session.active ? core_->session.unit : std::string();
}

float SimAdNetwork::showRemaining() const {
  std::lock_guard l(core_->mutex);
  return core_->session.active ? static_cast<float>(std::max(0.0, core_->session.endsAt - core_->now)) : 0.f;
}

void SimAdNetwork::closeAd() {
  std::lock_guard l(core_->mutex);
  core_->endSession(true);
}

void SimAdNetwork::update() {
  std::vector<Core::Pending> due;
  {
    std::lock_guard l(core_->mutex);
    Core& c = *core_;
    // Unscaled, because the time scale may be 0 while an ad pauses the game; on scaled time the ad
    // would then not end.
    c.now += eng::Time::unscaledDeltaTime;
    // Events still to come move to the front and the due ones are taken off the end. They fire
    // from a list of their own, since a handler may schedule more, which would disturb a loop over
    // pending.
    auto split = std::stable_partition(c.pending.begin(), c.pending.end(), [&](const Core::Pending& p) { return p.due > c.now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(c.pending.end()));
    c.pending.erase(split, c.pending.end());
    // After a slow frame a load due at 2.0 is still reported before one due at 2.5; equal times
    // fall back to the order of scheduling.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  }
  for (auto& p : due) {
    // Locked anew for each event, so that worker callbacks can run in between.
    std::lock_guard l(core_->mutex);
    p.fire();
  }
  {
    std::lock_guard l(core_->mutex);
    if (core_->session.active && core_->now >= core_->session.endsAt) core_->endSession(false);
  }
  refreshOverlay();
}

// ---- the overlay ----

namespace {
eng::GameObject& child(eng::Scene& s, const char* name, eng::Transform& parent, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size) {
  auto& go = eng::createUI(s, name, &parent);
  auto& rt = eng::rectOf(go);
  // Both anchors are the same point of the parent; pos is the offset from it.
  rt.setAnchors(anchor, anchor);
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return go;
}
eng::Text& text(eng::GameObject& go, int size, eng::Color color, bool bold) {
  auto& t = go.addComponent<eng::Text>();
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  return t;
}
}  // namespace

void SimAdNetwork::buildOverlay() {
  using namespace eng;
  Scene& s = scene();
  auto& canvasGo = createUI(s, "SimAdCanvas", nullptr);
  auto& canvas = canvasGo.addComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.sortingOrder = 1000;  // above every screen of the game
  auto& cover = createUI(s, "SimAd", &canvasGo.transform());
  rectOf(cover).stretch();
  cover.addComponent<UIImage>().color = Color(0.08f, 0.06f, 0.12f, 0.97f);  // blocks taps to the game
  auto& card = child(s, "Card", cover.transform(), {0.5f, 0.5f}, {0, 80}, {900, 760});
  auto& cardImage = card.addComponent<UIImage>();
  cardImage.color = Color::white();
  if (panelSprite) {
    cardImage.sprite = panelSprite;
    cardImage.type = UIImage::Type::Sliced;
  }
  const Color ink = Color::rgba8(120, 40, 40);
  text(child(s, "Title", card.transform(), {0.5f, 1}, {0, -120}, {800, 120}), 72, ink, true).text = "Simulated ad";
  auto& note = text(child(s, "Note", card.transform(), {0.5f, 1}, {0, -220}, {800, 70}), 34, Color::rgba8(90, 60, 50), false);
  note.text = "No real ad network is reached";
  unitText_ = &text(child(s, "Unit", card.transform(), {0.5f, 0.5f}, {0, 20}, {820, 80}), 38, Color::rgba8(90, 60, 50), false);
  countdownText_ = &text(child(s, "Countdown", card.transform(), {0.5f, 0}, {0, 200}, {820, 140}), 96, Color::rgba8(255, 120, 60), true);
  auto& close = child(s, "Close", cover.transform(), {1, 1}, {-110, -110}, {140, 140});
  auto& closeImage = close.addComponent<UIImage>();
  closeImage.color = Color::rgba8(255, 150, 80);
  if (buttonSprite) {
    closeImage.sprite = buttonSprite;
    closeImage.type = UIImage::Type::Sliced;
  }
  text(child(s, "Label", close.transform(), {0.5f, 0.5f}, {}, {140, 140}), 80, Color::white(), true).text = "×";
  auto& button = close.addComponent<Button>();
  button.targetGraphic = &closeImage;
  // The canvas is created without a parent and its button may outlive this component, so the Ref
  // is tested before the call.
  Ref<SimAdNetwork> self(this);
  button.onClick.addListener([self] {
    if (self) self->closeAd();
  });
  overlay_ = &canvasGo;
  // Built hidden; from here refreshOverlay() shows and hides it to match the session.
  canvasGo.setActive(false);
  refreshOverlay();
}

void SimAdNetwork::refreshOverlay() {
  // Null until start() has built the canvas, so an earlier call does nothing.
  eng::GameObject* go = overlay_.get();
  if (!go) return;
  std::string kind, unit;
  float remaining;
  {
    // Copies what the labels need and lets go of the lock before the texts are written, so the
    // worker is not held up by them.
    std::lock_guard l(core_->mutex);
    if (!core_->session.active) {
      if (go->activeSelf()) go->setActive(false);
      return;
    }
    kind = core_->session.kind;
    unit = core_->session.unit;
    remaining = static_cast<float>(std::max(0.0, core_->session.endsAt - core_->now));
  }
  if (!go->activeSelf()) go->setActive(true);
  if (auto* t = unitText_.get()) t->text = std::string(kind == "rewarded" ? "Rewarded video" : kind == "interstitial" ? "Interstitial" : "Placement") +
              " · unit " + (unit.empty() ? "(none)" : unit);
  // Rounded up: 2.1 s reads 3, the last second reads 1, and 0 appears only when the time is over.
  // The wording follows the kind alone and does not give away an outcome without a reward.
  if (auto* t = countdownText_.get())
    t->text = std::string(kind == "rewarded" ? "Reward in " : "Ends in ") + std::to_string(static_cast<int>(std::ceil(remaining)));
}
