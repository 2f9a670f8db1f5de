/*
 * Runs a gift popup around two records, a one-off gift and an hourly one; display, ad placement
 * and payment take the one-off first. A task recomputes labels and buttons once a second while the
 * hourly gift waits, and stops once a gift can be claimed. Showing flies the panel from the gift
 * button to the centre, and hiding flies it back before the canvas plays its own hide. A claim
 * shakes the gift, starts hiding, pays, then restarts the refresh, with isClamping blocking a
 * second claim meanwhile. Static calls reach the live component through instance_, which awake
 * sets.
 */
#include "screens/ui_gift.hpp"

#include <algorithm>
#include <cctype>
#include <limits>

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "data/util/animator_extend.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/playfield/blender.hpp"
#include "screens/screen_hooks.hpp"
#include "ui/controls.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using namespace std::chrono;

namespace {

std::string upper(std::string s) {
  // The parameter is unsigned char because std::toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

void setShown(Component* c, bool on) {
  if (c) c->gameObject().setActive(on);
}

// The panel's flight between the gift button and the popup's centre.
void flyPanel(Transform& panel, Vec3 to, float scale, float duration, std::function<void()> onDone) {
  // Both tweens below carry the panel as target, so this one call ends an earlier flight. Without
  // it a quick hide after a show would leave two flights writing the same scale and position.
  tween::killTarget(&panel);
  // The tweens outlive this call, so they hold a Ref and test it on each read and write in case
  // the panel has gone by then.
  Ref<Transform> t(&panel);
  tween::to<Vec3>([t] { return t ? t->localScale : Vec3::one(); },
                  [t](Vec3 v) {
                    if (t) t->localScale = v;
                  },
                  Vec3{scale, scale, 1}, duration)
      .setTarget(&panel);
  // Only the position tween carries onDone. Both tweens get the same duration, so one callback
  // stands for the whole flight.
  tween::to<Vec3>([t] { return t ? t->position() : Vec3{}; },
                  [t](Vec3 v) {
                    if (t) t->setPosition(v);
                  },
                  to, duration)
      .setTarget(&panel)
      .onComplete(std::move(onDone));
}

}  // namespace

// ---- statics ----

NotiData* UIGift::HourlyGift() { return instance_ ? instance_->hourlyGift.get() : nullptr; }

// Replaces the hourly record on the live popup; without an instance the record is dropped.
void UIGift::HourlyGift(std::shared_ptr<NotiData> gift) {
  if (!instance_) return;
  instance_->hourlyGift = std::move(gift);
  // A claimable record stops the refresh; a new one that waits needs it counting again.
  if (instance_->isActiveAndEnabled() && DataManager::WeaponDatas())
    instance_->StartUpdate();
  else
    instance_->UpdateStatus();
}

// A missing popup or canvas reads as hidden, so callers need no null check of their own.
UIAnimStatus UIGift::Status() {
  UIAnimation* a = instance_ ? instance_->animGiftCanvas.get() : nullptr;
  return a ? a->Status() : UIAnimStatus::IsHide;
}

bool UIGift::IsAnimation() {
  UIAnimStatus s = Status();
  return s == UIAnimStatus::IsAnimationShow || s == UIAnimStatus::IsAnimationHide;
}

// Multiplies in 64 bits and clamps before narrowing, so a large reward stops at 2147483647 instead
// of wrapping negative. A reward of 100 at scale 3 and multiplier 3 gives 900; a negative product
// gives 0.
int UIGift::ClaimAmount(int64_t rewardValue, int64_t scale, int64_t multiplier) {
  int64_t v = rewardValue * scale * multiplier;
  return static_cast<int>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

// Trims a payment so that adding it cannot overflow the int total. With a total of 2147483600 the
// room is 47, so an amount of 100 becomes 47. A negative total counts as 0, which keeps the
// subtraction inside int range.
int UIGift::FitCoins(int total, int amount) {
  int64_t room = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) - std::max(total, 0);
  return static_cast<int>(std::clamp<int64_t>(amount, 0, room));
}

// ---- lifecycle ----

void UIGift::awake() { instance_ = this; }

void UIGift::onDestroy() {
  // The test matters when a newer popup has already registered itself: the old one must not clear
  // its pointer.
  if (instance_ == this) instance_ = nullptr;
}

void UIGift::onEnable() {
  // The refresh waits for weapon data because the reward shown depends on it through ScaleValue.
  if (DataManager::WeaponDatas()) StartUpdate();
}

void UIGift::onDisable() { StopUpdate(); }

void UIGift::start() {
  if (showButton)
    showButton->onClick.addListener([] {
      // Opening and closing are ignored while an animation runs, so a double tap cannot start a
      // second flight.
      if (Status() != UIAnimStatus::IsShow && !IsAnimation()) Show(nullptr);
    });
  if (hideButton)
    hideButton->onClick.addListener([this] {
      if (Status() != UIAnimStatus::IsHide && !IsAnimation()) Hide(nullptr);
    });
  if (clampButton)
    clampButton->onClick.addListener([this] {
      // The plain claim needs a gift that is ready. Otherwise the button only shakes and explains
      // itself, and nothing is paid.
      if (AnyClaimable()) {
        Clamp(1);
        return;
      }
      SoundManager::Play("sfx_lock");
      Shake([] { UIToast::ShowError("Oops... Not time to clamp!"); }, 1.f, 30.f);
    });
  if (clampXButton)
    clampXButton->onClick.addListener([this] {
      // The multiplied claim makes the same test before the video, so nobody watches one for a
      // gift that cannot be claimed yet.
      if (!AnyClaimable()) {
        SoundManager::Play("sfx_lock");
        Shake(nullptr, 0.25f, 5.f);
        return;
      }
      ClampByVideo(clampXValue, "Thanks for watching video!");
    });
  // No readiness test here: this button is for skipping the wait, and Clamp itself does not look
  // at the claim time.
  if (clampSkipButton) clampSkipButton->onClick.addListener([this] { ClampByVideo(1, "Time is gold, thanks...!"); });
  if (giftGroup) {
    // Parks the panel small and on top of the gift button, where the first flight begins.
    giftGroup->transform().localScale = {0.2f, 0.2f, 1};
    if (showButton) giftGroup->transform().setPosition(showButton->transform().position());
  }
  UpdateStatus();
}

// A watched video claims at once, whatever the count-down says; a failure says why and pays nothing.
void UIGift::ClampByVideo(int multiplier, const char* thanks) {
  ScreenHooks::ShowAdLoading();
  ScreenHooks::ShowVideoReward(
      [self = Ref<UIGift>(this), multiplier, thanks](AdEvent e) {
        if (e != AdEvent::Success) {
          dispatch::onMain([e] { ScreenHooks::ShowAdFail(e); });
          return;
        }
        // The popup may be destroyed while the video plays; then nothing is claimed and no thanks
        // appear.
        if (!self) return;
        self->Clamp(multiplier);
        UIToast::ShowNotice(thanks);
      },
      Placement(), "skip_time");
}

// ---- the refresh ----

Task UIGift::RefreshLoop(Ref<UIGift> self) {
  // The Ref lets the loop end by itself once the component is gone. The update comes before the
  // wait, so the labels are right at once and not a second late.
  while (self) {
    self->UpdateStatus();
    co_await waitSeconds(1);
  }
}

void UIGift::StartUpdate() {
  // Stopping first keeps at most one refresh task, however often this is called.
  StopUpdate();
  refresh_ = startTask(RefreshLoop(Ref<UIGift>(this)));
}

void UIGift::StopUpdate() {
  if (isTaskRunning(refresh_)) stopTask(refresh_);
  refresh_ = {};
}

// Computes the reward scale once and keeps it, with 0 meaning not yet computed. The count of newly
// unlocked weapons is held to 1 to 5: an empty or missing list gives 1, eight weapons give 5.
// Later unlocks do not change a value already stored.
int UIGift::ScaleValue() {
  if (scaleValue == 0) {
    int fresh = 1;
    if (::WeaponDatas* w = DataManager::WeaponDatas()) {
      auto l = w->newUnlockedList();
      fresh = l ? static_cast<int>(l->size()) : 0;
    }
    scaleValue = std::clamp(fresh, 1, 5);
  }
  return scaleValue;
}

bool UIGift::AnyClaimable() {
  return (hourlyGift && hourlyGift->IsCanClamp()) || (notiData && notiData->IsCanClamp());
}

// Names the gift for the ad calls, falling back to the Timer id when there is no record at all.
std::string UIGift::Placement() {
  NotiData* gift = notiData ? notiData.get() : hourlyGift.get();
  return gift ? std::string(enumName(gift->id)) : std::string(enumName(NotifiId::Timer));
}

// Shared by one-off and hourly gifts. The amount on the video button comes from Reward, the same
// sum Pay starts from before it fits the coins to the total.
void UIGift::ShowClaimable(const NotiData& gift, const std::string& description) {
  if (giftTitle) giftTitle->text = upper(gift.name);
  if (giftDescription) giftDescription->text = description;
  setShown(clampXButton.get(), true);
  if (clampXButtonContent)
    clampXButtonContent->text =
        "X" + std::to_string(clampXValue) + " VALUE +" + std::to_string(Reward(gift, clampXValue));
  setShown(clampSkipButton.get(), false);
  if (showButtonStatus) showButtonStatus->text = "GET NOW!";
  AnimatorExtend::SetTrigger(showButtonAnim.get(), AnimatorBase::Highlighted);
  if (notice) notice->setActive(true);
}

// Settles what the popup shows: a one-off gift, no gift, a running wait or a claimable hourly
// gift. It and InitData call each other, but each hands over on the opposite state of notiData, so
// the exchange ends after one step.
void UIGift::UpdateStatus() {
  if (notiData) {
    InitData();
    return;
  }
  if (!hourlyGift) {
    if (giftTitle) giftTitle->text = "COMBACK LARTER";
    if (showButtonStatus) showButtonStatus->text = "!?";
    if (giftDescription) giftDescription->text = "!?";
    setShown(clampXButton.get(), false);
    setShown(clampSkipButton.get(), false);
    if (notice) notice->setActive(false);
    return;
  }
  NotiData& gift = *hourlyGift;
  DateTime now = DateTimeConverter::Now();
  // The text doubles as the state: not empty means the wait is still running, empty means it is
  // over or too old to show.
  giftStatus = DateTimeConverter::ToCountDown(gift.TimeClamp(), now);
  if (giftStatus.empty() && !gift.IsCanClamp(now)) {
    // A claim time a day or more old would leave the gift dead; it starts its wait again instead,
    // as the notification record does when it is read back that old.
    gift.SetTimeClamp(now + hours(gift.hour) + minutes(gift.minute));
    giftStatus = DateTimeConverter::ToCountDown(gift.TimeClamp(), now);
    if (giftStatus.empty()) {  // a wait of nothing: there is nothing to count down
      setShown(clampXButton.get(), false);
      setShown(clampSkipButton.get(), false);
      if (showButtonStatus) showButtonStatus->text = "--";
      return;
    }
  }
  if (!giftStatus.empty()) {
    if (showButtonStatus) showButtonStatus->text = giftStatus;
    if (giftTitle) giftTitle->text = upper(gift.name);
    if (giftDescription) giftDescription->text = "Get in " + giftStatus;
    setShown(clampXButton.get(), false);
    if (clampSkipButtonContent) clampSkipButtonContent->text = "SAVE TIME";
    // Skipping is offered from five minutes of waiting upwards; at 4:59 the button goes away.
    setShown(clampSkipButton.get(), gift.TimeClamp() - now >= minutes(5));
    if (notice) notice->setActive(false);
    return;
  }
  // Nothing is left to count, so the refresh ends here. Clamp, onEnable or a new hourly record
  // starts it again.
  StopUpdate();
  ShowClaimable(gift, std::to_string(Reward(gift, 1)));
}

void UIGift::InitData() {
  if (!notiData) {
    UpdateStatus();
    return;
  }
  StopUpdate();
  ShowClaimable(*notiData, " +" + std::to_string(Reward(*notiData, 1)));
}

// ---- show, hide, claim ----

void UIGift::Show(std::shared_ptr<NotiData> gift) {
  if (instance_) instance_->Show(std::move(gift), nullptr, nullptr);
}

void UIGift::Show(std::shared_ptr<NotiData> gift, Action onStart, Action onShowDone) {
  // The hourly gift handed in as a one-off is claimed as the hourly gift, so it restarts its wait
  // instead of staying claimable and paying twice.
  if (gift && gift->id == NotifiId::Timer) {
    if (!hourlyGift) hourlyGift = gift;
    gift = nullptr;
  }
  // Assigned even when null, so opening from the gift button drops a one-off left from an earlier
  // showing and returns to the hourly gift.
  notiData = std::move(gift);
  bool claimable = notiData ? notiData->IsCanClamp() : (hourlyGift && hourlyGift->IsCanClamp());
  ScreenHooks::AdSetStatus(AdType::VideoReward, AdEvent::Offer, Placement(),
                           claimable ? "x" + std::to_string(clampXValue) + "Value" : "skip_time");
  setShown(showButton.get(), false);
  InitData();
  if (UIAnimation* a = animGiftCanvas.get()) a->Show(std::move(onStart), nullptr, true);
  if (GameObject* g = giftGroup.get()) {
    UIAnimation* a = animGiftCanvas.get();
    // The target is the canvas's parent when it has one, otherwise this component's own position.
    Transform* centre = a && a->transform().parent() ? a->transform().parent() : &transform();
    // Puts the panel back on the button before each flight, since the button may have moved since
    // start.
    if (showButton) g->transform().setPosition(showButton->transform().position());
    flyPanel(g->transform(), centre->position(), 1.f, a ? a->timeAnimationIn : 0.25f, std::move(onShowDone));
  } else if (onShowDone) {
    onShowDone();
  }
}

// Flies the panel back first and only then brings back the gift button and hides the canvas. With
// no panel or button to fly between, the second part runs at once. If the popup dies during the
// flight, onHideDone is not called.
void UIGift::Hide(Action onHideDone) {
  UIAnimation* a = animGiftCanvas.get();
  Ref<UIGift> self(this);
  auto done = [self, onHideDone = std::move(onHideDone)] {
    if (!self) return;
    setShown(self->showButton.get(), true);
    if (UIAnimation* anim = self->animGiftCanvas.get())
      anim->Hide(onHideDone);
    else if (onHideDone)
      onHideDone();
  };
  if (GameObject* g = giftGroup.get(); g && showButton)
    flyPanel(g->transform(), showButton->transform().position(), 0.15f, a ? a->timeAnimationOut : 0.175f, done);
  else
    done();
}

// Shakes the gift image, then eases it back to its anchor origin before calling onDone, so a shake
// of 1 second reports after about 1.125. Without an image onDone runs immediately, which lets a
// claim go through all the same.
void UIGift::Shake(Action onDone, float duration, float strength) {
  UIImage* image = giftImage.get();
  if (!image) {
    if (onDone) onDone();
    return;
  }
  RectTransform* rt = &rectOf(image->gameObject());
  Ref<RectTransform> r(rt);
  tween::killTarget(rt);
  tween::shake([r] { return r ? Vec3{r->anchoredPosition.x, r->anchoredPosition.y, 0} : Vec3{}; },
               [r](Vec3 v) {
                 if (r) r->anchoredPosition = {v.x, v.y};
               },
               duration, {strength, strength, 0}, 10, 90, true)
      .setTarget(rt)
      .onComplete([r, onDone = std::move(onDone)] {
        if (!r) return;
        tween::to<Vec2>([r] { return r ? r->anchoredPosition : Vec2{}; },
                        [r](Vec2 v) {
                          if (r) r->anchoredPosition = v;
                        },
                        Vec2{}, 0.125f)
            .setTarget(r.get())
            .onComplete(onDone);
      });
}

// Plays the effects and adds the coins, cut by FitCoins to what the total can still hold. It
// leaves the record untouched; Clamp drops it or restarts its wait.
void UIGift::Pay(const NotiData& gift, int multiplier) {
  if (giftParticle) giftParticle->play();
  if (giftGroup) giftGroup->transform().localScale = {0, 0, 1};
  UIVibrate::Vibrate();
  SoundManager::Play("sfx_unlock");
  int amount = FitCoins(CoinManager::totalCoin(), Reward(gift, multiplier));
  CoinManager::Add(amount, giftImage ? &giftImage->transform() : nullptr, nullptr);
}

void UIGift::Clamp(int multiplier) {
  // The shake lasts over a second before anything is paid. This flag makes further taps in that
  // time do nothing, so one gift is not paid twice.
  if (isClamping) return;
  isClamping = true;
  Shake(
      [self = Ref<UIGift>(this), multiplier] {
        if (!self) return;
        self->Hide(nullptr);
        if (self->notiData) {
          self->StopUpdate();
          if (self->notiData->rewardType == RewardType::Coin) {
            self->Pay(*self->notiData, multiplier);
            // Released only after Pay, which works on a reference into this record. The restarted
            // refresh then shows the hourly gift again.
            self->notiData = nullptr;
          }
        } else if (!self->hourlyGift) {
          SoundManager::Play("sfx_lock");
          self->isClamping = false;
          return;
        } else {
          self->StopUpdate();
          NotiData& gift = *self->hourlyGift;
          if (gift.rewardType == RewardType::Coin) {
            self->Pay(gift, multiplier);
            // The new claim time must be set before StartUpdate below, or the refresh would find
            // the gift still claimable. With hour 1 and minute 30, a claim at 10:00 is next ready
            // at 11:30.
            gift.SetTimeClamp(DateTimeConverter::Now() + hours(gift.hour) + minutes(gift.minute));
            gift.title = ScreenHooks::NotiTitle();
            gift.message = ScreenHooks::NotiMessage();
          }
        }
        self->StartUpdate();
        self->isClamping = false;
      },
      1.f, 30.f);
}
