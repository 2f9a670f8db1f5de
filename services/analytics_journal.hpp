#pragma once
// The local record of what the analytics destinations receive: "analytics.jsonl" in the data
// folder. On a phone the events go to the engine's analytics service, the mobile backend and the
// attribution service; here each of them appends one JSON line per event it would have sent
// ({"time", "destination", "event", "params"}) and one per user property ({"time",
// "destination", "user_property", "value"}), so a test or a curious player can read what left.
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

// A parameter value: text, 64-bit integer, float, boolean, 32-bit integer, or none.
using AnalyticsValue = std::variant<std::string, long long, double, bool, int, std::monostate>;

// Parameters keep the order they were added in, as the parameter sets list them.
class AnalyticsData {
 public:
  using Entry = std::pair<std::string, AnalyticsValue>;
  AnalyticsData() = default;
  AnalyticsData(std::initializer_list<Entry> entries) {
    for (auto& e : entries) (*this)[e.first] = e.second;
  }
  // Adds the key at the end when it is new.
  AnalyticsValue& operator[](std::string_view key) {
    for (auto& e : entries_)
      if (e.first == key) return e.second;
    return entries_.emplace_back(std::string(key), AnalyticsValue{}).second;
  }
  const AnalyticsValue* find(std::string_view key) const {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  const AnalyticsValue& at(std::string_view key) const {
    if (auto* v = find(key)) return *v;
    throw std::out_of_range("no parameter " + std::string(key));
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

namespace analytics_journal {

inline constexpr const char* kFileName = "analytics.jsonl";
// Who received a line.
inline constexpr const char* kEngine = "engine";          // the engine's analytics service
inline constexpr const char* kFirebase = "firebase";      // the mobile backend's analytics
inline constexpr const char* kAttribution = "attribution";  // the install-attribution service

std::filesystem::path path();
// None becomes JSON null; every other value keeps its JSON type.
nlohmann::ordered_json toJson(const AnalyticsValue& value);
// The value as the platform prints it: integers in decimal, booleans as True and False.
std::string toText(const AnalyticsValue& value);

// A text without "_" gets one before each capital A-Z that follows a letter or digit
// ("ShareScreenshot" -> "Share_Screenshot"); a text with "_" comes back as it is.
std::string snakeCase(std::string_view text);
// How the mobile backend receives a text value: snake case and lower case when it holds no "_"
// ("GameOver" -> "game_over", "United States" -> "united states"), else unchanged ("Stage_7").
std::string textValue(std::string_view text);

// Safe from any thread; a line that cannot be written is logged and dropped.
void writeEvent(std::string_view destination, std::string_view name, nlohmann::ordered_json params);
void writeUserProperty(std::string_view destination, std::string_view name, std::string_view value);

}  // namespace analytics_journal
