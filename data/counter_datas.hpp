#pragma once
// Named integer counters kept in the preferences, one key per counter id.
#include <string>
#include <vector>

class CounterDatas {
 public:
  struct Counter {
    std::string id;
    int count = 0;
    explicit Counter(std::string id_) : id(std::move(id_)) {}
  };

  std::string stringIdList;

  const std::vector<Counter>& List() const { return list_; }
  void LoadEvent();
  void SaveEvent();
  // Adds value to the counter and answers the new count; -1 (and an error line) for an unknown id.
  int Set(const std::string& id, int value, bool autoSave);
  int Get(const std::string& id) const;
  void ConvertStringToCounter();
  void ConvertCounterToString();
  void ConvertDatasToCounter(const std::vector<std::string>& listStringId);
  void Clear() { list_.clear(); }

 private:
  Counter* find(const std::string& id);
  std::vector<Counter> list_;
};
