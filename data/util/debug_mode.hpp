#pragma once
// The logging facade of the whole game and the holder of the debug switch.
// Log, LogError and LogException go to the engine log and, while a DebugMode is in the scene, to
// the in-app log panel (newest first, bounded by eventsDebugShow).
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/gui/widgets.hpp"

class DebugMode : public eng::Component {
 public:
  // Scene wiring.
  eng::Ref<eng::Toggle> debugModeToggle;
  eng::Ref<eng::Button> buttonDebugModeButton;
  eng::SceneEvent<> debugModeIsOnEvent;
  eng::SceneEvent<> debugModeIsOffEvent;
  std::vector<eng::Ref<eng::GameObject>> debugGroup;
  eng::Ref<eng::Button> sendDebugButton;
  eng::Ref<eng::Toggle> showLogPanelToggle;
  eng::Ref<eng::GameObject> logPanel;
  eng::Ref<eng::Text> textLog;
  int eventsDebugShow = 20;
  int showDebugModeCount = 0;

  static inline const std::string datePatt = "hh:mm:ss tt";
  static inline const std::string kSeparator = "--------------------\n";
  static inline eng::Event<bool> OnDebugModeChanged;
  static DebugMode* instance() { return instance_; }

  static void Log(std::string_view log, bool isError = false, const std::exception* ex = nullptr);
  // A null text is a missing message: it is reported as a logging failure.
  static void Log(const char* log, bool isError = false, const std::exception* ex = nullptr);
  template <class T>
    requires std::is_arithmetic_v<T>
  static void Log(T value, bool isError = false, const std::exception* ex = nullptr) {
    Log(std::string_view(std::to_string(value)), isError, ex);
  }
  static void LogError(std::string_view log) { Log(log, true, nullptr); }
  static void LogError(const char* log) { Log(log, true, nullptr); }
  static void LogException(std::string_view log, const std::exception& ex) { Log(log, true, &ex); }

  static bool IsDebugMode() { return isDebugMode_; }
  static void SetDebugMode(bool value);

  // Taps on the hidden control past this many turn the switch on.
  static constexpr int kTapsToShowDebug = 5;
  void ShowDebugMode();
  void SendDebugMode();

  void ShowLogPanel(bool isOn);
  void SetLog(bool clear);
  std::string logData() const;
  void DebugChanged(bool isOn);
  static const std::vector<std::string>& events() { return events_; }
  // For tests that run several scenes in one process.
  static void ResetStatics();

  void awake() override;
  void onDestroy() override;

 private:
  static void addRecord(std::string_view message, bool isError, const std::exception* ex);
  static std::string timestamp();
  static inline DebugMode* instance_ = nullptr;
  static inline bool isDebugMode_ = false;
  static inline std::vector<std::string> events_;
};
