#pragma once
// Local notifications that bring the player back: on pause (unless busy) and on quit the shown ones
// are cleared and the hourly gift, the evening notification and three daily reminders scheduled;
// at start the shell reads their records back. Posting, keeping and cancelling belong to a
// notifier: the app's Android helper class on a phone, the local notifier on the desktop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/noti_data.hpp"
#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"

// The calls a notifier answers, in the Android helper class's terms.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void SetNotification(int id, int delayMs, const std::string& title, const std::string& message,
                               const std::string& smallIcon, const std::string& largeIcon, const std::string& sound,
                               const std::string& channel, const std::string& notiName, const std::string& json,
                               int importance, int outgoing) = 0;
  virtual std::string GetNotifiData(const std::string& idName) = 0;
  virtual void DelNotifiData(const std::string& idName) = 0;
  virtual void ClearNotifications() = 0;
  virtual void CancelNotification(int id) = 0;
  virtual void SetCallback(const std::string& objectName, const std::string& method) = 0;
};

class NotifiHelper : public eng::Component {
 public:
  static inline const std::string TAG = "[NotifiHelper] ";
  static inline const std::string javaClass = "com.tavimo.helper.Notifer";

  bool isDebugMode = false;
  std::vector<NotiData> notiList;
  std::vector<std::string> titleList{"😎 Hey... did you miss something?", "🎁 Ding... doong...!", "🎶 Let's music...!",
                                     "👆 Keep moving...!"};
  std::vector<std::string> messagesList{
      "Take this booster and explore...", "Someone send you a gift with love!", "Get it right now and let's play!",
      "Keep calm and create perfect hit as much as possible in this baseball game!",
      "Come on! Test your sports skills and hit skills!"};
  std::string smallIcon = "ic_stat_album";

  static inline eng::Event<std::shared_ptr<NotiData>> OnNotifiReceice;
  // The gift popup's hourly gift record (none without a gift popup).
  static inline std::function<NotiData*()> HourlyGift;
  // The desktop's notifier; on Android the helper class is used instead.
  static inline Notifier* localNotifier = nullptr;

  static NotifiHelper* instance() { return instance_; }

  static std::string Title();
  static std::string Message();
  static NotiData* Get(NotifiId id);
  static void SetData(NotiData* data, int day, NotiImportance importance);
  static void SetHappyTime();
  static void SetReminder();
  static void SetLivesIsFull(int seconds);
  static void SetNotification(NotiData* data, long long delayMs, NotiImportance importance);
  static void SetNotification(NotifiId id, const std::string& title, const std::string& message, long long delayMs,
                              const std::string& smallIcon, const std::string& largeIcon, const std::string& sound,
                              const std::string& channel, const std::string& notiName, const std::string& json,
                              NotiImportance importance, int outgoing);
  static void CheckNotifiData(const std::function<void(std::vector<std::shared_ptr<NotiData>>)>& onDone,
                              bool autoDel, bool autoClear, bool autoCancel);
  static std::shared_ptr<NotiData> GetNotifiData(NotifiId id, bool autoDel, bool autoClear);
  static std::shared_ptr<NotiData> FromString(const std::string& text);
  static void Cancel(NotifiId id);
  static void CancelAll();
  static void Clear();
  static void DelNotifiData(NotifiId id);

  void OnReceive(const std::string& text);
  void SetListener();
  void UpdateNameById();

  void awake() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

  static void ResetStatics();

 private:
  // The notifier to call, or none. `missingOnAndroid` says a phone's helper class did not validate.
  static Notifier* native(bool* missingOnAndroid = nullptr);
  void Schedule();
  static inline NotifiHelper* instance_ = nullptr;
};
