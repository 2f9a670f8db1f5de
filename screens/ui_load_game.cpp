/*
 * Drives a loading overlay, an unlock banner and a mission row. The overlay works through static
 * calls on one registered instance: `Process` sets the shared progress and paints it, while
 * `DoRollBack` drains it frame by frame and can end in `Init(false)`, which hides the view. The
 * progress lives in statics, so it still counts with no overlay registered; only the painting is
 * skipped. The banner keeps `inUse` set from its show until its hide is done, and the mission row
 * copies a record into the widgets that are bound.
 */
#include "screens/ui_load_game.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.hpp"
#include "engine/tween/tween.hpp"

using namespace eng;

// ---- UILoadGame ----

void UILoadGame::ResetStatics() {
  instance_ = nullptr;
  currentProcess = 0;
  lastFillAmount = 0;
}

// Rounds to the nearest percent, while `Process` rounds down: 0.456 reads 46 here and 45 there.
void UILoadGame::showValue(float v, bool withPercent) {
  UILoadGame* self = instance_;
  if (!self) return;
  if (self->imageTimer) self->imageTimer->fillAmount = v;
  if (withPercent && self->percentLabel)
    self->percentLabel->text = std::to_string(static_cast<int>(std::lround(v * 100))) + self->percentText;
  if (self->processSlider) self->processSlider->setValueWithoutNotify(v);
}

void UILoadGame::Process(float process, float maxProcess, const std::string& status) {
  float v;
  if (process == -1) {
    v = currentProcess + 0.025f;
    currentProcess = v;
    lastFillAmount = v;
  } else {
    // The pulses set the base added here. After two pulses from zero it is 0.05, so a process of
    // 0.5 with a maxProcess of 0.8 shows 0.4 + 0.05 = 0.45.
    v = process * maxProcess + lastFillAmount;
  }
  UILoadGame* self = instance_;
  if (self && self->tutorialImage && !self->tutorialSprites.empty()) self->tutorialImage->sprite = self->tutorialSprites[0];
  currentProcess = v;
  // A negative result is kept in `currentProcess` but not drawn.
  if (v < 0 || !self) return;
  if (self->imageTimer) self->imageTimer->fillAmount = v;
  int percent = static_cast<int>(std::floor(v * 100));
  // A full bar keeps the last number it showed.
  if (percent < 100 && self->percentLabel) self->percentLabel->text = std::to_string(percent) + self->percentText;
  if (self->statusLabel) self->statusLabel->text = status.empty() ? "Processing... please wait!" : status;
  if (self->processSlider) self->processSlider->setValueWithoutNotify(v);
}

void UILoadGame::Init(bool show, Action actionOnDone) {
  UILoadGame* self = instance_;
  if (!self || !self->anim) return;
  if (!show) {
    self->anim->Hide(std::move(actionOnDone));
    return;
  }
  Transform* t = &self->transform();
  tween::to<Vec3>([t] { return t->localScale; }, [t](Vec3 s) { t->localScale = s; }, Vec3{1, 1, 1}, 0.25f)
      .setTarget(t);
  // Clears the last run's fill and texts before the overlay appears.
  ResetView();
  self->anim->Show(nullptr, std::move(actionOnDone), true);
}

void UILoadGame::ResetView() {
  currentProcess = 0;
  UILoadGame* self = instance_;
  if (!self) return;
  if (self->imageTimer) self->imageTimer->fillAmount = 0;
  if (self->percentLabel) self->percentLabel->text = "0" + self->percentText;
  if (self->statusLabel) self->statusLabel->text.clear();
  if (self->processSlider) self->processSlider->setValueWithoutNotify(0);
}

// The callback and the text are taken by value because they must outlive the caller while the task
// waits between frames. The callback is handed on only with `autoHide`.
Task UILoadGame::DoRollBack(Action actionOnDone, bool autoHide, std::string status) {
  while (currentProcess > 0) {
    // Takes off a tenth of what is left, but at least 0.01, so the drain slows down yet still
    // ends: 1.0 goes to 0.9, then 0.81, and below 0.1 the fixed step takes over. The last step may
    // pass zero, as from 0.005 to -0.005, and the label then reads "!?".
    currentProcess -= std::max(currentProcess * 0.1f, 0.01f);
    if (currentProcess * 100 >= 0) {
      showValue(currentProcess, true);
      if (!status.empty() && instance_ && instance_->statusLabel) instance_->statusLabel->text = status;
    } else if (instance_ && instance_->percentLabel) {
      instance_->percentLabel->text = "!?";
    }
    co_await nextFrame();
  }
  if (instance_ && instance_->statusLabel) instance_->statusLabel->text = status;
  if (autoHide)
    Init(false, [done = std::move(actionOnDone)] {
      if (done) done();
    });
}

void UILoadGame::Hide() {
  if (instance_ && instance_->anim) instance_->anim->Hide();
}

// ---- UINewUnlock ----

void UINewUnlock::Show(std::shared_ptr<Sprite> sprite, const std::string& titleText, const std::string& descriptionText,
                       Action actionOnClick, const std::string& soundFx, float timeDelay) {
  if (!button || !icon || !title) return;
  inUse = true;
  // The banner can be shown again for another item, so the earlier click action goes before the
  // new one is added.
  button->onClick.removeAllListeners();
  tween::completeTarget(&button->transform(), false);
  button->onClick.addListener([action = std::move(actionOnClick)] {
    if (action) action();
  });
  icon->sprite = sprite ? sprite : defaultIcon;
  title->text = titleText;
  if (description) description->text = descriptionText;
  if (!anim) return;
  anim->timeDelayIn = timeDelay;
  anim->Show([soundFx] { SoundManager::Play(soundFx); }, nullptr, false);
}

void UINewUnlock::Hide() {
  if (!anim) {
    inUse = false;
    return;
  }
  // The banner may be destroyed while it hides; the `Ref` lets the callback check that before it
  // writes.
  Ref<UINewUnlock> me(this);
  anim->Hide([me] {
    if (me) me->inUse = false;
  });
}

// ---- missions ----

float MissionData::Progress() const {
  if (stepValue <= 0) return 0;
  return static_cast<float>((count / stepValue) * currentStep);
}

std::string MissionUI::PercentText(float progress) {
  return std::to_string(static_cast<int>(std::floor(progress * 100))) + "%";
}

void MissionUI::FillData(std::shared_ptr<MissionData> missionData) {
  // A null record is stored too, but the widgets then keep what they showed before.
  data = std::move(missionData);
  if (!data) return;
  if (description) description->text = TextOr(data->description, "");
  if (rewardValue && rewardIcon && data->rewardIcon) {
    rewardIcon->sprite = data->rewardIcon;
    rewardValue->text = std::to_string(data->rewardValue);
  }
  if (rewardIconLarge && data->rewardIconLarge) rewardIconLarge->sprite = data->rewardIconLarge;
  float p = data->Progress();
  if (processSlider && processStatus) {
    Ref<Slider> slider(processSlider.get());
    Ref<eng::Text> label(processStatus.get());
    if (slider->value() != p) {
      // Only the label counts through the values between; the slider takes its new value on
      // completion. Both are held as `Ref` and tested, since the row may go away first.
      tween::virtualTo(slider->value(), p, 0.25f, [label](float v) {
        if (label) label->text = PercentText(v);
      })
          .setTarget(slider.get())
          .onComplete([slider, label, p] {
            if (slider) slider->setValueWithoutNotify(p);
            if (label) label->text = PercentText(p);
          });
    } else {
      slider->setValueWithoutNotify(p);
      label->text = PercentText(p);
    }
  }
  if (clampButton) clampButton->gameObject().setActive(p >= 1);
  if (skipButton) skipButton->gameObject().setActive(p < 1 && data->canSkip);
}
