#include "services/analytics_manager.hpp"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/data_manager.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"

namespace {

void writeLocal(const std::string& name, const AnalyticsData& data) {
  nlohmann::ordered_json line;
  line["event"] = name;
  auto& params = line["params"];
  params = nlohmann::ordered_json::object();
  for (auto& [k, v] : data) std::visit([&](auto&& x) { params[k] = x; }, v);
  std::ofstream out(eng::Paths::dataFolder() / "analytics.jsonl", std::ios::app);
  if (!out) {
    eng::log::error("[AnalyticsManager] cannot write analytics.jsonl");
    return;
  }
  out << line.dump() << "\n";
}

AnalyticsManager::Sink& sink() {
  static AnalyticsManager::Sink s = writeLocal;
  return s;
}

std::string toText(const AnalyticsValue& v) {
  return std::visit(
      [](auto&& x) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
          return x;
        else
          return std::to_string(x);
      },
      v);
}

AnalyticsData levelData() {
  AnalyticsData d;
  auto user = DataManager::UserData();
  d["level_index"] = static_cast<long long>(user ? user->level : 0);
  d["testing_ab"] = user ? user->ABTesting() : std::string();
  return d;
}

}  // namespace

std::string AnalyticsManager::EventName(std::string_view eventName) {
  std::string name(eventName.substr(0, 32));
  if (name.find('_') == std::string::npos) {
    std::string snake;
    for (size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      bool beginsWord = i == 0 || name[i - 1] == ' ';
      if (std::isupper(static_cast<unsigned char>(c)) && !beginsWord) snake += '_';
      snake += c;
    }
    for (size_t p; (p = snake.find("__")) != std::string::npos;) snake.replace(p, 2, "_");
    name = snake;
  }
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool AnalyticsManager::debugMode() { return DebugMode::IsDebugMode(); }

void AnalyticsManager::setSink(Sink s) { sink() = std::move(s); }
void AnalyticsManager::useLocalSink() { sink() = writeLocal; }

void AnalyticsManager::LogEvent(std::string_view eventName, const std::optional<AnalyticsData>& eventData) {
  if (eventName.empty()) {
    eng::log::warning("eventName IsNullOrEmpty");
    return;
  }
  std::string name = EventName(eventName);
  AnalyticsData data = eventData.value_or(AnalyticsData{});
  if (debugMode()) {
    std::string line = "Analytic Log: " + name;
    for (auto& [k, v] : data) line += " " + k + "=" + toText(v);
    eng::log::warning(line);
    return;
  }
  try {
    sink()(name, data);
  } catch (const std::exception& e) {
    eng::log::error(std::string("[AnalyticsManager] ") + e.what());
  }
}

void AnalyticsManager::LogDownload(std::string_view action, std::string_view url, std::string_view error) {
  AnalyticsData d;
  d["url"] = std::string(url);
  d["error"] = std::string(error);
  LogEvent(action, d);
}

void AnalyticsManager::LevelStart() {
  if (DataManager::IsFirstTime) LogEvent("first_time_start", levelData());
  LogEvent("level_start", levelData());
}

void AnalyticsManager::LevelComplete() {
  if (DataManager::IsFirstTime) LogEvent("first_time_complete", levelData());
  LogEvent("level_complete", levelData());
}

void AnalyticsManager::LogLevelUp(int level) {
  auto user = DataManager::UserData();
  AnalyticsData d;
  d["level"] = static_cast<long long>(level == -1 ? (user ? user->level : 0) : level);
  LogEvent("level_up", d);
}

void AnalyticsManager::LogState(GameState gameState) {
  auto user = DataManager::UserData();
  AnalyticsData d;
  d["gameState"] = std::string(enumName(gameState));
  d["level"] = static_cast<long long>(user ? user->level : 0);
  d["testing_ab"] = user ? user->ABTesting() : std::string();
  LogEvent("state", d);
}
