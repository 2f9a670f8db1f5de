/*
 * Simulates the SDK's dependency check, remote configuration and messaging on one shared State. A
 * remote value takes two steps: fetch puts it in fetched, and activate copies it to activated and
 * writes the store file. value then looks in activated before the defaults. The store serves both
 * as the cache for later fetches and as the source for loadActivated after a restart. Outcomes and
 * delays come from the scripts, which a task copies when it starts.
 */
#include "services/mobile_backend.hpp"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "data/storage/file_loaders.hpp"
#include "engine/core/log.hpp"
#include "engine/io/http.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/prefs.hpp"
#include "services/referrer_helper.hpp"

namespace mobile_backend {

namespace {

using Clock = std::chrono::system_clock;
using Values = std::map<std::string, std::string>;

constexpr const char* kStoreFile = "remote_config.json";
constexpr const char* kTokenKey = "firebase_messaging_token";
// Far above any real document; a longer answer fails the fetch rather than fill the memory.
constexpr uint64_t kMaxDocumentBytes = 1 << 20;

struct State {
  DependencyScript dependency;
  FetchScript fetch;
  std::string url;
  std::vector<std::pair<std::string, std::string>> defaults;
  Values fetched;
  Values activated;
  // Tells a fetched document with no values from no fetch at all, since fetched is empty in both
  // cases.
  bool hasFetched = false;
  LastFetchInfo last;
  TokenHandler onToken;
  MessageHandler onMessage;
  std::set<std::string> topics;
  bool collecting = false;
};

// Built on first use, so code that runs during static initialisation can already call in here.
State& state() {
  static State s;
  return s;
}


std::filesystem::path storePath() { return eng::Paths::dataFolder() / kStoreFile; }

// A value as the remote configuration holds it: texts as they are, numbers and booleans written
// out. Arrays, objects and nulls are no remote values.
std::optional<std::string> valueText(const nlohmann::json& v) {
  // Texts go first because dump would put quotes around them. The number 1.5 becomes "1.5" and
  // true becomes "true".
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number()) return v.dump();
  return std::nullopt;
}

// Parsing without exceptions gives a discarded value for bad text, which is reported through
// error. A single unusable value costs just its own key: {"a": 1, "b": [2]} gives a = "1" and a
// warning for b.
std::optional<Values> parseDocument(const std::string& text, std::string* error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = "the remote document is not a JSON object";
    return std::nullopt;
  }
  Values out;
  for (auto& [key, v] : doc.items()) {
    if (auto t = valueText(v))
      out[key] = *t;
    else
      eng::log::warning("[RemoteConfig] " + key + " skipped: not a text, number or boolean");
  }
  return out;
}

struct Stored {
  Clock::time_point fetchTime;
  Values values;
};

std::optional<Stored> readStore() {
  std::string error;
  int code = 0;
  // The store holds only what a document within the limit gave.
  auto text = eng::readTextFile(storePath(), &error, &code, kMaxDocumentBytes);
  if (!text) {
    // No file yet is the normal state before the first activate, so it is not logged.
    if (code != ENOENT) eng::log::error("[RemoteConfig] " + error + "; values from it are ignored");
    return std::nullopt;
  }
  // The deepest the store goes: {"values": {"key": "value"}}.
  nlohmann::json doc = eng::json::parseWithin(*text, 2);
  std::optional<Clock::time_point> time;
  if (!doc.is_discarded() && doc.is_object() && doc.contains("fetchTime") && doc["fetchTime"].is_string())
    time = eng::WallClock::parseIso(doc["fetchTime"].get<std::string>());
  // Without a readable time the age of the values is unknown, so the whole store is ignored rather
  // than the time alone.
  if (!time || !doc.contains("values") || !doc["values"].is_object()) {
    eng::log::error(std::string("[RemoteConfig] ") + kStoreFile + " is unreadable; values from it are ignored");
    return std::nullopt;
  }
  Stored s{*time, {}};
  for (auto& [key, v] : doc["values"].items())
    if (auto t = valueText(v)) s.values[key] = *t;
  return s;
}

void writeStore(Clock::time_point fetchTime, const Values& values) {
  nlohmann::ordered_json doc;
  doc["fetchTime"] = eng::WallClock::formatIso(fetchTime);
  doc["values"] = nlohmann::ordered_json::object();
  for (auto& [k, v] : values) doc["values"][k] = v;
  std::string text = doc.dump(2);
  if (!eng::writeFileAtomic(storePath(), std::vector<uint8_t>(text.begin(), text.end())))
    eng::log::error(std::string("[RemoteConfig] cannot write ") + kStoreFile);
}

// The file a file:// address or a plain absolute path names; none for other addresses.
std::optional<std::filesystem::path> localPath(const std::string& url) {
  if (url.rfind("file://", 0) == 0) return std::filesystem::path(ReferrerHelper::UrlUnescape(url.substr(7)));
  if (!url.empty() && url.front() == '/') return std::filesystem::path(url);
  return std::nullopt;
}

eng::Task checkTask(DependencyScript script, std::function<void(DependencyStatus)> done) {
  if (script.delay > 0) co_await eng::waitRealtime(script.delay);
  // The SDK answers on a thread of its own; it is joined at once so that a headless run meets
  // the answer at the same frame every time.
  std::thread sdk([&done, verdict = script.verdict] { done(verdict); });
  sdk.join();
}

eng::Task fetchTask(int cacheExpirationHours, std::function<void(SdkTask)> done) {
  FetchScript script = state().fetch;
  if (script.latency > 0) co_await eng::waitRealtime(script.latency);
  SdkTask task;
  // This reference stays good across the waits below even if reset runs meanwhile, because reset
  // assigns over the same State object.
  LastFetchInfo& last = state().last;
  Clock::time_point now = eng::WallClock::now();
  // The throttled, pending, error and no-answer outcomes still end the task as Completed and show
  // up in last alone, so a caller has to look at lastFetch as well. Canceled and Faulted do the
  // reverse and leave last untouched. None of them changes fetchTime, which activate may still
  // need for values fetched earlier.
  if (script.outcome == FetchOutcome::Throttled) {
    last.status = LastFetchStatus::Failure;
    last.reason = FetchFailureReason::Throttled;
    last.throttledEndTime = now + std::chrono::hours(1);
  } else if (script.outcome == FetchOutcome::Pending) {
    last.status = LastFetchStatus::Pending;
    last.reason = FetchFailureReason::None;
  } else if (script.outcome == FetchOutcome::Error) {
    last.status = LastFetchStatus::Failure;
    last.reason = FetchFailureReason::Error;
  } else if (script.outcome == FetchOutcome::NoAnswer) {
    last.status = LastFetchStatus::Failure;
    last.reason = FetchFailureReason::Other;
  } else if (script.outcome == FetchOutcome::Canceled) {
    task.state = SdkTask::State::Canceled;
  } else if (script.outcome == FetchOutcome::Faulted) {
    task.state = SdkTask::State::Faulted;
    task.errors.push_back({true, "Fetch", "the backend refused the fetch"});
  } else {
    // The store changes on activate, not on fetch, so a fetched document that was never activated
    // does not count as cached. With 12 hours at 15:00, a store from 04:00 is used and one from
    // exactly 03:00 has expired. Zero or negative hours skip the cache.
    auto stored = readStore();
    // A fetch time after now (a clock set back, an edited file) is no proof of freshness: expired.
    // Compared, not subtracted: a time from centuries away would overflow the difference.
    if (stored && cacheExpirationHours > 0 && stored->fetchTime <= now &&
        stored->fetchTime > now - std::chrono::hours(cacheExpirationHours)) {
      eng::log::info("[RemoteConfig] values from the cache of " + eng::WallClock::formatIso(stored->fetchTime));
      state().fetched = stored->values;
      state().hasFetched = true;
      // The original fetch time is carried over, so using the cache does not renew it: values
      // fetched at 09:00 and reused at 14:00 are still stamped 09:00 when activated.
      last = {LastFetchStatus::Success, FetchFailureReason::None, stored->fetchTime, {}};
    } else {
      std::string url = documentUrl();
      int status = -1;
      std::shared_ptr<std::string> text;
      if (auto path = localPath(url)) {
        // A local document is read within the frame, so a headless run meets the answer at the
        // same frame every time; the network can promise no such thing.
        std::string error;
        if (auto body = eng::readTextFile(*path, &error, nullptr, kMaxDocumentBytes)) {
          status = static_cast<int>(FileExtendLoaders::Status::Success);
          text = std::make_shared<std::string>(std::move(*body));
        } else {
          eng::log::error("[RemoteConfig] cannot read " + url + " (" + error + ")");
        }
      } else {
        // Captures locals by reference, which works because the coroutine's frame keeps them alive
        // until the loader has finished.
        auto keep = [&status, &text](int s, std::shared_ptr<std::string> v) {
          status = s;
          text = std::move(v);
        };
        co_await FileExtendLoaders::DoGetString(keep, url, "remote_config", script.timeOut, kMaxDocumentBytes);
      }
      std::string error;
      std::optional<Values> values;
      // A document that cannot be read faults the task and leaves last as it was. One that is read
      // but is not a JSON object completes the task and records the error in last.
      if (status != static_cast<int>(FileExtendLoaders::Status::Success) || !text) {
        task.state = SdkTask::State::Faulted;
        task.errors.push_back({true, "FetchFailed", "the remote document could not be read"});
      } else if (!(values = parseDocument(*text, &error))) {
        eng::log::error("[RemoteConfig] " + error);
        last.status = LastFetchStatus::Failure;
        last.reason = FetchFailureReason::Error;
      } else {
        state().fetched = std::move(*values);
        state().hasFetched = true;
        // The clock is read again here, as now was taken before the download and would make the
        // values look older than they are.
        last = {LastFetchStatus::Success, FetchFailureReason::None, eng::WallClock::now(), {}};
      }
    }
  }
  if (done) done(std::move(task));
}

std::string newToken() {
  std::random_device rd;
  static const char* digits = "0123456789abcdef";
  std::string t = "local-";
  // 16 divides the generator's range evenly, so the digits are equally likely. The token has 6 +
  // 64 = 70 characters.
  for (int i = 0; i < 64; ++i) t += digits[rd() % 16];
  return t;
}

// The first call creates the token and saves it at once; later calls and later runs get the same
// one.
std::string token() {
  std::string t = eng::Prefs::getString(kTokenKey);
  if (t.empty()) {
    t = newToken();
    eng::Prefs::setString(kTokenKey, t);
    eng::Prefs::save();
  }
  return t;
}

}  // namespace

DependencyScript& dependencyScript() { return state().dependency; }

void checkDependencies(eng::Component& host, std::function<void(DependencyStatus)> done) {
  host.startTask(checkTask(state().dependency, std::move(done)));
}

FetchScript& fetchScript() { return state().fetch; }

void setDocumentUrl(std::string url) { state().url = std::move(url); }

std::string documentUrl() {
  if (!state().url.empty()) return state().url;
  return eng::http::fileUrl(eng::Paths::assetsFolder() / "data" / "remote_config.json");
}

void setDefaults(std::vector<std::pair<std::string, std::string>> defaults) { state().defaults = std::move(defaults); }

// With defaults b, a and activated a, c the result is b, a, c. Activated keys without a default
// come in the map's sorted order.
std::vector<std::string> keys() {
  std::vector<std::string> out;
  for (auto& [k, v] : state().defaults) out.push_back(k);
  for (auto& [k, v] : state().activated)
    if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  return out;
}

// An activated empty text is still a value and hides the default. Nothing is returned just when
// the key is in neither place.
std::optional<std::string> value(std::string_view key) {
  auto& s = state();
  if (auto it = s.activated.find(std::string(key)); it != s.activated.end()) return it->second;
  for (auto& [k, v] : s.defaults)
    if (k == key) return v;
  return std::nullopt;
}

void fetch(eng::Component& host, int cacheExpirationHours, std::function<void(SdkTask)> done) {
  host.startTask(fetchTask(cacheExpirationHours, std::move(done)));
}

const LastFetchInfo& lastFetch() { return state().last; }

// Returns false when nothing was fetched since the last activation, so a second call in a row does
// nothing. The new set replaces the old one whole: a key the document no longer has falls back to
// its default.
bool activate() {
  auto& s = state();
  if (!s.hasFetched) return false;
  s.activated = s.fetched;
  s.hasFetched = false;
  writeStore(s.last.fetchTime, s.activated);
  return true;
}

// Without a usable store the active values stay as they are. lastFetch is not filled in, so it
// does not report the earlier run's fetch.
void loadActivated() {
  if (auto stored = readStore()) state().activated = stored->values;
}

void setAnalyticsCollection(bool on) { state().collecting = on; }
bool analyticsCollection() { return state().collecting; }

void setHandlers(TokenHandler onToken, MessageHandler onMessage) {
  state().onToken = std::move(onToken);
  state().onMessage = std::move(onMessage);
  // The handler is looked up when the queued call runs, not now, so it is the one set last by
  // then. After a reset in between, no token is sent or created.
  eng::dispatch::enqueue([] {
    if (state().onToken) state().onToken("", token());
  });
}

// A topic subscribed to twice is kept once. The default SdkTask returned here means completed
// without errors.
SdkTask subscribe(const std::string& topic) {
  state().topics.insert(topic);
  eng::log::info("[Messaging] subscribed to " + topic);
  return {};
}

SdkTask unsubscribe(const std::string& topic) {
  state().topics.erase(topic);
  eng::log::info("[Messaging] left " + topic);
  return {};
}

SdkTask requestPermission() { return {}; }

std::vector<std::string> topics() { return {state().topics.begin(), state().topics.end()}; }

void deliver(FirebaseMessage message) {
  // The calling thread touches no shared state: the message is moved into the queued call, and the
  // handler is read on the main thread. If none is set by then, the message is dropped.
  eng::dispatch::enqueue([m = std::move(message)] {
    if (state().onMessage) state().onMessage(m.from, m);
  });
}

// References handed out by dependencyScript, fetchScript and lastFetch stay valid and now show the
// defaults. A fetch still under way is not stopped and writes its result into the fresh state.
void reset() { state() = State{}; }

}  // namespace mobile_backend
