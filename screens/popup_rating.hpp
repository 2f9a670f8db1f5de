#pragma once
// The prompt that asks the player to rate the game, due from level 5 and then again when the time
// its last answer set has passed: later (+1 hour), a low rating (+12 hours) or a high rating, which
// opens the store page (+1 calendar month). Callers test IsTimeToPromtRate before Show.
#include <functional>
#include <string>
#include <vector>

#include "data/util/date_time_converter.hpp"
#include "engine/gui/widgets.hpp"
#include "ui/ui_animation.hpp"

class PopupRating : public eng::Component {
 public:
  using Action = std::function<void()>;

  // Scene wiring.
  eng::Ref<UIAnimation> anim;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> message;
  std::string messagesString =
      "Please spend a little time for taking to rate us. It really helps us to keep going and delivering the best "
      "experience :)";
  std::vector<eng::Ref<eng::Button>> lowButtons;
  std::vector<eng::Ref<eng::Button>> highButtons;
  eng::Ref<eng::Button> laterButton;

  static constexpr const char* kPrefKey = "lastTimePromtRate";

  static PopupRating* instance() { return instance_; }
  static UIAnimStatus Status();
  static bool IsAnimation();
  static bool IsTimeToPromtRate();
  // onHide runs when the prompt closes through one of its answers. The back key closes it without
  // onHide and without moving the due time; onBack then runs instead, for a caller that has
  // nothing left on screen behind the prompt.
  static void Show(Action onHide, Action onBack = nullptr);
  static void Hide(Action onHide);

  // The stored due time; a missing text reads as 1999-01-01, an unreadable one as the earliest date.
  static DateTime LastTimePromtRate();
  static void SetLastTimePromtRate(DateTime value);
  // The same wall time one calendar month later, on the month's last day when it is shorter.
  static DateTime AddMonth(DateTime t);

  void awake() override;
  void update() override;
  void onDestroy() override;
  static void ResetStatics() { instance_ = nullptr; }

 private:
  void Later();
  void Low();
  void High();
  Action onHide_;
  Action onBack_;
  static inline PopupRating* instance_ = nullptr;
};
