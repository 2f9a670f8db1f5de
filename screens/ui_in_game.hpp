#pragma once
// The in-game HUD: level numbers, the score with its punch, the progress bar, and the pause,
// resume and back buttons by game state. `UIScore` is a second score view with the once-a-run
// high-score toast and the ladder of perfect ranks; `UIHeart` is a row of lives. The HUD only
// listens to the play statistics and the state broadcast, and calls the state verbs.
#include <array>
#include <string>
#include <vector>

#include "engine/gui/widgets.hpp"
#include "gameplay/game_state.hpp"
#include "ui/ui_animation.hpp"
#include "ui/ui_toast.hpp"

class UIProcess;

class UIInGame : public eng::Component {
 public:
  eng::Ref<UIAnimation> anim;
  eng::Ref<UIProcess> uiProcess;
  eng::Ref<eng::Text> currentLevel;
  eng::Ref<eng::Text> nextLevel;
  eng::Ref<eng::Text> score;
  eng::Ref<eng::Button> pauseButton;
  eng::Ref<eng::Button> resumeButton;
  eng::Ref<eng::Button> backButton;

  UIAnimStatus Status() const { return anim ? anim->Status() : UIAnimStatus::IsHide; }
  bool IsAnimation() const {
    UIAnimStatus s = Status();
    return s == UIAnimStatus::IsAnimationShow || s == UIAnimStatus::IsAnimationHide;
  }
  void Show();
  void Hide();

  // At least three digits, zero-padded: 7 reads "007", 1234 reads "1234".
  static std::string ScoreText(int value);

  void GameStatistics_OnScoreChanged(int value);
  void GameStatistics_OnProcessChanged(float value);
  void GameStatistics_OnTotalProcessChanged(float total);
  void GameStateManager_OnStateChanged(GameState current, GameState last);

  void awake() override;
  void start() override;

 private:
  static int playerLevel();
};

// The level's progress bar: a slider whose maximum is the level's fruits, with optional
// checkpoint markers. Its state is static, and its operations act on the one instance.
class UIProcess : public eng::Component {
 public:
  eng::Ref<eng::RectTransform> hidePos;
  eng::Ref<eng::RectTransform> showPos;
  eng::Ref<eng::Slider> processSlider;
  eng::Ref<eng::Transform> processTransformHandle;
  std::vector<eng::Ref<eng::GameObject>> checkPointDefault;
  std::vector<eng::Ref<eng::GameObject>> checkPointComplete;

  static inline const char* kTweenId = "ProcessSliderAnimation";
  static inline std::vector<eng::Vec3> CheckPointPosList;
  static inline std::vector<float> checkPointValueList;
  static inline int currentCheckPoint = -1;
  static inline UIAnimStatus status = UIAnimStatus::IsHide;

  static UIProcess* instance() { return instance_; }
  static eng::Slider* ProcessSlider() { return instance_ ? instance_->processSlider.get() : nullptr; }

  void Init(float maxValue, const std::vector<float>* checkPointSteps = nullptr);
  void SetProcess(float process, float timeAnimation);
  void SetCheckPoint(int checkPoint, float timeAnimation);
  void Show(std::function<void()> actionOnDone = {});
  void Hide(std::function<void()> actionOnDone = {});

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void ResetStatics();

 private:
  static void prepare();
  static inline UIProcess* instance_ = nullptr;
  static inline eng::RectTransform* mainRect_ = nullptr;
  static inline eng::RectTransform* contentRect_ = nullptr;
  static inline eng::Vec2 showAt_{};
  static inline eng::Vec2 hideAt_{};
};

class UIScore : public eng::Component {
 public:
  eng::Ref<eng::Text> scoreTxt;
  eng::Ref<eng::Transform> scoreTxtTransform;
  eng::Ref<eng::Text> comboTxt;
  eng::Ref<eng::Transform> comboTxtTransform;
  eng::Ref<eng::Text> scaleScoreTxt;
  eng::Ref<eng::Transform> scaleScoreTxtTransform;
  eng::Ref<eng::UIImage> scaleScoreProcess;
  eng::Ref<UIPerfectToast> perfectToast;
  UIAnimType type = UIAnimType::Scale;
  std::array<int, 6> scoreMultiByPerfect{1, 2, 4, 8, 16, 32};
  std::array<std::string, 7> perfectMes{"", "Good", "Great", "Excellent", "Superb", "Wonderful", "Godlike"};
  bool isShowHighScore = false;
  int combo = 0;

  static UIScore* instance() { return instance_; }
  static int CurrentScoreMulti();

  void GameStatistics_OnScoreChanged(int value);
  void GameStatistics_OnPerfectScaleChanged(int perfect, int rank, int delta, float percent);
  void GameStatistics_OnPerfectScaleRankChanged(int rank);
  void GameStatistics_OnPerfectChanged(int perfect);
  void ShowToastPerfect(const std::string& rank, float timeAutoHide, bool waitAnimation);
  void SetComboScaleAnimation(int currentCombo, float delay);
  void SetComboZoomAnimation(int currentCombo, float delay);
  void SetScaleScoreScaleAnimation(int currentCombo, int currentScaleScore, float delay);
  void SetScaleScoreZoomAnimation(int currentCombo, int currentScaleScore, float delay);

  void awake() override;
  void onDestroy() override;
  static void ResetStatics() { instance_ = nullptr; }

 private:
  int multiplierAt(int rank) const;
  static inline UIScore* instance_ = nullptr;
};

// A row of life icons; nothing in this game calls it yet.
class UIHeart : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> heartImgs;
  int heart = 0;

  static UIHeart* instance() { return instance_; }
  static int Heart() { return instance_ ? instance_->heart : 0; }
  static void SetHeart(int value);
  static void DoInit();
  static void DoReborn();
  void Add(int value) { SetHeart(Heart() + value); }

  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }
  static void ResetStatics() { instance_ = nullptr; }

 private:
  static inline UIHeart* instance_ = nullptr;
};
