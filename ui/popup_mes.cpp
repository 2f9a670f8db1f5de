/*
 * Runs the dialog through static calls that all reach the one instance awake registers. Show
 * writes the texts and rewires the buttons; a press stores its action in actionOnHide and calls
 * Hide, and the completion of the hide motion takes that action out and runs it. The back key goes
 * through the same Hide with nothing stored. Without an instance, Status reports IsHide, Show logs
 * an error and Hide does nothing.
 */
#include "ui/popup_mes.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

using namespace eng;

UIAnimStatus PopupMes::Status() {
  UIAnimation* a = instance_ ? instance_->anim.get() : nullptr;
  return a ? a->Status() : UIAnimStatus::IsHide;
}

bool PopupMes::IsAnimation() {
  UIAnimation* a = instance_ ? instance_->anim.get() : nullptr;
  return a && a->IsAnimation();
}

void PopupMes::Show(std::string_view titleText, std::string_view messageText, std::string_view confirmLabel,
                    Action onConfirm, std::string_view cancelLabel, Action onCancel, bool canHideOnHardwareButton) {
  PopupMes* self = instance_;
  if (!self) {
    log::error("PopupMes NULL");
    return;
  }
  if (IsAnimation()) return;
  CanHideOnHardwareButtonClick = canHideOnHardwareButton;
  if (Text* t = self->title.get()) t->text = titleText;
  if (Text* t = self->message.get()) t->text = messageText;
  if (Text* t = self->confirmButtonContent.get()) t->text = confirmLabel;
  if (Button* b = self->confirmButton.get()) {
    // The dialog is reused, so the listener of the last Show must go, or a press would also go
    // through the old one.
    b->onClick.removeAllListeners();
    b->onClick.addListener([onConfirm = std::move(onConfirm)] {
      actionOnHide = onConfirm;
      Hide();
    });
  }
  if (Button* b = self->cancelButton.get()) {
    if (cancelLabel.empty()) {
      b->gameObject().setActive(false);
    } else {
      if (Text* t = self->cancelButtonContent.get()) t->text = cancelLabel;
      b->gameObject().setActive(true);
      b->onClick.removeAllListeners();
      b->onClick.addListener([onCancel = std::move(onCancel)] {
        actionOnHide = onCancel;
        Hide();
      });
    }
  }
  if (UIAnimation* a = self->anim.get()) a->Show();
}

void PopupMes::Hide() {
  UIAnimation* a = instance_ ? instance_->anim.get() : nullptr;
  if (!a) return;
  // One completion for every hide: it runs whatever the last button press chose.
  a->Hide([] {
    Action run = std::move(actionOnHide);
    // Cleared before the action runs, so an action that stores a new one does not lose it.
    actionOnHide = nullptr;
    if (run) run();
  });
}

void PopupMes::awake() {
  instance_ = this;
  if (!anim) anim = getComponent<UIAnimation>();
}

void PopupMes::lateUpdate() {
  if (Input::getKey(KeyCode::Escape) && Status() == UIAnimStatus::IsShow && CanHideOnHardwareButtonClick) Hide();
}

void PopupMes::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void PopupMes::ResetStatics() {
  instance_ = nullptr;
  CanHideOnHardwareButtonClick = true;
  actionOnHide = nullptr;
}
