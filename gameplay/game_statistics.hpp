#pragma once
// The numbers of the current play, in static fields, with their change events; on every state
// change it writes counters and play times into the save record and reports to analytics.
#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "gameplay/game_state.hpp"

class GameStatistics : public eng::Component {
 public:
  static inline int totalCoinLastTimePlay = 0;
  static inline float ProcessToStar = 0;
  static inline int perfectStep = 4;
  static inline std::array<int, 7> perfectRanks{1, 3, 7, 15, 31, 63, 127};
  static inline int CurrentPerfectRank = 0;
  static inline int Combo = 0;
  static inline int Accurate = 0;
  static inline std::chrono::system_clock::time_point TimePlayInGameStart{};
  static inline long long TimePlayInGameEnd = 0;

  // Each starts with one handler that does nothing, so raising never finds it empty.
  static eng::Event<int>& OnScoreChanged();
  static eng::Event<float>& OnProcessChanged();
  static eng::Event<float>& OnTotalProcessChanged();
  static eng::Event<int, int, int, float>& OnPerfectScaleChanged();
  static eng::Event<int>& OnPerfectScaleRankChanged();
  static eng::Event<int>& OnPerfectChanged();
  static eng::Event<int>& OnStarsChanged();
  static eng::Event<int>& OnLevelChanged();

  static int Score() { return score_; }
  static void SetScore(int v);
  static float Process() { return process_; }
  static void SetProcess(float v);
  static float TotalProcess() { return totalProcess_; }
  static void SetTotalProcess(float v);
  static int Perfect() { return perfect_; }
  static void SetPerfect(int v);
  static int Stars() { return stars_; }
  static void SetStars(int v);
  static int Level() { return level_; }
  static void SetLevel(int v);
  static int PerfectToScale() { return perfectToScale_; }
  static void SetPerfectToScale(int v);
  static std::string Rank() { return ArcurateToRank(static_cast<float>(Accurate)); }
  static std::string ArcurateToRank(float accuracy);

  // The five achievements counted on each completed level (game-service settings).
  static inline std::array<std::string, 5> achievementIds{"achievement_blender_beginner", "achievement_juice_maker",
                                                          "achievement_cocktail_fan", "achievement_fruit_master",
                                                          "achievement_blend_legend"};

  void awake() override;
  void OnGameStateChanged(GameState current, GameState last);

  static void ResetStatics();

 private:
  static void progressEvent();
  static inline int score_ = -1;
  static inline float process_ = 0;
  static inline float totalProcess_ = 0;
  static inline int perfectToScale_ = -1;
  static inline int perfect_ = -1;
  static inline int stars_ = 0;
  static inline int level_ = 1;
};
