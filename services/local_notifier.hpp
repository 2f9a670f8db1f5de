#pragma once
// The desktop's notifier. It keeps what the phone's helper class would keep, in
// "notifications.json" in the data folder: each scheduled notification (id, due time, texts,
// importance) and each id's record. When a due time passes on the game's clock the notification
// moves to "shown"; in a window it also appears as a toast. It never poses as the phone's service.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/platform/clock.hpp"
#include "services/notifi_helper.hpp"

class LocalNotifier : public eng::Component, public Notifier {
 public:
  struct Entry {
    int id = 0;
    std::string name;
    std::string title;
    std::string message;
    int importance = 0;
    int delayMs = 0;  // as asked
    eng::WallClock::TimePoint due;
  };

  static LocalNotifier* instance() { return instance_; }
  static std::filesystem::path file();

  const std::vector<Entry>& scheduled() const { return scheduled_; }
  const std::vector<Entry>& shown() const { return shown_; }

  void SetNotification(int id, int delayMs, const std::string& title, const std::string& message,
                       const std::string& smallIcon, const std::string& largeIcon, const std::string& sound,
                       const std::string& channel, const std::string& notiName, const std::string& json, int importance,
                       int outgoing) override;
  std::string GetNotifiData(const std::string& idName) override;
  void DelNotifiData(const std::string& idName) override;
  void ClearNotifications() override;
  void CancelNotification(int id) override;
  void SetCallback(const std::string& objectName, const std::string& method) override {}

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void load();
  void save() const;
  void showDue(bool toast);
  static inline LocalNotifier* instance_ = nullptr;
  std::vector<Entry> scheduled_;
  std::vector<Entry> shown_;
  std::vector<std::pair<std::string, std::string>> records_;  // id name → record JSON
  float sinceCheck_ = 0;
};
