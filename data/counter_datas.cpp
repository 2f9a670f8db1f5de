/*
 * Holds integer counters in memory and mirrors them to the preferences under their ids. The ids
 * have to be listed first, from the comma-separated string or a vector, because LoadEvent reads
 * values just for counters already in the list. Changes stay in memory until SaveEvent, or until
 * Set is called with autoSave.
 */
#include "data/counter_datas.hpp"

#include "data/util/saturating.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/prefs.hpp"

// The pointer goes into list_, so adding a counter or clearing the list can make it invalid.
CounterDatas::Counter* CounterDatas::find(const std::string& id) {
  for (auto& c : list_)
    if (c.id == id) return &c;
  return nullptr;
}

void CounterDatas::LoadEvent() {
  for (auto& c : list_) c.count = eng::Prefs::getInt(c.id, 0);
}

void CounterDatas::SaveEvent() {
  for (auto& c : list_) eng::Prefs::setInt(c.id, c.count);
  eng::Prefs::save();
}

int CounterDatas::Set(const std::string& id, int value, bool autoSave) {
  Counter* c = find(id);
  if (!c) {
    eng::log::error(id + " NOT FOUND in list data");
    return -1;
  }
  countUp(c->count, value);
  if (autoSave) {
    eng::Prefs::setInt(c->id, c->count);
    eng::Prefs::save();
  }
  return c->count;
}

int CounterDatas::Get(const std::string& id) const {
  for (auto& c : list_)
    if (c.id == id) return c.count;
  return -1;
}

void CounterDatas::ConvertStringToCounter() {
  size_t start = 0;
  for (;;) {
    size_t comma = stringIdList.find(',', start);
    std::string piece = stringIdList.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Ids already listed keep their count and repeats are dropped: "a,b,a" on an empty list adds a
    // and b.
    if (!find(piece)) list_.emplace_back(piece);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void CounterDatas::ConvertCounterToString() {
  stringIdList.clear();
  for (size_t i = 0; i < list_.size(); ++i) {
    if (i) stringIdList += ",";
    stringIdList += list_[i].id;
  }
}

void CounterDatas::ConvertDatasToCounter(const std::vector<std::string>& ids) {
  for (const auto& id : ids)
    if (!find(id)) list_.emplace_back(id);
}
