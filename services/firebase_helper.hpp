#pragma once
// The wrapper around the mobile-backend SDK: the dependency check and the service status, the
// initialisation of analytics, push messaging and remote configuration, the fetch and typed reads
// of remote values, the last push message and token, and the analytics sink (events, user
// properties, screen views, the standard level and currency events, song events).
//
// On a desktop the SDK is the local stand-in in mobile_backend.hpp; what this class asks of it
// and answers its callers is the same either way. All operations are static; the component only
// hosts the SDK's frame-stepped work and holds the status.
//
// Threads: the dependency check answers on a worker thread; that answer stores the verdict and
// hands everything else (log lines, the error toast, the callback) to the main thread through the
// dispatch queue. Fetch answers arrive on the main thread; `FetchAsync`'s early `UnAvailable`
// answers at once on the caller's thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/records.hpp"
#include "data/util/enum_extend.hpp"
#include "engine/core/object.hpp"
#include "engine/task/task.hpp"
#include "screens/screen_hooks.hpp"  // FirebaseStatus, RemoteDefaults: the start-up speaks them too
#include "services/analytics_journal.hpp"
#include "services/mobile_backend.hpp"

// Song events go out under their names; only song_fail and song_end are raised.
enum class SongEvent : int32_t {
  song_start = 0,
  song_fail = 1,
  song_revive = 2,
  song_end = 3,
  song_result = 4,
  song_replay = 5,
  song_impression = 6,
  song_suggest = 7,
};
template <>
struct EnumNames<SongEvent> {
  static constexpr std::array<std::pair<SongEvent, std::string_view>, 8> values{{
      {SongEvent::song_start, "song_start"},
      {SongEvent::song_fail, "song_fail"},
      {SongEvent::song_revive, "song_revive"},
      {SongEvent::song_end, "song_end"},
      {SongEvent::song_result, "song_result"},
      {SongEvent::song_replay, "song_replay"},
      {SongEvent::song_impression, "song_impression"},
      {SongEvent::song_suggest, "song_suggest"},
  }};
};

// A failure of the SDK's own kind.
struct FirebaseException : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FirebaseHelper : public eng::Component {
 public:
  using Callback = std::function<void(FirebaseStatus)>;

  // Scene settings.
  bool dontDestroyOnLoad = true;

  static inline const std::string topic = "default";
  static inline std::string token;
  // Filled by the start-up before initialisation; registered in this order.
  static inline RemoteDefaults defaultRemoteConfig;
  static inline std::shared_ptr<FirebaseMessage> firebaseMessage;
  static inline std::shared_ptr<FirebaseNotification> notification;
  static inline float waitTime = 0;  // never set: every step waits one frame

  static FirebaseHelper* instance() { return instance_.load(); }

  // Without an instance: the catch-all reason and Faulted; writes are then ignored.
  static ::DependencyStatus DependencyStatus();
  static void SetDependencyStatus(::DependencyStatus value);
  static FirebaseStatus Status();
  static void SetStatus(FirebaseStatus value);
  static bool isDebugMode();
  static bool IsConnected();

  // ---- check, initialisation, fetch ----
  static eng::Task DoCheckStatus(Callback callback, bool initRemote, float timeOut);
  static void CheckAndFixDependencies(Callback callback);
  static void InitializeFirebase(Callback callback, bool initRemote);
  // Exactly one answer, or none for a fetch that fails for a reason the SDK does not name.
  static void FetchAsync(Callback callback, int cacheExpirationHours);
  static void FetchRemoteData(Callback callback, int cacheExpirationHours, float timeOut);
  // FetchAsync bounded by `timeOut` game seconds; answers once (TimeOut when nothing came).
  static eng::Task DoFetchRemoteData(Callback callback, int cacheExpirationHours, float timeOut);

  // ---- remote values ----
  static std::string RemoteGetValueString(std::string_view key);   // "" when absent
  static int32_t RemoteGetValueInt(std::string_view key);          // -9999 when absent or not whole
  static float RemoteGetValueFloat(std::string_view key);          // -9999 when it does not parse
  static std::optional<std::vector<uint8_t>> RemoteGetValueArray(std::string_view key);
  // Digits with at most one decimal point, nothing else; the value or none.
  static std::optional<float> ParseFloatStrict(std::string_view text);

  // ---- push messages ----
  static void Subscribe();
  static void Unsubscribe();
  static bool LogTaskCompletion(const SdkTask& task, const std::string& operation);
  static void OnTokenReceived(const std::string& sender, const std::string& token);
  static void OnMessageReceived(const std::string& sender, const FirebaseMessage& message);
  // Whoever holds the token can send this device messages: logs show only its ends.
  static std::string MaskToken(std::string_view token);

  // ---- analytics sink ----
  static void LogEvent(std::string_view name, const std::optional<AnalyticsData>& parameters = std::nullopt);
  static void SetUserData(const std::shared_ptr<UserData>& user);
  static void SetUser(std::string_view name, std::string_view value);
  static void LogScreen(const std::string& screentitle, const std::string& screenPopup);
  static void LogLevelUp(int level);
  static void LogEarnVirtualCurrency(int value, std::string_view name);
  static void LogSpendVirtualCurrency(int value, std::string_view name);
  static void LogSong(SongEvent songEvent, std::shared_ptr<StageData> stage = nullptr);

  void awake() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static void finishFetch(const SdkTask& task, const Callback& callback);
  static bool ready();
  static void LogCurrency(const char* event, int value, std::string_view currency);

  static inline std::atomic<FirebaseHelper*> instance_{nullptr};
  static inline std::atomic<::DependencyStatus> dependencyStatus_{::DependencyStatus::UnavailableOther};
  static inline std::atomic<FirebaseStatus> status_{FirebaseStatus::UnAvailable};
};
