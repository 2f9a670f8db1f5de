#pragma once
// Short messages over the interface.
//
// UIToast is the app's one message bar: it slides in, counts its display time down in game time
// and slides out; a message that arrives while the bar is up cross-fades the text and restarts
// the countdown. Long messages break into lines at sentence ends. A Loading message also raises an
// overlay that takes every touch while it is up.
//
// UIPerfectToast is the in-game judgement text: it pops in, holds and leaves, by scale or by zoom.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/event.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/tween/tween.hpp"
#include "ui/layout_group.hpp"
#include "ui/ui_animation.hpp"

enum class ToastType { Loading = 0, Notification = 1, Error = 2, Unlock = 3 };

class UIToast : public eng::Component {
 public:
  // Scene wiring.
  eng::Ref<eng::RectTransform> mainTransform;
  eng::Ref<eng::RectTransform> contentTransform;  // the sliding part; its object is the content
  eng::Ref<eng::RectTransform> contentStartPos;   // where the content waits off-screen
  eng::Ref<eng::CanvasGroup> contents;
  eng::Ref<HorizontalLayoutGroup> horizontalLayoutGroup;
  eng::Ref<eng::Button> closeButton;
  eng::Ref<eng::Text> message;
  int maxLengthToSplit = 36;
  eng::Ref<eng::GameObject> deActive;  // the overlay of a Loading toast
  eng::Ref<eng::UIImage> iconImage;
  std::shared_ptr<eng::Sprite> iconLoading, iconNotification, iconError, iconUnlock;
  std::string soundNotification, soundError, soundUnlock;
  int indexTest = 0;

  static inline float elapsedTime = 0;  // seconds left on display
  static inline ToastType toastType = ToastType::Loading;
  static inline UIAnimStatus Status = UIAnimStatus::IsHide;
  static UIToast* instance() { return instance_; }

  static void ShowNotice(std::string_view mes);                 // 3 s
  static void ShowError(std::string_view mes);                  // 5 s
  static void ShowUnlock(std::string_view mes, std::shared_ptr<eng::Sprite> sprite = nullptr,
                         float iconYOffset = 0);                // 5 s; the unlock sound only with the type's icon
  static void ShowLoading(std::string_view mes, float timeAutoHide);
  static void Show(std::string_view mes, std::shared_ptr<eng::Sprite> icon, ToastType type, float timeAutoHide);
  // Ends the display: the countdown slides the bar out at its next step.
  static void Hide(bool active = true);

  void Show(std::string_view mes, ToastType type, float timeAutoHide, std::shared_ptr<eng::Sprite> icon,
            float iconYOffset, std::string_view soundEffect);
  // For buttons: hides unless the message is a Loading one.
  void Close();
  // For a developer's button: the next of seven sample notices.
  void Test();

  // Breaks a message longer than maxLength at the first sentence-end pattern it holds.
  static std::string SplitLines(std::string_view mes, int maxLength);

  static void ResetStatics();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static eng::Task Countdown(eng::Ref<UIToast> self);
  void writeMessage(const std::string& mes);
  void reveal(bool hasText);
  void crossFade(const std::string& mes);
  void slideIn(const std::string& mes);
  void slideOut();

  static inline UIToast* instance_ = nullptr;
  eng::TaskHandle countdown_;
  eng::Tween slideOut_;
};

enum class UIAnimType { Scale = 0, Zoom = 1 };

class UIPerfectToast : public eng::Component {
 public:
  UIAnimType type = UIAnimType::Zoom;
  float maxTranY = 100;  // the Scale animation rises to this height; 0 shrinks it away instead
  eng::Ref<eng::Text> textMes;
  eng::Ref<eng::RectTransform> textMesRectTransform;
  eng::Color textColor = eng::Color::rgba8(255, 25, 10, 255);
  float beginTranY = 0;

  static inline eng::Vec3 scaleMax{1, 1, 1};
  static inline eng::Vec3 scaleRe{0.55f, 0.55f, 0.55f};
  static inline eng::Vec3 scaleMin{0.5f, 0.5f, 0.5f};
  static inline bool isAnimation = false;
  static inline bool waitAnimationDone = false;
  static inline float timeIn = 0.25f;
  static inline float timeDelay = 0.25f;

  void Show(std::string_view mes) { Show(mes, 1.5f, false, eng::Color::clear()); }
  // About 1.25 x timeAutoHide in all; with waitAnimation further shows are refused until it ends.
  // The all-zero colour stands for textColor.
  void Show(std::string_view mes, float timeAutoHide, bool waitAnimation, eng::Color color);

  static void ResetStatics();
  void awake() override;

 private:
  void scaleAnimation(eng::Vec3 startScale);
  void zoomAnimation(float startZ);
};
