#pragma once
// The local stand-in for the mobile-backend SDK that FirebaseHelper wraps. No such service can be
// reached from a desktop, so this one runs here and keeps what it is sent where it can be read:
//
// - Dependency check: answers the verdict of `dependencyScript()` after its delay (unscaled
//   seconds), on a thread of its own, as the SDK answers on its threads.
// - Remote configuration: the defaults it is given, and values fetched from a JSON document (one
//   object of keys and values) at an address (`file://`, a plain path, `http://`, `https://`)
//   through the game's loaders (a local document is read within the frame). A fetch honours the cache expiry against the time of the last
//   successful fetch kept in "remote_config.json" in the data folder, which also holds the
//   activated values, so they survive a restart as the SDK's do. `fetchScript()` lets tests and
//   demos pick the outcome and the latency; fetch completions arrive on the main thread.
// - Messaging: a generated token kept in the preferences, topic subscriptions recorded, and
//   `deliver`, which hands a message to the app as the SDK would when one arrives.
//
// It never pretends to be the real service: nothing here leaves the machine unless the remote
// document's address points elsewhere.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/util/enum_extend.hpp"
#include "engine/core/object.hpp"
#include "engine/task/task.hpp"

// The SDK's verdict on its dependencies; the last one is its catch-all reason.
enum class DependencyStatus : int32_t {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
template <>
struct EnumNames<DependencyStatus> {
  static constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> values{{
      {DependencyStatus::Available, "Available"},
      {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
      {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
      {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
      {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
      {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
      {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
      {DependencyStatus::UnavailableOther, "UnavailableOther"},
  }};
};

// How one of the SDK's tasks ended, with its inner errors.
struct SdkError {
  bool fromSdk = true;  // of the SDK's own error kind, with a code name
  std::string code;
  std::string message;
};
struct SdkTask {
  enum class State { Running, Completed, Canceled, Faulted };
  State state = State::Completed;
  std::vector<SdkError> errors;
};

// A push message as the SDK hands it over.
struct FirebaseNotification {
  std::string title;
  std::string body;
  std::optional<std::string> channelId;  // present when it carries Android parameters
};
struct FirebaseMessage {
  std::string from;
  std::string link;
  std::string messageId;
  std::map<std::string, std::string> data;
  std::optional<FirebaseNotification> notification;
};

namespace mobile_backend {

// ---- dependency check ----
struct DependencyScript {
  DependencyStatus verdict = DependencyStatus::Available;
  float delay = 0.1f;  // unscaled seconds before the verdict
};
DependencyScript& dependencyScript();
// Runs the check on `host` (the verdict is lost if it goes first); `done` runs on another thread.
void checkDependencies(eng::Component& host, std::function<void(DependencyStatus)> done);

// ---- remote configuration ----
enum class FetchOutcome {
  Fetch,      // read the document (or the cache): success, or a faulted task when it cannot be read
  Throttled,  // the server refuses for an hour
  Pending,    // the last fetch is still pending
  Error,      // the last fetch failed with an error
  NoAnswer,   // the last fetch failed for another reason
  Canceled,   // the task was cancelled
  Faulted,    // the task failed
};
struct FetchScript {
  FetchOutcome outcome = FetchOutcome::Fetch;
  float latency = 0.1f;  // unscaled seconds before the answer
  int timeOut = 10;      // whole seconds for the document's request
};
FetchScript& fetchScript();

// The address of the document fetched; "" means the packaged one (assets/data/remote_config.json).
void setDocumentUrl(std::string url);
std::string documentUrl();

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error, Other };
struct LastFetchInfo {
  LastFetchStatus status = LastFetchStatus::NoFetchYet;
  FetchFailureReason reason = FetchFailureReason::None;
  std::chrono::system_clock::time_point fetchTime{};
  std::chrono::system_clock::time_point throttledEndTime{};
};

// Registers the defaults (values as texts), in order; they stay under the activated values.
void setDefaults(std::vector<std::pair<std::string, std::string>> defaults);
// The keys it knows: the defaults in order, then activated keys that have no default.
std::vector<std::string> keys();
std::optional<std::string> value(std::string_view key);
// A fetch with `cacheExpirationHours` (0: always ask) run on `host`; `done` gets the task's end
// on the main thread. Nothing is activated until `activate`.
void fetch(eng::Component& host, int cacheExpirationHours, std::function<void(SdkTask)> done);
const LastFetchInfo& lastFetch();
// Makes the fetched values the active ones and keeps them in the data folder.
bool activate();
// The activated values of an earlier run, from the data folder.
void loadActivated();

// ---- analytics ----
// The SDK's collection switch; the journal is written by the sink whatever it says, as the SDK
// keeps events until collection is on.
void setAnalyticsCollection(bool on);
bool analyticsCollection();

// ---- messaging ----
using TokenHandler = std::function<void(const std::string& sender, const std::string& token)>;
using MessageHandler = std::function<void(const std::string& sender, const FirebaseMessage& message)>;
// The token arrives (on the main thread, the next frame) once handlers are set.
void setHandlers(TokenHandler onToken, MessageHandler onMessage);
SdkTask subscribe(const std::string& topic);
SdkTask unsubscribe(const std::string& topic);
SdkTask requestPermission();
std::vector<std::string> topics();
// Delivers a message to the app as the SDK does; any thread, handled on the main thread.
void deliver(FirebaseMessage message);

// Everything back to a fresh install's state in memory (files stay), for tests.
void reset();

}  // namespace mobile_backend
