/*
 * Keeps the debug switch and a list of recent log records, both static, and shows them through the
 * DebugMode component in the scene. Each Log call ends in addRecord, which updates the list and
 * has SetLog rebuild the panel text. SetDebugMode is the one path for changing the switch: taps,
 * the toggle and the saved preference all go through it. awake registers the instance and wires
 * the controls, so before it runs records reach only the engine log.
 */
#include "data/util/debug_mode.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "data/hooks.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/prefs.hpp"

using namespace eng;

std::string DebugMode::timestamp() {
  using namespace std::chrono;
  auto now = WallClock::now();
  std::chrono::hh_mm_ss hms{floor<std::chrono::seconds>(now - floor<days>(now))};
  int h = static_cast<int>(hms.hours().count());
  // The 12-hour clock has no zero: hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM.
  int h12 = h % 12 == 0 ? 12 : h % 12;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", h12, static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()), h < 12 ? "AM" : "PM");
  return buf;
}

void DebugMode::Log(const char* log, bool isError, const std::exception* ex) {
  // Checked before the conversion below, since building a string view from a null pointer is
  // undefined.
  if (!log) {
    log::error("[UILog] : the message to log is missing");
    return;
  }
  Log(std::string_view(log), isError, ex);
}

void DebugMode::Log(std::string_view message, bool isError, const std::exception* ex) {
  // A standard exception raised while recording is reported here and does not reach the code that
  // wanted to log.
  try {
    addRecord(message, isError, ex);
  } catch (const std::exception& e) {
    log::error(std::string("[UILog] : ") + e.what());
  }
}

void DebugMode::addRecord(std::string_view message, bool isError, const std::exception* ex) {
  DebugMode* self = instance_;
  if (!self) {
    log::write(isError ? LogLevel::Error : LogLevel::Info, message);
    return;
  }
  std::string time = timestamp();
  // One entry goes per record, whatever the record adds.
  if (static_cast<int>(events_.size()) >= self->eventsDebugShow && !events_.empty()) events_.pop_back();
  if (!isError) {
    events_.insert(events_.begin(), time + " - " + std::string(message) + "\n");
    log::info(message);
  } else {
    // Each insert goes to the front, so the separators end up above and below the error line. With
    // a limit of 20, a full list drops to 19 and grows to 22; the next error takes it to 21, then
    // 24, and the trim below cuts it back to 22.
    events_.insert(events_.begin(), kSeparator);
    events_.insert(events_.begin(), time + " - [ERROR] - " + std::string(message) + "\n");
    events_.insert(events_.begin(), kSeparator);
    log::info(message);
    if (ex) log::exception(ex->what());
  }
  // An error record on a full list leaves it two over the limit; a flood of them must not grow it
  // further, or the panel text rebuilt on every record would grow without end.
  while (static_cast<int>(events_.size()) > std::max(0, self->eventsDebugShow) + 2) events_.pop_back();
  self->SetLog(false);
}

std::string DebugMode::logData() const {
  std::string out;
  for (const auto& e : events_) out += e;
  return out;
}

void DebugMode::SetLog(bool clear) {
  if (clear) {
    events_.clear();
    if (eng::Text* t = textLog.get()) t->text.clear();
    return;
  }
  if (eng::Text* t = textLog.get()) t->text = logData();
}

void DebugMode::ShowLogPanel(bool isOn) {
  if (GameObject* p = logPanel.get()) p->setActive(isOn);
  // Hiding the panel also clears the kept records; showing it fills the text from those gathered
  // since.
  SetLog(!isOn);
}

void DebugMode::DebugChanged(bool isOn) {
  for (auto& ref : debugGroup)
    if (GameObject* go = ref.get()) go->setActive(isOn);
}

// The flag and the static event change even without a component; the scene events, the toggle, the
// group and the saved preference need one.
void DebugMode::SetDebugMode(bool value) {
  isDebugMode_ = value;
  if (!OnDebugModeChanged.empty()) OnDebugModeChanged(value);
  DebugMode* self = instance_;
  if (!self) return;
  if (value)
    self->debugModeIsOnEvent.invoke();
  else
    self->debugModeIsOffEvent.invoke();
  if (Toggle* t = self->debugModeToggle.get()) {
    // awake makes the toggle's change call SetDebugMode, so a notifying set here would enter this
    // method again.
    t->setIsOnWithoutNotify(value);
    t->gameObject().setActive(value);
  }
  self->DebugChanged(value);
  // The object's name is the preference key that awake reads back, so renaming the object loses
  // the saved state.
  Prefs::setInt(self->gameObject().name, value ? 1 : 0);
  Prefs::save();
}

void DebugMode::awake() {
  instance_ = this;
  if (Toggle* t = showLogPanelToggle.get())
    t->onValueChanged.addListener([me = eng::Ref<DebugMode>(this)](bool on) {
      if (me) me->ShowLogPanel(on);
    });
  else
    log::warning("[UILog] showLogPanel is NULL");
  // The listeners hold a handle, not `this`, so a click after the component is destroyed does
  // nothing.
  eng::Ref<DebugMode> me(this);
  if (Button* b = sendDebugButton.get())
    b->onClick.addListener([me] { if (me) me->SendDebugMode(); });
  else
    log::warning("[UILog] sendDebugButton is NULL");
  if (Button* b = buttonDebugModeButton.get())
    b->onClick.addListener([me] { if (me) me->ShowDebugMode(); });
  else
    log::warning("[UILog] buttonDebugModeButton is NULL");
  Toggle* toggle = debugModeToggle.get();
  if (!toggle) return;
  // The saved state is applied before the toggle's listener is added; a value other than 1, or
  // none, means off.
  SetDebugMode(Prefs::getInt(gameObject().name, 0) == 1);
  DebugChanged(isDebugMode_);
  toggle->gameObject().setActive(isDebugMode_);
  toggle->onValueChanged.addListener([](bool on) { SetDebugMode(on); });
}

void DebugMode::ShowDebugMode() {
  ++showDebugModeCount;
  // With the limit at 5, the first five taps only count and the sixth turns the mode on. The count
  // is not reset, so further taps do so again.
  if (showDebugModeCount <= kTapsToShowDebug) return;
  DataHooks::ShowLoadingToast("Debug mode is show!", 3);
  SetDebugMode(true);
}

void DebugMode::SendDebugMode() {
  DataHooks::Share("LogData", "LogData", logData(), "", "image/png", "");
}

void DebugMode::onDestroy() {
  // Another DebugMode may have taken the slot in its awake; the check keeps this one from clearing
  // it.
  if (instance_ == this) instance_ = nullptr;
}

void DebugMode::ResetStatics() {
  instance_ = nullptr;
  isDebugMode_ = false;
  events_.clear();
  OnDebugModeChanged.clear();
}
