/*
 * Holds the numbers of the current play and passes changes on to listeners, then turns state
 * changes into lasting totals. Setters store the value before raising the event, so a handler that
 * reads it back gets the new one. The perfect count also climbs a ladder of ranks, with its own
 * rank and progress events. After awake has subscribed, OnGameStateChanged handles each state in
 * two passes: first the counters, then the clock, the best results and the reports.
 */
#include "gameplay/game_statistics.hpp"

#include <cmath>

#include "data/data_manager.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/saturating.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/gameplay_hooks.hpp"
#include "gameplay/quality_manager.hpp"
#include "ui/ui_manager.hpp"

namespace {
template <class... A>
eng::Event<A...>& withNoop(eng::Event<A...>& e) {
  // Checked at every access, not just the first, so an event that has lost all its handlers gets
  // the empty one again.
  if (e.empty()) e.add([](A...) {});
  return e;
}
}  // namespace

eng::Event<int>& GameStatistics::OnScoreChanged() { static eng::Event<int> e; return withNoop(e); }
eng::Event<float>& GameStatistics::OnProcessChanged() { static eng::Event<float> e; return withNoop(e); }
eng::Event<float>& GameStatistics::OnTotalProcessChanged() { static eng::Event<float> e; return withNoop(e); }
eng::Event<int, int, int, float>& GameStatistics::OnPerfectScaleChanged() {
  static eng::Event<int, int, int, float> e;
  return withNoop(e);
}
eng::Event<int>& GameStatistics::OnPerfectScaleRankChanged() { static eng::Event<int> e; return withNoop(e); }
eng::Event<int>& GameStatistics::OnPerfectChanged() { static eng::Event<int> e; return withNoop(e); }
eng::Event<int>& GameStatistics::OnStarsChanged() { static eng::Event<int> e; return withNoop(e); }
eng::Event<int>& GameStatistics::OnLevelChanged() { static eng::Event<int> e; return withNoop(e); }

void GameStatistics::SetScore(int v) {
  // The score starts at -1, so the first SetScore(0) of a session still counts as a change and
  // reaches the listeners.
  if (v == score_) return;
  score_ = v;
  OnScoreChanged()(v);
}
void GameStatistics::SetProcess(float v) {
  if (v == process_) return;
  process_ = v;
  OnProcessChanged()(v);
}
void GameStatistics::SetTotalProcess(float v) {
  totalProcess_ = v;
  OnTotalProcessChanged()(v);
}
void GameStatistics::SetPerfect(int v) {
  if (v == perfect_) return;
  perfect_ = v;
  OnPerfectChanged()(v);
}
void GameStatistics::SetStars(int v) {
  if (v == stars_) return;
  stars_ = v;
  OnStarsChanged()(v);
}
void GameStatistics::SetLevel(int v) {
  bool lower = v < level_;
  level_ = v;
  if (lower) OnLevelChanged()(v);
}

// Tests run from the top down and the first one met wins, so the order matters: 92 fails 100 and
// 95, passes 90 and gives "S".
std::string GameStatistics::ArcurateToRank(float a) {
  if (a >= 100) return "SSS";
  if (a >= 95) return "SS";
  if (a >= 90) return "S";
  if (a >= 85) return "AAA";
  if (a >= 80) return "AA";
  if (a >= 75) return "A";
  if (a >= 50) return "B";
  if (a >= 25) return "C";
  return "--";
}

void GameStatistics::progressEvent() {
  // With the default step of 4 the rungs are 4, 12, 28, 60, 124, 252 and 508. At rank 1 a value of
  // 6 lies between 4 and 12, so 6 remain and the fraction is 2 / 8 = 0.25. The index stops at 6,
  // the last rung.
  auto rung = [](int i) { return perfectStep * perfectRanks[static_cast<size_t>(std::min(i, 6))]; };
  int rank = CurrentPerfectRank;
  int next = rung(rank);
  int prev = rank > 0 ? rung(rank - 1) : 0;
  int v = perfectToScale_;
  // Equal rungs, as for a rank past the last, would divide by zero, so they report a full 1.
  float fraction = next != prev ? static_cast<float>(v - prev) / static_cast<float>(next - prev) : 1.f;
  OnPerfectScaleChanged()(v, rank, next - v, fraction);
}

void GameStatistics::SetPerfectToScale(int v) {
  if (v == perfectToScale_) return;
  perfectToScale_ = v;
  // A negative value is a silent reset: value and rank become 0 and no event is raised, while an
  // explicit 0 below does notify.
  if (v < 0) {
    perfectToScale_ = 0;
    CurrentPerfectRank = 0;
    return;
  }
  if (v == 0) {
    CurrentPerfectRank = 0;
    OnPerfectScaleRankChanged()(0);
    progressEvent();
    return;
  }
  int found = -1;
  // The search begins at the current rank, so a positive value can raise the rank but not lower
  // it; only 0 or a negative value takes it back down.
  for (int i = CurrentPerfectRank; i < 7; ++i) {
    if (v < perfectStep * perfectRanks[static_cast<size_t>(i)]) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    progressEvent();
  } else if (found == 0) {
    CurrentPerfectRank = 0;
    progressEvent();
  } else if (found != CurrentPerfectRank) {
    OnPerfectScaleRankChanged()(found);
    // Reports the old rank as full before moving on: going from rank 0 to a value of 4 raises rank
    // event 1, then progress (4, 0, 0, 1). CurrentPerfectRank changes only after both, so handlers
    // that read it still see the old rank.
    OnPerfectScaleChanged()(v, CurrentPerfectRank, 0, 1.f);
    if (found > 1 && QualityManager::QualityInt() >= static_cast<int>(Quality::High)) UIManager::TakeScreenShot(0.125f, false);
    CurrentPerfectRank = found;
  } else {
    progressEvent();
  }
}

void GameStatistics::awake() {
  GameStateManager::OnStateChanged.add(life(), [this](GameState c, GameState l) { OnGameStateChanged(c, l); });
}

void GameStatistics::OnGameStateChanged(GameState current, GameState) {
  // The user, stage and weapon records can each be absent, so every use below is guarded on its
  // own.
  auto user = DataManager::UserData();
  auto stage = DataManager::CurrentStage();
  auto* weapons = DataManager::WeaponDatas();
  auto weapon = weapons ? weapons->Current() : nullptr;
  switch (current) {
    case GameState::Play:
      if (user) countUp(user->totalPlay);
      if (stage) {
        countUp(stage->count);
        countUp(stage->totalPlay);
      }
      if (weapon) countUp(weapon->count);
      break;
    case GameState::RebornContinue:
    case GameState::RebornCheckPoint:
      if (stage) countUp(stage->totalReborn);
      break;
    case GameState::GameOver:
      if (stage) countUp(stage->totalFail);
      break;
    case GameState::Complete:
      if (stage) countUp(stage->totalComplete);
      for (const auto& id : achievementIds) GameplayHooks::AchievementIncrement(id, 1, false);
      break;
    case GameState::Restart:
      if (stage) countUp(stage->totalRestart);
      break;
    default: break;
  }
  switch (current) {
    case GameState::Init:
    case GameState::Play:
    case GameState::RebornContinue:
    case GameState::RebornCheckPoint:
    case GameState::Restart:
      // Set again at each of these states, so the time taken at the end runs from the latest of
      // them.
      TimePlayInGameStart = DateTimeConverter::Now();
      GameplayHooks::LogState(current);
      if (current == GameState::Init || current == GameState::Restart) {
        UIManager::DelScreenShot();
        GameplayHooks::LevelStart();
      }
      break;
    case GameState::GameOver:
    case GameState::Complete: {
      auto elapsed = DateTimeConverter::Now() - TimePlayInGameStart;
      // The cast drops the fraction: 59.9 seconds count as 59.
      TimePlayInGameEnd = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
      if (stage) {
        countUp(stage->totalTimePlay, TimePlayInGameEnd);
        // Kept as a whole percentage and only ever raised: 0.756 is stored as 75, and a later 0.5
        // leaves it there.
        stage->process = std::max(stage->process, static_cast<int32_t>(std::floor(process_ * 100)));
        stage->star = std::max(stage->star, stars_);
      }
      if (user) {
        countUp(user->totalTimePlay, TimePlayInGameEnd);
        // Summed after the stage's stars are updated above, so that stars just won are included.
        user->setTotalStar(DataManager::StageStarSum());
      }
      GameplayHooks::LogState(current);
      if (current == GameState::Complete) {
        GameplayHooks::LevelComplete();
        GameplayHooks::LogLevelUp(-1);
      }
      break;
    }
    default: break;
  }
}

// Writes the fields directly, so no listener is told. The perfect values return to -1, not 0, so
// that a following 0 is again seen as a change; the ladder's step and rungs keep their settings.
void GameStatistics::ResetStatics() {
  totalCoinLastTimePlay = 0;
  score_ = -1;
  process_ = 0;
  totalProcess_ = 0;
  perfectToScale_ = -1;
  perfect_ = -1;
  stars_ = 0;
  level_ = 1;
  CurrentPerfectRank = 0;
  Combo = 0;
  Accurate = 0;
  TimePlayInGameEnd = 0;
}
