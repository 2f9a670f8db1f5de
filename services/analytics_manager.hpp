#pragma once
// The analytics hub. Events go to the analytics sink: on a phone the mobile SDKs, here a local
// stand-in that appends each event as one JSON line to "analytics.jsonl" in the data folder.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "gameplay/game_state.hpp"

using AnalyticsValue = std::variant<std::string, long long, double>;
using AnalyticsData = std::map<std::string, AnalyticsValue>;

class AnalyticsManager {
 public:
  // Cut to 32 characters, snake case when it holds no "_", lower case.
  static std::string EventName(std::string_view eventName);

  static void LogEvent(std::string_view eventName, const std::optional<AnalyticsData>& eventData = std::nullopt);
  static void LogDownload(std::string_view action, std::string_view url, std::string_view error);
  static void LevelStart();
  static void LevelComplete();
  static void LogLevelUp(int level);
  static void LogState(GameState gameState);

  // While on, nothing is sent: events only go to the warning log.
  static bool debugMode();
  // Where events go; the default writes to the local file. Tests and later services replace it.
  using Sink = std::function<void(const std::string& name, const AnalyticsData& data)>;
  static void setSink(Sink sink);
  static void useLocalSink();
};
