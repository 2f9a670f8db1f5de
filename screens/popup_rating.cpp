/*
 * Asks the player for a rating and remembers when to ask again. IsTimeToPromtRate tells callers
 * whether the prompt is due, which Show does not check itself; Show stores the caller's callbacks
 * and wires the buttons. An answer moves the due time before Hide takes the callback on: an hour
 * for later, twelve hours for a low rating, a month for a high one. Show and Hide act on the
 * instance set in awake.
 */
#include "screens/popup_rating.hpp"

#include <chrono>

#include "data/data_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "screens/screen_hooks.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;

UIAnimStatus PopupRating::Status() {
  return instance_ && instance_->anim ? instance_->anim->Status() : UIAnimStatus::IsHide;
}

bool PopupRating::IsAnimation() { return instance_ && instance_->anim && instance_->anim->IsAnimation(); }

bool PopupRating::IsTimeToPromtRate() {
  auto user = DataManager::UserData();
  // Due strictly after the stored time and from level 5 on; without a user it is never due.
  return DateTimeConverter::Now() > LastTimePromtRate() && user && user->level > 4;
}

DateTime PopupRating::LastTimePromtRate() {
  if (!Prefs::hasKey(kPrefKey)) return DateTimeConverter::DefaultDate();
  auto t = DateTimeConverter::TryParse(Prefs::getString(kPrefKey));
  // A stored text that cannot be parsed counts as the earliest possible time, so it does not hold
  // the prompt back.
  return t ? *t : DateTime::min();
}

void PopupRating::SetLastTimePromtRate(DateTime value) {
  Prefs::setString(kPrefKey, DateTimeConverter::ToText(value));
  Prefs::save();
}

// Moves the date one calendar month and keeps the time of day. 31 January 15:00 would become 31
// February, which is not ok(), so it falls back to the month's last day, 28 or 29 February 15:00.
DateTime PopupRating::AddMonth(DateTime t) {
  using namespace std::chrono;
  auto day = floor<days>(t);
  year_month_day ymd{day};
  year_month_day next = ymd + months{1};
  if (!next.ok()) next = next.year() / next.month() / last;
  return sys_days{next} + (t - day);
}

void PopupRating::Show(Action onHide, Action onBack) {
  if (!instance_) {
    log::error("PopupRating NULL");
    return;
  }
  if (IsAnimation()) return;
  ScreenHooks::LogEvent("Rate_Offer");
  PopupRating* p = instance_;
  p->onHide_ = std::move(onHide);
  p->onBack_ = std::move(onBack);
  Ref<PopupRating> self(p);
  if (p->laterButton) {
    // Old listeners go first, since Show can run many times and one press would otherwise call
    // Later once for each of them.
    p->laterButton->onClick.removeAllListeners();
    p->laterButton->onClick.addListener([self] { if (self) self->Later(); });
  }
  if (p->lowButtons.empty() || p->highButtons.empty()) return;
  for (auto& b : p->lowButtons) {
    if (!b) continue;
    b->onClick.removeAllListeners();
    b->onClick.addListener([self] { if (self) self->Low(); });
  }
  for (auto& b : p->highButtons) {
    if (!b) continue;
    b->onClick.removeAllListeners();
    b->onClick.addListener([self] { if (self) self->High(); });
  }
  if (p->anim) p->anim->Show();
}

// Without an animation the callback runs at once, so the caller's flow goes on either way.
void PopupRating::Hide(Action onHide) {
  if (instance_ && instance_->anim)
    instance_->anim->Hide(std::move(onHide));
  else if (onHide)
    onHide();
}

void PopupRating::Later() {
  SetLastTimePromtRate(DateTimeConverter::Now() + std::chrono::hours(1));
  Hide(onHide_);
}

void PopupRating::Low() {
  ScreenHooks::LogEvent("Rate_Low");
  SetLastTimePromtRate(DateTimeConverter::Now() + std::chrono::hours(12));
  UIToast::ShowNotice("Thank for your rating!");
  Hide(onHide_);
}

void PopupRating::High() {
  ScreenHooks::LogEvent("Rate_High");
  // A refused link leaves the prompt open and the due time unmoved.
  if (!Device::openUrl(UIManager::shareUrl)) {
    log::error("Unable to open URL: the platform refused \"" + UIManager::shareUrl + "\"");
    return;
  }
  SetLastTimePromtRate(AddMonth(DateTimeConverter::Now()));
  Hide(onHide_);
  UIToast::ShowNotice("Thank for your rating!");
}

void PopupRating::awake() {
  instance_ = this;
  if (!anim) anim = getComponent<UIAnimation>();
  if (!title) log::warning("title NULL");
  if (!message)
    log::warning("message NULL");
  else
    message->text = messagesString;
}

// The back key closes the prompt without the caller's step and without moving the due time, so
// the prompt is due again at the caller's next test. Read before the shell's late back-key check,
// which would otherwise take the key for the screen behind the prompt.
void PopupRating::update() {
  if (!Input::getKey(KeyCode::Escape) || Status() != UIAnimStatus::IsShow) return;
  ScreenHooks::LogEvent("Rate_Close");
  Hide(onBack_);
}

void PopupRating::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}
