#pragma once
// The one confirm dialog of the game: a title, a message, a confirm button and an optional cancel
// button. The chosen button's action runs once the dialog has finished hiding, at most once per
// hide; the back key closes it without an action when the caller allowed that.
#include <functional>
#include <string_view>

#include "engine/gui/widgets.hpp"
#include "ui/ui_animation.hpp"

class PopupMes : public eng::Component {
 public:
  using Action = std::function<void()>;

  // Scene wiring.
  eng::Ref<UIAnimation> anim;
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> message;
  eng::Ref<eng::Button> confirmButton;
  eng::Ref<eng::Text> confirmButtonContent;
  eng::Ref<eng::Button> cancelButton;
  eng::Ref<eng::Text> cancelButtonContent;

  // Whether the back key may close the shown dialog; every Show sets it.
  static inline bool CanHideOnHardwareButtonClick = true;
  // Runs when the current hide finishes, then is cleared.
  static inline Action actionOnHide;
  static PopupMes* instance() { return instance_; }

  static UIAnimStatus Status();
  static bool IsAnimation();
  // Dropped while the dialog slides in or out. On an open dialog it replaces texts and actions in
  // place. An empty cancel label leaves only the confirm button.
  static void Show(std::string_view title, std::string_view message, std::string_view confirmButton = "Ok",
                   Action onConfirm = {}, std::string_view cancelButton = "Cancel", Action onCancel = {},
                   bool canHideOnHardwareButton = true);
  static void Hide();

  static void ResetStatics();

  void awake() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  static inline PopupMes* instance_ = nullptr;
};
