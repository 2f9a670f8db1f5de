#pragma once
// Small views offered to events bound in the scene: the loading overlay with its progress that
// drains back to zero before hiding, the banner that announces a newly unlocked item, and the
// mission record with its row view and the (empty) mission screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/task/task.hpp"
#include "ui/ui_animation.hpp"

class UILoadGame : public eng::Component {
 public:
  using Action = std::function<void()>;
  eng::Ref<eng::Text> percentLabel;
  std::string percentText;
  eng::Ref<eng::Text> statusLabel;
  eng::Ref<eng::UIImage> imageTimer;
  eng::Ref<eng::Slider> processSlider;
  eng::Ref<eng::UIImage> tutorialImage;
  std::vector<std::shared_ptr<eng::Sprite>> tutorialSprites;
  eng::Ref<UIAnimation> anim;

  static inline float currentProcess = 0;
  static inline float lastFillAmount = 0;
  static UILoadGame* instance() { return instance_; }

  // process -1 pulses the shown progress on by 0.025; any other value is scaled and added to
  // what the pulses reached.
  static void Process(float process, float maxProcess, const std::string& status);
  static void Init(bool show, Action actionOnDone = {});
  static void ResetView();
  static eng::Task DoRollBack(Action actionOnDone, bool autoHide, std::string status);
  static void Hide();

  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }
  static void ResetStatics();

 private:
  static void showValue(float v, bool withPercent);
  static inline UILoadGame* instance_ = nullptr;
};

class UINewUnlock : public eng::Component {
 public:
  using Action = std::function<void()>;
  eng::Ref<UIAnimation> anim;
  eng::Ref<eng::UIImage> icon;
  std::shared_ptr<eng::Sprite> defaultIcon;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> description;
  eng::Ref<eng::Button> button;
  bool inUse = false;

  void Show(std::shared_ptr<eng::Sprite> sprite, const std::string& titleText, const std::string& descriptionText,
            Action actionOnClick, const std::string& soundFx, float timeDelay);
  void Hide();
};

struct MissionData : ItemData {
  RewardType rewardType = RewardType::Coin;
  int rewardValue = 100;
  std::shared_ptr<eng::Sprite> rewardIconLarge;
  std::shared_ptr<eng::Sprite> rewardIcon;
  std::shared_ptr<eng::Sprite> icon;
  int currentStep = 1;
  int stepValue = 5;
  int totalStep = 5;
  bool canSkip = false;

  MissionData() {
    unlockType = UnlockType::Level;
    unlockPrice = 1;
  }
  // The progress shown: whole steps of count, times the current step; 0 without a step size.
  float Progress() const;
};

class MissionUI : public eng::Component {
 public:
  eng::Ref<eng::Text> description;
  eng::Ref<eng::Slider> processSlider;
  eng::Ref<eng::Text> processStatus;
  eng::Ref<eng::Text> rewardValue;
  eng::Ref<eng::UIImage> rewardIcon;
  eng::Ref<eng::UIImage> rewardIconLarge;
  eng::Ref<eng::Button> clampButton;
  eng::Ref<eng::Button> skipButton;
  std::shared_ptr<MissionData> data;

  static std::string PercentText(float progress);
  void FillData(std::shared_ptr<MissionData> missionData);
};

// The mission screen; it has nothing to do yet.
class UIMissionManager : public eng::Component {
 public:
  void start() override {}
  void update() override {}
};
