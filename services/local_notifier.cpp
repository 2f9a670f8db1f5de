/*
 * Keeps three lists in memory, scheduled, shown and records, and rewrites the whole JSON file from
 * them after a change. awake has to run before notifications are set, because load empties the
 * lists before it fills them from the file. From then on update polls about once a second, and
 * showDue moves overdue entries from scheduled to shown. Records are kept by name, apart from both
 * lists, so they outlast the notification they came with.
 */
#include "services/local_notifier.hpp"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "ui/ui_toast.hpp"

using namespace std::chrono;
using eng::WallClock;

namespace {

nlohmann::ordered_json toJson(const LocalNotifier::Entry& e) {
  return {{"id", e.id}, {"name", e.name}, {"title", e.title}, {"message", e.message}, {"importance", e.importance}, {"delayMs", e.delayMs},
          {"due", WallClock::formatIso(e.due)}};
}

// An entry with a field missing takes that field's default; one with a field of the wrong type is
// no entry.
std::optional<LocalNotifier::Entry> fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  bool typed = true;
  // A wrong type does not stop the reading: it clears typed, and the one check at the end drops
  // the whole entry.
  auto text = [&](const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return std::string();
    if (!it->is_string()) typed = false;
    return it->is_string() ? it->get<std::string>() : std::string();
  };
  auto number = [&](const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return 0;
    // The range is checked before the conversion, since get<int> would silently cut a larger
    // number down to some other id or delay.
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (!eng::json::integerWithin(*it, lo, hi)) typed = false;
    return typed ? it->get<int>() : 0;
  };
  LocalNotifier::Entry e;
  e.id = number("id");
  e.name = text("name");
  e.title = text("title");
  e.message = text("message");
  e.importance = number("importance");
  e.delayMs = number("delayMs");
  // An entry whose due time does not parse is dropped even when its other fields are fine, as
  // there is no moment to show it at.
  auto due = WallClock::parseIso(text("due"));
  if (!due || !typed) return std::nullopt;
  e.due = *due;
  return e;
}

}  // namespace

std::filesystem::path LocalNotifier::file() { return eng::Paths::dataFolder() / "notifications.json"; }

void LocalNotifier::awake() {
  instance_ = this;
  NotifiHelper::localNotifier = this;
  load();
  // What fell due while the game was closed was shown by the system then, not now.
  showDue(false);
}

// If a newer notifier has already taken over in awake, the old one must leave the pointers alone,
// or it would unhook its successor.
void LocalNotifier::onDestroy() {
  if (instance_ != this) return;
  instance_ = nullptr;
  if (NotifiHelper::localNotifier == this) NotifiHelper::localNotifier = nullptr;
}

void LocalNotifier::update() {
  // Unscaled time keeps notifications coming while the game is paused or slowed. The rest is
  // dropped at a check: 0.6 + 0.6 = 1.2 triggers one and starts again from 0, which is enough
  // because showDue handles everything overdue at once.
  sinceCheck_ += eng::Time::unscaledDeltaTime;
  if (sinceCheck_ < 1) return;
  sinceCheck_ = 0;
  showDue(!eng::Device::isHeadless());
}

// An entry due exactly now counts as due. Each one is copied to shown_ before erase invalidates
// it, and the file is written once after the loop, not once per entry.
void LocalNotifier::showDue(bool toast) {
  auto now = WallClock::now();
  bool moved = false;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (it->due > now) {
      ++it;
      continue;
    }
    DebugMode::Log("[LocalNotifier] shown " + it->name + ": " + it->title + " | " + it->message);
    if (toast) UIToast::ShowNotice(it->title + "\n" + it->message);
    shown_.push_back(*it);
    it = scheduled_.erase(it);
    moved = true;
  }
  if (moved) save();
}

// Setting an id again replaces its scheduled entry, and setting a name again replaces its record.
// A negative delay means due now, though the entry keeps the number as asked: -500 is stored as
// delayMs -500 with due equal to the current time.
void LocalNotifier::SetNotification(int id, int delayMs, const std::string& title, const std::string& message,
                                    const std::string&, const std::string&, const std::string&, const std::string&,
                                    const std::string& notiName, const std::string& json, int importance, int) {
  std::erase_if(scheduled_, [&](const Entry& e) { return e.id == id; });
  Entry e{id, notiName, title, message, importance, delayMs, WallClock::now() + milliseconds(std::max(delayMs, 0))};
  scheduled_.push_back(e);
  std::erase_if(records_, [&](const auto& r) { return r.first == notiName; });
  records_.emplace_back(notiName, json);
  save();
}

// An unknown name gives "", the same answer as a record stored as an empty text.
std::string LocalNotifier::GetNotifiData(const std::string& idName) {
  for (const auto& [name, json] : records_)
    if (name == idName) return json;
  return "";
}

void LocalNotifier::DelNotifiData(const std::string& idName) {
  if (std::erase_if(records_, [&](const auto& r) { return r.first == idName; })) save();
}

// Drops just the notifications already shown; scheduled ones still come.
void LocalNotifier::ClearNotifications() {
  if (shown_.empty()) return;
  shown_.clear();
  save();
}

// The record stays under its name; DelNotifiData is what removes it.
void LocalNotifier::CancelNotification(int id) {
  if (std::erase_if(scheduled_, [&](const Entry& e) { return e.id == id; })) save();
}

void LocalNotifier::load() {
  scheduled_.clear();
  shown_.clear();
  records_.clear();
  // The deepest the file goes: {"scheduled": [{"id": 1}]}.
  std::string error;
  auto read = eng::json::readObjectFile(file(), 3, error);
  if (!read) {
    if (!error.empty()) eng::log::error("[LocalNotifier] " + error + "; starting with no notifications");
    return;
  }
  const nlohmann::json& j = *read;
  int skipped = 0;
  // A list that is missing or is not an array counts as empty, not as skipped. The count runs over
  // both lists.
  auto readEntries = [&](const char* key, std::vector<Entry>& into) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return;
    for (const auto& e : *it) {
      if (auto entry = fromJson(e)) into.push_back(*entry);
      else ++skipped;
    }
  };
  readEntries("scheduled", scheduled_);
  readEntries("shown", shown_);
  auto records = j.find("records");
  if (records != j.end() && records->is_object())
    for (const auto& [name, json] : records->items())
      if (json.is_string()) records_.emplace_back(name, json.get<std::string>());
  if (skipped > 0)
    eng::log::error("[LocalNotifier] " + file().string() + ": skipped " + std::to_string(skipped) +
                        " unreadable notification(s)");
}

void LocalNotifier::save() const {
  nlohmann::ordered_json j;
  // Setting the empty array first writes an empty list as [] instead of leaving its key out.
  j["scheduled"] = nlohmann::json::array();
  for (const auto& e : scheduled_) j["scheduled"].push_back(toJson(e));
  j["shown"] = nlohmann::json::array();
  for (const auto& e : shown_) j["shown"].push_back(toJson(e));
  j["records"] = nlohmann::ordered_json::object();
  for (const auto& [name, json] : records_) j["records"][name] = json;
  std::string error;
  // A failed write is logged and the lists stay as they are, so the next save that succeeds writes
  // this change too.
  if (!eng::writeTextFileAtomic(file(), j.dump(2), &error)) DebugMode::LogError("[LocalNotifier] " + error);
}
