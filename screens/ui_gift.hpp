#pragma once
// The gift popup: the hourly gift with its count-down and notice dot on the main screen's gift
// button, and the one-off gifts a notification or a push message brings. A claim pays coins,
// scaled by the weapons unlocked and not yet played with, three times over after a video; a video
// also skips the hourly wait.
#include <cstdint>
#include <memory>
#include <string>

#include "data/noti_data.hpp"
#include "engine/core/animator.hpp"
#include "engine/draw/particles.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/task/task.hpp"
#include "ui/ui_animation.hpp"

class UIGift : public eng::Component {
 public:
  using Action = std::function<void()>;

  // Scene wiring.
  eng::Ref<eng::Button> showButton;
  eng::Ref<eng::Animator> showButtonAnim;  // the gift button's animator
  eng::Ref<eng::Text> showButtonStatus;
  eng::Ref<eng::GameObject> notice;
  eng::Ref<eng::Button> clampButton;
  int clampXValue = 3;
  eng::Ref<eng::Button> clampXButton;
  eng::Ref<eng::Text> clampXButtonContent;
  eng::Ref<eng::Button> clampSkipButton;
  eng::Ref<eng::Text> clampSkipButtonContent;
  eng::Ref<eng::Button> hideButton;
  eng::Ref<UIAnimation> animGiftCanvas;
  eng::Ref<eng::GameObject> giftGroup;
  eng::Ref<eng::UIImage> giftImage;
  eng::Ref<eng::Text> giftTitle;
  eng::Ref<eng::Text> giftDescription;
  eng::Ref<eng::ParticleSystem> giftParticle;
  std::string giftStatus;
  int scaleValue = 0;
  std::shared_ptr<NotiData> notiData;    // the one-off gift on show
  std::shared_ptr<NotiData> hourlyGift;  // set in the scene; the shell may replace it
  bool isClamping = false;

  static UIGift* instance() { return instance_; }
  static NotiData* HourlyGift();
  static void HourlyGift(std::shared_ptr<NotiData> gift);
  static UIAnimStatus Status();
  static bool IsAnimation();

  // `gift` none: the hourly gift.
  static void Show(std::shared_ptr<NotiData> gift);
  void Show(std::shared_ptr<NotiData> gift, Action onStart, Action onShowDone);
  void Hide() { Hide(nullptr); }
  void Hide(Action onHideDone);
  void InitData();
  void Shake(Action onDone, float duration, float strength);
  void StartUpdate();
  void StopUpdate();
  void UpdateStatus();
  void Clamp(int multiplier);

  // The coins one claim pays, in 64 bits and held to what the save record can count.
  static int ClaimAmount(int64_t rewardValue, int64_t scale, int64_t multiplier);
  // How much of `amount` still fits into a coin total of `total`.
  static int FitCoins(int total, int amount);

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  static void ResetStatics() { instance_ = nullptr; }

 private:
  int ScaleValue();
  int Reward(const NotiData& gift, int multiplier) { return ClaimAmount(gift.rewardValue, ScaleValue(), multiplier); }
  bool AnyClaimable();
  std::string Placement();
  void ShowClaimable(const NotiData& gift, const std::string& description);
  void Pay(const NotiData& gift, int multiplier);
  void ClampByVideo(int multiplier, const char* thanks);
  static eng::Task RefreshLoop(eng::Ref<UIGift> self);
  eng::TaskHandle refresh_;
  static inline UIGift* instance_ = nullptr;
};
