/*
 * Keeps a notification's claim time in step across three places: the optional in memory, the
 * `time` text that goes into the JSON, and a preferences entry keyed by the id's name. TimeClamp
 * fills a missing time for the Timer record, SetTimeClamp overwrites all three, and IsCanClamp
 * tests the result against a one-day window. FromJson ends in SetTimeClamp, so reading a record
 * also writes the preferences.
 */
#include "data/noti_data.hpp"

#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "engine/platform/prefs.hpp"

using namespace std::chrono;

namespace {
// What an unset claim time reads as: the stored forms' default date, which `time` already holds
// (the calendar's first day lies outside the clock's range).
DateTime unsetDate() { return DateTimeConverter::DefaultDate(); }
}  // namespace

// Sets only the claim time in memory; `time` keeps its default text until TimeClamp or
// SetTimeClamp runs. A Timer record built here already has a time, so TimeClamp does not consult
// the preferences for it.
NotiData::NotiData(NotifiId id, RewardType rewardType, int rewardValue, DateTime timeClamp, std::string_view title,
                   std::string_view message)
    : id(id),
      title(title.empty() ? "Hourly Gift" : std::string(title)),
      message(message.empty() ? "Check it now!" : std::string(message)),
      rewardType(rewardType),
      rewardValue(rewardValue),
      timeClamp_(timeClamp) {}

DateTime NotiData::TimeClamp() {
  if (id == NotifiId::Timer && !timeClamp_) {
    std::string key(enumName(id));
    DateTime now = DateTimeConverter::Now();
    std::string stored = eng::Prefs::getString(key);
    auto parsed = DateTimeConverter::TryParse(stored);
    bool writeBack = true;
    if (stored.empty()) {
      // No entry yet: the first gift comes five minutes from now.
      timeClamp_ = now + minutes(5);
    } else if (parsed && *parsed + days(1) >= now) {
      // A stored time is kept while it is at most a day old or still ahead. At noon, 13:00
      // yesterday is kept, but 11:00 yesterday is replaced by 12:30 today with the default wait of
      // 0 hours 30 minutes.
      timeClamp_ = *parsed;
      writeBack = false;
    } else {
      timeClamp_ = now + hours(hour) + minutes(minute);
    }
    if (writeBack) {
      // Saved so that a later run finds the same time instead of starting the wait again.
      eng::Prefs::setString(key, DateTimeConverter::ToText(*timeClamp_));
      eng::Prefs::save();
    }
  }
  // Only an unset time reads the calendar's first day (value_or would build it every time).
  DateTime t = timeClamp_ ? *timeClamp_ : unsetDate();
  time = DateTimeConverter::ToText(t);
  return t;
}

void NotiData::SetTimeClamp(DateTime t) {
  timeClamp_ = t;
  time = DateTimeConverter::ToText(t);
  eng::Prefs::setString(enumName(id), time);
  eng::Prefs::save();
}

bool NotiData::IsCanClamp() { return IsCanClamp(DateTimeConverter::Now()); }

bool NotiData::IsCanClamp(DateTime now) {
  // At noon today, noon yesterday is already too old, while noon today can be claimed. The first
  // call may choose and store a claim time through TimeClamp.
  return TimeClamp() > now - days(1) && TimeClamp() <= now;
}

std::string NotiData::ToJson() const {
  nlohmann::ordered_json j;
  j["name"] = name;
  j["id"] = static_cast<int>(id);
  j["title"] = title;
  j["message"] = message;
  j["hour"] = hour;
  j["minute"] = minute;
  j["time"] = time;
  j["rewardType"] = static_cast<int>(rewardType);
  j["rewardValue"] = rewardValue;
  return j.dump();
}

std::shared_ptr<NotiData> NotiData::FromJson(std::string_view text, std::string_view logTag) {
  if (text.empty()) return nullptr;
  std::shared_ptr<NotiData> record;
  try {
    auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("not a record");
    auto read = std::make_shared<NotiData>();
    // A missing key keeps the default, but a value of the wrong type throws and the whole record
    // is dropped.
    read->name = j.value("name", read->name);
    int id = j.value("id", static_cast<int>(read->id));
    if (id < 0 || id > static_cast<int>(NotifiId::Cloud)) throw std::runtime_error("no notification has id " + std::to_string(id));
    read->id = static_cast<NotifiId>(id);
    read->title = j.value("title", read->title);
    read->message = j.value("message", read->message);
    read->hour = j.value("hour", read->hour);
    read->minute = j.value("minute", read->minute);
    read->time = j.value("time", read->time);
    read->rewardType = static_cast<RewardType>(j.value("rewardType", static_cast<int>(read->rewardType)));
    read->rewardValue = j.value("rewardValue", read->rewardValue);
    // Assigned before the date is checked: an exception from here on still returns the record, an
    // earlier one returns null.
    record = read;
    auto t = DateTimeConverter::TryParse(record->time);
    if (!t) throw std::runtime_error("the time \"" + record->time + "\" is not a date");
    // Needs the id read above, since the preferences key is made from it.
    record->SetTimeClamp(*t);
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string(logTag) + "FromString: " + e.what());
  }
  return record;
}
