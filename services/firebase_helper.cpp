/*
 * Brings up the mobile backend and carries the game's remote settings, push messages and analytics
 * events to and from it. Start-up has two steps: a dependency check whose verdict arrives on the
 * SDK's thread, then the initialisation of analytics, messaging and remote defaults. Progress is
 * held in two atomic statuses that count only while a component is registered, and results go to
 * callbacks as a FirebaseStatus. A fetch is accepted only once the status is Initialized, and the
 * readers then look values up by key. Events and user properties end as lines of the analytics
 * journal.
 */
#include "services/firebase_helper.hpp"

#include <charconv>
#include <cstdio>

#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "data/util/localization.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/dispatch.hpp"
#include "ui/ui_toast.hpp"

namespace {

// Answer of RemoteGetValueInt and RemoteGetValueFloat for a missing or unreadable value; a remote
// integer of -9999 cannot be told from it.
constexpr int32_t kMissing = -9999;

// Calling an empty std::function throws; the test here lets callers pass no callback.
void call(const FirebaseHelper::Callback& callback, FirebaseStatus status) {
  if (callback) callback(status);
}

std::string nameOf(FirebaseStatus s) { return enumText(s); }
std::string nameOf(DependencyStatus s) { return enumText(s); }

std::string oneDecimal(float seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", seconds);
  return buf;
}

// std::to_chars without a precision writes the fewest digits that read back as the same float, so
// 0.1f becomes "0.1", whatever the locale.
std::string shortest(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string remoteText(const RemoteValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return shortest(*f);
  return std::get<std::string>(v);
}

bool present(std::string_view key) {
  for (auto& k : mobile_backend::keys())
    if (k == key) return true;
  return false;
}

}  // namespace

// ---- status ----

DependencyStatus FirebaseHelper::DependencyStatus() {
  // Without a registered component the stored value is ignored and the answer is UnavailableOther,
  // which keeps ready() and the start-up steps from going on. The :: names the enum, since inside
  // the class DependencyStatus is this method.
  return instance_.load() ? dependencyStatus_.load() : ::DependencyStatus::UnavailableOther;
}
void FirebaseHelper::SetDependencyStatus(::DependencyStatus value) {
  if (instance_.load()) dependencyStatus_.store(value);
}
// Faulted without a component; this also ends the wait in DoCheckStatus if the component goes away
// meanwhile.
FirebaseStatus FirebaseHelper::Status() { return instance_.load() ? status_.load() : FirebaseStatus::Faulted; }
void FirebaseHelper::SetStatus(FirebaseStatus value) {
  if (instance_.load()) status_.store(value);
}
bool FirebaseHelper::isDebugMode() { return DebugMode::IsDebugMode(); }
bool FirebaseHelper::IsConnected() { return eng::http::reachability() != eng::http::Reachability::NotReachable; }
bool FirebaseHelper::ready() { return instance_.load() && DependencyStatus() == ::DependencyStatus::Available; }

void FirebaseHelper::awake() {
  FirebaseHelper* none = nullptr;
  // The first component wins: a second one loses the exchange and returns before it can reset the
  // shared status.
  if (!instance_.compare_exchange_strong(none, this)) return;
  dependencyStatus_.store(::DependencyStatus::UnavailableOther);
  status_.store(FirebaseStatus::UnAvailable);
  try {
    mobile_backend::loadActivated();
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("[FirebaseHelper] Exception: ") + e.what());
  }
}

void FirebaseHelper::onDestroy() {
  FirebaseHelper* self = this;
  // The exchange clears the pointer only if it is this component, so destroying a rejected second
  // one leaves the first in place. It needs a variable because a failed exchange writes the
  // current value into it.
  instance_.compare_exchange_strong(self, nullptr);
}

void FirebaseHelper::ResetStatics() {
  instance_.store(nullptr);
  dependencyStatus_.store(::DependencyStatus::UnavailableOther);
  status_.store(FirebaseStatus::UnAvailable);
  token.clear();
  defaultRemoteConfig.clear();
  firebaseMessage = nullptr;
  notification = nullptr;
  mobile_backend::reset();
}

// ---- check and initialise ----

eng::Task FirebaseHelper::DoCheckStatus(Callback callback, bool initRemote, float timeOut) {
  DebugMode::Log("[Firebase] DoCheckStatus");
  if (!instance_.load()) {
    call(callback, FirebaseStatus::Faulted);
    eng::log::warning("[Firebase] NULL");
    co_return;
  }
  // A second call while a check is running does not wait for it: with the dependencies not yet
  // Available, InitializeFirebase answers Checking at once.
  if (DependencyStatus() == ::DependencyStatus::Available || Status() == FirebaseStatus::Checking) {
    DebugMode::Log("[Firebase] DoCheckStatus: " + nameOf(Status()));
    InitializeFirebase(callback, initRemote);
    co_return;
  }
  float elapsed = 0;
  // By the time this returns the status has moved to Checking, or to Faulted if the check could
  // not start, so the loop's condition already holds a real answer. The lambda later ends the wait
  // by storing Available or Faulted.
  CheckAndFixDependencies([](FirebaseStatus verdict) { SetStatus(verdict); });
  while (Status() == FirebaseStatus::Checking && elapsed < timeOut) {
    if (isDebugMode()) eng::log::warning("[Firebase] DoCheckStatus: " + nameOf(Status()) + " " + oneDecimal(elapsed));
    // The time-out is summed from frame times: with frames of 0.25 s and a timeOut of 1, the loop
    // waits four frames.
    elapsed += eng::Time::deltaTime;
    co_await eng::nextFrame();
  }
  // Reached after success, failure and time-out alike; while the dependencies are not Available,
  // InitializeFirebase just hands the current status to the callback.
  InitializeFirebase(callback, initRemote);
}

void FirebaseHelper::CheckAndFixDependencies(Callback callback) {
  DebugMode::Log("[Firebase] CheckAndFixDependencies");
  FirebaseHelper* self = instance_.load();
  if (!self) {
    call(callback, FirebaseStatus::Faulted);
    eng::log::warning("[Firebase] NULL");
    return;
  }
  if (DependencyStatus() == ::DependencyStatus::Available || Status() == FirebaseStatus::Checking) {
    call(callback, Status());
    DebugMode::Log("[Firebase] CheckDependencies again: " + nameOf(DependencyStatus()));
    return;
  }
  SetStatus(FirebaseStatus::Checking);
  DebugMode::Log("[Firebase] CheckDependencies Start: " + nameOf(DependencyStatus()));
  try {
    mobile_backend::checkDependencies(*self, [callback](::DependencyStatus verdict) {
      // On the SDK's thread: only the verdict is stored here; the rest runs on the main thread.
      SetDependencyStatus(verdict);
      eng::dispatch::enqueue([callback, verdict] {
        if (verdict != ::DependencyStatus::Available) {
          DebugMode::LogError("[Firebase] CheckDependencies: " + nameOf(verdict));
          UIToast::ShowError("Could not resolve all Firebase dependencies: " + nameOf(verdict));
          call(callback, FirebaseStatus::Faulted);
        } else {
          DebugMode::Log("[Firebase] CheckDependencies: " + nameOf(verdict));
          call(callback, FirebaseStatus::Available);
        }
      });
    });
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("[Firebase] CheckDependencies: ") + e.what());
    call(callback, FirebaseStatus::Faulted);
  }
}

void FirebaseHelper::InitializeFirebase(Callback callback, bool initRemote) {
  DebugMode::Log("[Firebase] Init");
  if (!instance_.load()) {
    call(callback, FirebaseStatus::Faulted);
    eng::log::warning("[Firebase] NULL");
    return;
  }
  // A call before the dependencies are ready, during initialisation or after it changes nothing
  // and answers the current status. UnkownError is not in this list, so after one a later call
  // tries again.
  if (DependencyStatus() != ::DependencyStatus::Available || Status() == FirebaseStatus::Initialized ||
      Status() == FirebaseStatus::Initialing) {
    DebugMode::Log("[Firebase] Initialize again " + nameOf(Status()));
    call(callback, Status());
    return;
  }
  FirebaseStatus result = FirebaseStatus::Initialized;
  try {
    SetStatus(FirebaseStatus::Initialing);
    DebugMode::Log("[Firebase] Initialize " + nameOf(Status()));
    // Each service has its own guard: a FirebaseException from one is logged, the next still runs,
    // and the status still ends as Initialized. Another std::exception goes to the outer catch and
    // ends as UnkownError.
    try {
      mobile_backend::setAnalyticsCollection(true);
      DebugMode::Log("[Firebase] Analytics Initialized");
    } catch (const FirebaseException& e) {
      DebugMode::LogError(std::string("[Firebase] Analytics Initialized ") + e.what());
    }
    try {
      mobile_backend::setHandlers(OnTokenReceived, OnMessageReceived);
      LogTaskCompletion(mobile_backend::subscribe(topic), "[Firebase] SubscribeAsync");
      LogTaskCompletion(mobile_backend::requestPermission(), "[Firebase] RequestPermissionAsync");
      DebugMode::Log("[Firebase] Messaging Initialized");
    } catch (const FirebaseException& e) {
      DebugMode::LogError(std::string("[Firebase] Messaging Initialized ") + e.what());
    }
    if (initRemote) {
      try {
        // defaultRemoteConfig has to be filled before this point; when it is empty, no defaults
        // are set but initialisation still completes.
        if (!defaultRemoteConfig.empty()) {
          std::vector<std::pair<std::string, std::string>> defaults;
          for (auto& [key, v] : defaultRemoteConfig) defaults.emplace_back(key, remoteText(v));
          mobile_backend::setDefaults(std::move(defaults));
          DebugMode::Log("[Firebase] RemoteConfig Initialized");
        } else {
          DebugMode::LogError("defaultRemoteConfig NULL or EMPTY! Please set defaultRemoteConfig befor call Init");
        }
      } catch (const FirebaseException& e) {
        DebugMode::LogError(std::string("[Firebase] RemoteConfig Initialized ") + e.what());
      }
    }
    SetStatus(FirebaseStatus::Initialized);
    DebugMode::Log("[Firebase] Status " + nameOf(Status()));
  } catch (const std::exception& e) {
    SetStatus(FirebaseStatus::UnkownError);
    DebugMode::LogError("[Firebase] Initialize " + nameOf(Status()) + "\n" + e.what());
    result = FirebaseStatus::UnkownError;
  }
  // Called outside the try block, so an exception from the callback is not mistaken for a failed
  // initialisation.
  call(callback, result);
}

// Only Completed answers true. A task in a state other than the three named gives false without a
// log line.
bool FirebaseHelper::LogTaskCompletion(const SdkTask& task, const std::string& operation) {
  switch (task.state) {
    case SdkTask::State::Canceled:
      DebugMode::Log(operation + " canceled.");
      return false;
    case SdkTask::State::Faulted:
      DebugMode::Log(operation + " encounted an error.");
      for (auto& e : task.errors) DebugMode::LogError((e.fromSdk ? "Error." + e.code + ": " : std::string()) + e.message);
      return false;
    case SdkTask::State::Completed:
      DebugMode::Log(operation + " completed");
      return true;
    default:
      return false;
  }
}

namespace {
void changeTopic(bool join) {
  if (!FirebaseHelper::instance() || !FirebaseHelper::IsConnected()) {
    eng::log::warning("[Firebase] NULL");
    return;
  }
  const std::string& topic = FirebaseHelper::topic;
  if (join) {
    FirebaseHelper::LogTaskCompletion(mobile_backend::subscribe(topic), "SubscribeAsync");
    DebugMode::Log("Subscribed to " + topic);
  } else {
    FirebaseHelper::LogTaskCompletion(mobile_backend::unsubscribe(topic), "UnsubscribeAsync");
    DebugMode::Log("UnsubscribeAsync to " + topic);
  }
}
}  // namespace

void FirebaseHelper::Subscribe() { changeTopic(true); }
void FirebaseHelper::Unsubscribe() { changeTopic(false); }

// ---- fetch ----

void FirebaseHelper::FetchAsync(Callback callback, int cacheExpirationHours) {
  FirebaseHelper* self = instance_.load();
  // A fetch is refused until InitializeFirebase has finished, and the refusal reaches the callback
  // before this method returns.
  if (!self || DependencyStatus() != ::DependencyStatus::Available || Status() != FirebaseStatus::Initialized) {
    call(callback, FirebaseStatus::UnAvailable);
    return;
  }
  int expiry = isDebugMode() ? 0 : cacheExpirationHours;
  mobile_backend::fetch(*self, expiry, [callback](SdkTask task) { finishFetch(task, callback); });
}

void FirebaseHelper::finishFetch(const SdkTask& task, const Callback& callback) {
  // The answer is decided first and given once, outside the guard, so a callback that throws is
  // never answered a second time.
  std::optional<FirebaseStatus> answer;
  try {
    if (task.state == SdkTask::State::Canceled) {
      eng::log::warning("Fetch canceled.");
      answer = FirebaseStatus::Canceled;
    } else if (task.state == SdkTask::State::Faulted) {
      eng::log::warning("Fetch encountered an error.");
      answer = FirebaseStatus::Faulted;
    } else {
      // For a task neither canceled nor faulted, the backend's last-fetch record decides the
      // answer, not the task itself.
      if (task.state == SdkTask::State::Completed) DebugMode::Log("Fetch completed successfully!");
      const mobile_backend::LastFetchInfo& info = mobile_backend::lastFetch();
      using S = mobile_backend::LastFetchStatus;
      using R = mobile_backend::FetchFailureReason;
      if (info.status == S::Success) {
        // Activation comes before the dump, so the logged values are those read after it; if it
        // throws, the answer becomes UnkownError instead of Completed.
        mobile_backend::activate();
        DebugMode::Log("[Firebase] DoFetchRemoteData Remote data loaded and ready (last fetch time " +
                       eng::WallClock::formatIso(info.fetchTime) + ").");
        std::string line = "[Firebase] DoFetchRemoteData";
        for (auto& key : mobile_backend::keys()) line += "\n" + key + ": " + mobile_backend::value(key).value_or("");
        DebugMode::Log(line);
        answer = FirebaseStatus::Completed;
      } else if (info.status == S::Failure && info.reason == R::Throttled) {
        eng::log::warning("[Firebase] DoFetchRemoteData Fetch throttled until " +
                          eng::WallClock::formatIso(info.throttledEndTime));
        // Throttling shares TimeOut with DoFetchRemoteData's own limit, so a caller cannot tell
        // them apart by status; the log holds the difference.
        answer = FirebaseStatus::TimeOut;
      } else if (info.status == S::Failure && info.reason == R::Error) {
        DebugMode::LogError("[Firebase] DoFetchRemoteData Fetch failed for unknown reason");
        answer = FirebaseStatus::UnkownError;
      } else if (info.status == S::Pending) {
        eng::log::warning("[Firebase] DoFetchRemoteData Latest Fetch call still pending.");
        answer = FirebaseStatus::Getting;
      }
    }
  } catch (const FirebaseException& e) {
    DebugMode::LogError(std::string("[Firebase] DoFetchRemoteData FirebaseException: ") + e.what());
    answer = FirebaseStatus::UnkownError;
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("[Firebase] DoFetchRemoteData Exception: ") + e.what());
    answer = FirebaseStatus::UnkownError;
  }
  // A failure with a reason other than Throttled or Error matches no branch and gives no answer
  // here; a caller that came through DoFetchRemoteData then gets TimeOut from its loop.
  if (answer) call(callback, *answer);
}

void FirebaseHelper::FetchRemoteData(Callback callback, int cacheExpirationHours, float timeOut) {
  DebugMode::Log("[Firebase] FetchRemoteData");
  FirebaseHelper* self = instance_.load();
  if (!self || !IsConnected()) {
    call(callback, FirebaseStatus::Faulted);
    eng::log::warning("[Firebase] NULL");
    return;
  }
  self->startTask(DoFetchRemoteData(std::move(callback), cacheExpirationHours, timeOut));
}

eng::Task FirebaseHelper::DoFetchRemoteData(Callback callback, int cacheExpirationHours, float timeOut) {
  eng::log::warning("[Firebase] DoFetchRemoteData");
  if (!instance_.load() || !IsConnected()) {
    call(callback, FirebaseStatus::Faulted);
    eng::log::warning("[Firebase] NULL");
    co_return;
  }
  struct Pending {
    bool running = true;
    bool answered = false;
  };
  // Shared with the callback, so that an answer arriving after this coroutine has ended still
  // finds valid flags.
  auto pending = std::make_shared<Pending>();
  FetchAsync(
      [pending, callback](FirebaseStatus status) {
        pending->running = false;
        // Whichever comes first, the answer or the time-out, sets answered and the other is
        // dropped, so the caller hears at most once.
        if (pending->answered) {
          eng::log::warning("[Firebase] DoFetchRemoteData answer after the time-out dropped: " + nameOf(status));
          return;
        }
        pending->answered = true;
        call(callback, status);
      },
      cacheExpirationHours);
  float elapsed = 0;
  // A refusal by FetchAsync has already cleared running, so no frame is waited. With a timeOut of
  // 0 the loop is skipped too, and a fetch still pending is answered with TimeOut at once.
  while (pending->running && elapsed < timeOut) {
    elapsed += eng::Time::deltaTime;
    co_await eng::nextFrame();
  }
  if (pending->running && !pending->answered) {
    pending->running = false;
    pending->answered = true;
    call(callback, FirebaseStatus::TimeOut);
    DebugMode::LogError("[Firebase] DoFetchRemoteData TimeOut " + oneDecimal(elapsed));
  }
}

// ---- remote values ----

std::string FirebaseHelper::RemoteGetValueString(std::string_view key) {
  if (!present(key)) return "";
  return mobile_backend::value(key).value_or("");
}

int32_t FirebaseHelper::RemoteGetValueInt(std::string_view key) {
  if (!present(key)) return kMissing;
  std::string text = mobile_backend::value(key).value_or("");
  long long v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars accepts a minus but not a plus, so one leading plus is skipped: "+12" reads as
  // 12.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, v);
  // "12.5" stops at the point, so end is not last and the value counts as missing; empty text and
  // a number too large for long long end here too.
  if (ec != std::errc() || end != last || text.empty()) {
    DebugMode::LogError("[Firebase] Remote " + std::string(key) + " is not a whole number: \"" + text + "\"");
    return kMissing;
  }
  // Parsing into long long first keeps the range check separate: 3000000000 parses and is then
  // refused here instead of being changed by the cast.
  if (v < INT32_MIN || v > INT32_MAX) {
    DebugMode::LogError("[Firebase] Remote " + std::string(key) + " is out of range: " + text);
    return kMissing;
  }
  return static_cast<int32_t>(v);
}

// Accepts digits with at most one point: "1.5" and ".5" pass, while "-1", "1e3", "1.2.3" and "."
// give nullopt. The scan comes first because std::from_chars alone would take a minus sign, "inf"
// or "nan".
std::optional<float> FirebaseHelper::ParseFloatStrict(std::string_view text) {
  int digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

float FirebaseHelper::RemoteGetValueFloat(std::string_view key) {
  std::string text = mobile_backend::value(key).value_or("");
  // No key lookup is needed, since empty text fails the parser. Negative values fail it as well
  // and come back as kMissing.
  auto v = ParseFloatStrict(text);
  if (!v) return static_cast<float>(kMissing);
  DebugMode::Log("-------> Firebase Remote: " + std::string(key) + "   " + text + "  |  " + shortest(*v));
  return *v;
}

std::optional<std::vector<uint8_t>> FirebaseHelper::RemoteGetValueArray(std::string_view key) {
  // nullopt means an unknown key; a known key with an empty value gives an empty vector. The bytes
  // are the text as it stands, with no decoding.
  if (!present(key)) return std::nullopt;
  std::string text = mobile_backend::value(key).value_or("");
  return std::vector<uint8_t>(text.begin(), text.end());
}

// ---- push messages ----

std::string FirebaseHelper::MaskToken(std::string_view t) {
  // Short tokens become stars throughout, since their first six and last four characters would
  // reveal nearly the whole token.
  if (t.size() <= 12) return std::string(t.size(), '*');
  // A token made of the 20 letters from a to t is shown as "abcdef...qrst (20 characters)".
  return std::string(t.substr(0, 6)) + "..." + std::string(t.substr(t.size() - 4)) + " (" + std::to_string(t.size()) +
         " characters)";
}

void FirebaseHelper::OnTokenReceived(const std::string&, const std::string& received) {
  token = received;
  DebugMode::Log("[Firebase] On Token Received:\n" + MaskToken(received));
}

void FirebaseHelper::OnMessageReceived(const std::string& sender, const FirebaseMessage& message) {
  DebugMode::Log("On Message Received");
  // New objects replace the old ones, so code still holding an earlier message keeps it unchanged.
  // A message without a notification resets that field, so a former title does not linger beside
  // it.
  firebaseMessage = std::make_shared<FirebaseMessage>(message);
  notification = message.notification ? std::make_shared<FirebaseNotification>(*message.notification) : nullptr;
  DebugMode::Log("Received a new message");
  if (notification) {
    DebugMode::Log("Title: " + notification->title);
    DebugMode::Log("Body: " + notification->body);
    if (notification->channelId) DebugMode::Log("ChannelId: " + *notification->channelId);
  }
  if (!sender.empty()) DebugMode::Log("From: " + sender);
  if (!message.link.empty()) DebugMode::Log("Link: " + message.link);
  if (!message.data.empty()) {
    DebugMode::Log("Data:");
    for (auto& [k, v] : message.data) DebugMode::Log("\n" + k + ": " + v);
  }
}

// ---- analytics sink ----

void FirebaseHelper::LogEvent(std::string_view eventName, const std::optional<AnalyticsData>& parameters) {
  if (!ready()) return;
  if (eventName.empty()) {
    eng::log::warning("eventName IsNullOrEmpty");
    return;
  }
  if (isDebugMode()) return;
  std::string n = toLowerUtf8(eventName.substr(0, 32));
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  try {
    if (parameters) {
      for (auto& [key, value] : *parameters) {
        std::string k = toLowerUtf8(key);
        // Numbers stay numbers in the JSON, with int widened to long long; the other alternatives
        // are turned into text.
        if (auto* d = std::get_if<double>(&value))
          params[k] = *d;
        else if (auto* l = std::get_if<long long>(&value))
          params[k] = *l;
        else if (auto* i = std::get_if<int>(&value))
          params[k] = static_cast<long long>(*i);
        else
          // A missing value goes out as "": dropping the whole event lost it (utm_info).
          params[k] = analytics_journal::textValue(analytics_journal::toText(value));
      }
    }
  } catch (const std::exception& e) {
    // An error while the parameters are built drops the whole event. The write below is outside
    // this guard, so its exceptions reach the caller.
    eng::log::exception(e.what());
    DebugMode::LogError(std::string("[Firebase] LogEvent: ") + e.what());
    return;
  }
  analytics_journal::writeEvent(analytics_journal::kFirebase, n, std::move(params));
}

// Each property goes through SetUser, which checks ready() and catches std::exception itself, so
// one failed write does not stop the rest.
void FirebaseHelper::SetUserData(const std::shared_ptr<UserData>& user) {
  if (!user) return;
  SetUser("AB_Testing", user->ABTesting());
  SetUser("Session", std::to_string(user->session));
  SetUser("Total_Coin", std::to_string(user->totalCoin()));
  SetUser("Total_CoinSpend", std::to_string(user->totalCoinSpend));
  SetUser("Total_Play", std::to_string(user->totalPlay));
  SetUser("Total_TimePlay", std::to_string(user->totalTimePlay));
  SetUser("TotalStageUnlocked", std::to_string(user->totalStageUnlocked()));
  SetUser("Ad_Banner", std::to_string(user->totalAdBanner));
  SetUser("Ad_Rewarded", std::to_string(user->totalAdRewarded));
  SetUser("Ad_Interstitial", std::to_string(user->totalAdInterstitial));
  SetUser("Version_Current", std::to_string(user->versionCurrent));
  SetUser("Version_Install", std::to_string(user->versionInstall));
  if (auto* weapons = DataManager::WeaponDatas()) SetUser("Weapon", weapons->favoriteId());
}

void FirebaseHelper::SetUser(std::string_view propertyName, std::string_view value) {
  if (!ready()) return;
  try {
    analytics_journal::writeUserProperty(analytics_journal::kFirebase, propertyName, value);
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("[Firebase] SetUser: ") + e.what());
  }
}

void FirebaseHelper::LogScreen(const std::string& screentitle, const std::string& screenPopup) {
  if (!ready() || screentitle.empty() || screenPopup.empty()) return;
  analytics_journal::writeEvent(analytics_journal::kFirebase, "screen_view",
                                {{"screen_name", screentitle}, {"screen_class", screenPopup}});
}

void FirebaseHelper::LogLevelUp(int level) {
  if (!ready()) return;
  analytics_journal::writeEvent(analytics_journal::kFirebase, "level_up", {{"level", static_cast<long long>(level)}});
}

void FirebaseHelper::LogEarnVirtualCurrency(int value, std::string_view currency) {
  LogCurrency("earn_virtual_currency", value, currency);
}

void FirebaseHelper::LogSpendVirtualCurrency(int value, std::string_view currency) {
  LogCurrency("spend_virtual_currency", value, currency);
}

// Shared by earning and spending, which differ only in the event name.
void FirebaseHelper::LogCurrency(const char* event, int value, std::string_view currency) {
  if (!ready()) return;
  analytics_journal::writeEvent(analytics_journal::kFirebase, event,
                                {{"value", static_cast<long long>(value)}, {"virtual_currency_name", currency}});
}

void FirebaseHelper::LogSong(SongEvent songEvent, std::shared_ptr<StageData> stage) {
  // Without a stage the current one is used, and with neither there is nothing to log.
  if (!stage) stage = DataManager::CurrentStage();
  if (!stage) return;
  std::string eventName(enumName(songEvent));
  nlohmann::ordered_json params;
  params["song_id"] = TextOr(stage->id, "");
  params["screen_id"] = TextOr(stage->screenId, "");
  params["no"] = stage->index;
  params["unlock"] = enumText(stage->unlockBy);
  params["level"] = stage->star;
  params["process"] = stage->process;
  analytics_journal::writeEvent(analytics_journal::kFirebase, eventName, std::move(params));
  if (isDebugMode()) DebugMode::Log(eventName + " - " + TextOr(stage->id, ""));
}
