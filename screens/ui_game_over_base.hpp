/*
 * Drives the screen from opening to leaving. ShowContinue opens the outer animation, then the
 * continue panel, and starts a countdown task; when time runs out the task hides that panel and
 * calls ShowResult, which finds the outer animation open and shows the result panel inside it. A
 * revive stops the task first. Leaving goes through Hide, and the game state changes in the
 * callback that follows it. The countdown, the skip button and a failed video share
 * rebornElapsedTime, while two press times, closed with kNever, decide when the panels' buttons
 * begin to respond.
 */
#pragma once
// The screen that ends an attempt: the continue panel (one revive button under a countdown) and the
// result panel (Back, Restart, Next, a reward banner, a screenshot to share), with the clocks and
// the counter of successful ads that pace interstitials for the whole run. T is the concrete
// screen, which animates the result and answers what to offer after it.
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/dispatch.hpp"
#include "engine/task/task.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/playfield/blender.hpp"
#include "screens/screen_hooks.hpp"
#include "ui/ui_animation.hpp"
#include "ui/ui_manager.hpp"
#include "ui/ui_toast.hpp"

// T must derive from this template with itself as the argument: awake casts this to T, and each T
// has its own instance pointer.
template <class T>
class UIGameOverBase : public eng::Component {
 public:
  using Action = std::function<void()>;

  // Scene wiring; the ones marked optional may be left empty.
  eng::Ref<UIAnimation> anim;  // taken from the screen's own object when unset
  // The base sets the opening and hiding stages; IsShow is left to the concrete screen, when its
  // result animation ends.
  UIAnimStatus Status = UIAnimStatus::IsHide;
  eng::Ref<UIAnimation> animResult;
  eng::Ref<eng::Text> stageName, stageSubName;                                   // optional
  eng::Ref<eng::Button> backButton, restartButton, nextButton, shareButton;     // optional
  eng::Ref<eng::UIImage> shareImage;                                             // optional
  std::string shareTitle = "Can you beat me!?";
  std::string shareMessage = "FREE! Get it now...!";
  eng::Ref<UIAnimation> animContinue;
  RebornType rebornType = RebornType::Continue;
  RebornBy rebornBy = RebornBy::Ads;
  // Raised after a revive and zeroed by Back, Restart and Next. It also scales the price of a coin
  // or diamond revive.
  int rebornCount = 0;
  int rebornCountMax = 1;
  eng::Ref<eng::Text> rebornByTitle, rebornByDes, rebornByInfo;  // info optional
  float rebornElapsedTime = 0;
  int rebornElapsedMaxTime = 5;
  eng::Ref<eng::Text> rebornByCountDownText;                   // optional
  eng::Ref<eng::UIImage> rebornByCountDownImage;               // optional
  eng::Transform* rebornByCountDownImageDotTransform = nullptr;  // optional
  eng::Ref<eng::Button> rebornBySkipButton;                    // optional
  eng::Ref<eng::Button> rebornByFreeButton, rebornByAdsButton, rebornByCoinButton, rebornByDiamondButton;
  eng::Ref<eng::Text> rebornByCoinDes;  // optional
  int rebornByCoinCost = 50;
  // Set by InitRebornData together with the text, so RebornByCoin takes the price the player was
  // shown.
  int rebornByCoinTotalCost = 0;
  eng::Ref<eng::Text> rebornByDiamondDes;  // optional
  int rebornByDiamondCost = 10;
  int rebornByDiamonTotalCost = 0;
  eng::Ref<eng::UIImage> newUnlockedImage;
  eng::Ref<eng::Text> newUnlockedTitle, newUnlockedDescription;
  eng::Ref<eng::Button> newUnlockedButton;
  // Pacing, for the whole run of the app and never saved.
  int totalshowInterstitialSuccess = 0;
  DateTime lastTimeRebornByAds = DateTimeConverter::Now();
  DateTime lastTimeShowAds = DateTimeConverter::Now();
  std::string placementReborn = "Reborn";

  static inline T* instance = nullptr;

  // ---- the two panels ----
  virtual void ShowResult(Action onDone) {
    UIToast::ShowLoading("", 3);
    InitResultData();
    Status = UIAnimStatus::IsAnimationShow;
    eng::Ref<UIGameOverBase> self(this);
    auto showResultPanel = [self, onDone] {
      if (!self || !self->animResult) return;
      self->animResult->Show(nullptr, [self, onDone] {
        if (self) self->OnShowResult(onDone);
      }, true);
    };
    // After a countdown the outer animation is already open, so the panel follows directly; on a
    // fresh show it has to be opened first.
    if (anim && anim->Status() == UIAnimStatus::IsShow)
      showResultPanel();
    else if (anim)
      anim->Show(showResultPanel, nullptr, true);
  }

  // onNotContinue travels through the countdown into ShowResult. A revive that stops the countdown
  // drops it.
  virtual void ShowContinue(Action onNotContinue) {
    Status = UIAnimStatus::IsAnimationShow;
    InitRebornData();
    eng::Ref<UIGameOverBase> self(this);
    if (!anim) return;
    anim->Show([self, onNotContinue] {
      if (!self || !self->animContinue) return;
      self->animContinue->Show(nullptr, [self, onNotContinue] {
        if (!self) return;
        self->continuePressesFrom_ = PressesFromNow();
        self->startTask(DORebornCountDown(self, onNotContinue));
      }, true);
    }, nullptr, true);
  }

  virtual void InitResultData() {
    // Closes Back, Restart and Next, even while Back is visible, until the concrete screen sets a
    // new time.
    resultPressesFrom_ = kNever;
    if (stageName) stageName->text.clear();
    if (stageSubName) stageSubName->text.clear();
    if (shareButton) shareButton->gameObject().setActive(false);
  }

  virtual void InitRebornData() {
    continuePressesFrom_ = kNever;
    // A video request left unanswered on an earlier panel would otherwise block the ads button on
    // this one.
    rebornVideoPending_ = false;
    auto config = gameConfig();
    if (config) rebornType = config->rebornType;
    for (auto* b : {&rebornByFreeButton, &rebornByCoinButton, &rebornByDiamondButton, &rebornByAdsButton})
      if (*b) (*b)->gameObject().setActive(false);
    if (rebornByDes) rebornByDes->text = rebornType == RebornType::Checkpoint ? "From last checkpoint" : "Never give up!";
    if (rebornByInfo) {
      auto stage = currentStage();
      int score = GameStatistics::Score();
      // A best of 10 or less is not announced as beaten: best 10 and score 50 give the plain text,
      // best 11 and score 12 the record.
      bool record = score > 0 && stage && stage->score > 10 && score > stage->score;
      rebornByInfo->text = record ? "Wow... <size=32><color=#FFFFFF>NEW RECORD</color></size> has been set ...!"
                                  : "Try a lite bit!";
    }
    // Coin and diamond return after showing their own button; if the button or its price text is
    // not wired, the break leads to the free button instead.
    switch (rebornBy) {
      case RebornBy::Ads:
        if (rebornByAdsButton) rebornByAdsButton->gameObject().setActive(true);
        return;
      case RebornBy::Coin:
        if (rebornByCoinButton && rebornByCoinDes) {
          rebornByCoinButton->gameObject().setActive(true);
          // The price grows with the revives already taken: at a cost of 50 the first is 50, the
          // second 100.
          rebornByCoinTotalCost = rebornByCoinCost * (rebornCount + 1);
          rebornByCoinDes->text = "-" + std::to_string(rebornByCoinTotalCost);
          return;
        }
        break;
      case RebornBy::Diamond:
        if (rebornByDiamondButton && rebornByDiamondDes) {
          rebornByDiamondButton->gameObject().setActive(true);
          rebornByDiamonTotalCost = rebornByDiamondCost * (rebornCount + 1);
          rebornByDiamondDes->text = "-" + std::to_string(rebornByDiamonTotalCost);
          return;
        }
        break;
      case RebornBy::Free: break;
    }
    if (rebornByFreeButton) rebornByFreeButton->gameObject().setActive(true);
  }

  // An override must run onDone once its animation is over, since the steps after the result hang
  // on it.
  virtual void OnShowResult(Action onDone) = 0;
  virtual bool IsGameCompletteToShowAds() = 0;
  virtual bool HasNewStageUnlockedToShowAds() = 0;
  virtual bool HasNewItemUnlockedToShowAds() = 0;
  virtual bool HasNewSkinUnlockedToShowAds() = 0;
  virtual bool HasNewWeaponUnlockedToShowAds() = 0;
  virtual bool HasNewCharacterUnlockedToShowAds() = 0;
  virtual bool HasNewThemeUnlockedToShowAds() = 0;

  // ---- leaving ----
  void Hide(Action onHideDone) {
    Status = UIAnimStatus::IsAnimationHide;
    if (animResult) animResult->Hide();
    if (animContinue) animContinue->Hide();
    eng::Ref<UIGameOverBase> self(this);
    // onHideDone runs before Status becomes IsHide, and it runs even if the screen is gone by
    // then, so an action passed to Hide must not rely on a bare this. Without anim it runs inside
    // the call.
    auto done = [self, onHideDone] {
      if (onHideDone) onHideDone();
      if (self) self->Status = UIAnimStatus::IsHide;
    };
    if (anim)
      anim->Hide(done);
    else
      done();
  }
  virtual void Back(Action onDone) {
    rebornCount = 0;
    Hide([onDone] {
      GameStateManager::Idle(false);
      if (onDone) onDone();
    });
  }
  virtual void Restart() {
    rebornCount = 0;
    Hide([] { GameStateManager::Restart(); });
  }
  virtual void Next() {
    rebornCount = 0;
    Hide([] { GameStateManager::Next(); });
  }

  // ---- revives ----
  virtual void RebornByFree() { Reborn(); }
  virtual void RebornByCoin() {
    if (CoinManager::totalCoin() < rebornByCoinTotalCost) return;
    CoinManager::Add(-rebornByCoinTotalCost, nullptr, nullptr);
    Reborn();
  }
  virtual void RebornByDiamond() { eng::log::error("RebornByDiamond NOT IMPLEMENT"); }
  virtual void RebornByAds() {
    // A second request would overwrite the pending one, which would then never be answered.
    if (rebornVideoPending_) return;
    rebornVideoPending_ = true;
    auto user = userData();
    eng::Ref<UIGameOverBase> self(this);
    ScreenHooks::ShowVideoReward(OnMain([self](AdEvent e) {
      if (!self) return;
      self->rebornVideoPending_ = false;
      if (e == AdEvent::Success) {
        // The video moves both clocks and the counter, so an interstitial does not follow straight
        // after the revive.
        self->lastTimeRebornByAds = DateTimeConverter::Now();
        self->lastTimeShowAds = self->lastTimeRebornByAds;
        ++self->totalshowInterstitialSuccess;
        self->Reborn();
        UIToast::ShowNotice("Good luck and have fun...!");
        return;
      }
      // A failed video gives a running countdown its whole length back, which leaves time for
      // another try.
      self->rebornElapsedTime = 0;
      if (e == AdEvent::NotAvailable) UIToast::ShowError("Video not ready, please try again...!");
      if (e == AdEvent::NotInternet) UIToast::ShowError("Please check your internet connection...!");
    }), placementReborn, "level_" + std::to_string(user ? user->level : 1));
  }

  // ---- pacing ----
  bool IsTimePlayToShowAds() const {
    auto config = gameConfig();
    int base = config ? config->timePlayToShowAds : 15;
    int step = config ? config->timePlayRedueToShowAds : 30;
    // Successful ads lengthen the wait, up to the third: without a config 15, 45, 75 and then 105
    // s from there on. The product is taken in double, so large config values cannot overflow an
    // int.
    double required = base + static_cast<double>(step) * std::min(totalshowInterstitialSuccess, 3);
    return SecondsSince(lastTimeShowAds) >= required;
  }
  // Whether now is strictly later than the last revive video + timeBetweenRebornByAds.
  bool IsTimeAfterRebornAds() const {
    auto config = gameConfig();
    int gap = config ? config->timeBetweenRebornByAds : 45;
    return SecondsSince(lastTimeRebornByAds) > gap;
  }
  static double SecondsSince(DateTime t) {
    return std::chrono::duration<double>(DateTimeConverter::Now() - t).count();
  }

  // ---- the banner ----
  void SetNewUnlockedData(std::shared_ptr<eng::Sprite> sprite, const std::string& title, const std::string& description,
                          Action actionOnClick, const std::string& soundFx) {
    if (!newUnlockedButton || !newUnlockedImage || !newUnlockedTitle) return;
    eng::GameObject& banner = newUnlockedButton->gameObject();
    // No sprite and an empty title mean: take the banner down and forget its action.
    if (!sprite && title.empty()) {
      banner.setActive(false);
      newUnlockedButton->onClick.removeAllListeners();
      return;
    }
    if (!soundFx.empty()) SoundManager::Play(soundFx);
    // Switched off while it is set to double size, so the banner does not appear for a moment at
    // its old scale. The old listeners have to go too, or one press would run the earlier actions
    // as well.
    banner.setActive(false);
    newUnlockedButton->onClick.removeAllListeners();
    if (actionOnClick) newUnlockedButton->onClick.addListener(actionOnClick);
    eng::Transform* t = &banner.transform();
    TransformExtend::SetScale(*t, 2);
    banner.setActive(true);
    newUnlockedImage->gameObject().setActive(static_cast<bool>(sprite));
    if (sprite) newUnlockedImage->sprite = sprite;
    newUnlockedTitle->text = title;
    if (newUnlockedDescription) newUnlockedDescription->text = description;
    // An earlier tween on the same transform would fight the new one over localScale.
    eng::tween::killTarget(t, false);
    eng::tween::to<eng::Vec3>([t] { return t->localScale; }, [t](eng::Vec3 s) { t->localScale = s; }, eng::Vec3{1, 1, 1},
                              0.25f)
        .setTarget(t);
  }

  // The screen stays inactive until its first show, so what the first frame does happens here,
  // when the screen is created with the scene.
  void awake() override {
    if (!anim) anim = getComponent<UIAnimation>();
    instance = static_cast<T*>(this);
    eng::Ref<UIGameOverBase> ref(this);
    auto wire = [](eng::Ref<eng::Button>& b, std::function<void()> fn) {
      if (b) b->onClick.addListener(std::move(fn));
    };
    // The result's and the continue panel's buttons take no press in their first moment on screen.
    auto result = [ref] { return ref && ref->accepts(ref->resultPressesFrom_); };
    auto revive = [ref] { return ref && ref->accepts(ref->continuePressesFrom_); };
    wire(backButton, [ref, result] { if (result()) ref->Back(nullptr); });
    wire(restartButton, [ref, result] { if (result()) ref->Restart(); });
    wire(rebornByFreeButton, [ref, revive] { if (revive()) ref->RebornByFree(); });
    wire(rebornByCoinButton, [ref, revive] { if (revive()) ref->RebornByCoin(); });
    wire(rebornByDiamondButton, [ref, revive] { if (revive()) ref->RebornByDiamond(); });
    wire(rebornByAdsButton, [ref, revive] { if (revive()) ref->RebornByAds(); });
    // The call is virtual, so a screen that overrides Next gets the press.
    wire(nextButton, [ref, result] { if (result()) ref->Next(); });
    wire(shareButton, [ref] { if (ref) ref->Share(); });
    wire(rebornBySkipButton, [ref, revive] { if (revive()) ref->SkipCountDown(); });
    if (stageName) stageName->text.clear();
    if (stageSubName) stageSubName->text.clear();
    // Creating the screen counts like an ad for both clocks, so play begins with a full wait.
    lastTimeRebornByAds = DateTimeConverter::Now();
    lastTimeShowAds = lastTimeRebornByAds;
  }
  // The countdown reads the moment the back key goes down, whether the screen shows or not.
  void lateUpdate() override {
    if (eng::Input::getKeyDown(eng::KeyCode::Escape)) SkipCountDown();
  }
  void onDestroy() override {
    // A newer screen may already have taken the pointer; then it is left alone.
    if (instance == static_cast<T*>(this)) instance = nullptr;
  }
  static void ResetStatics() { instance = nullptr; }

  // Real seconds after a button shows before it takes presses: a tap aimed at what stood there a
  // moment before (a throw, "No, thanks") must not start a video or a restart.
  static constexpr double kPressDelay = 0.3;

 protected:
  // Far beyond any running time, so accepts stays false until a real time is set.
  static constexpr double kNever = 1e300;
  static double PressesFromNow() { return eng::Time::realtimeSinceStartup + kPressDelay; }
  // With the delay of 0.3 s, buttons shown at 12.0 ignore a press at 12.2 and take one at 12.4.
  static bool accepts(double from) { return eng::Time::realtimeSinceStartup >= from; }
  // The result's Back, Restart and Next take presses from here on; the screen sets it as they show.
  double resultPressesFrom_ = kNever;
  double continuePressesFrom_ = kNever;
  bool rebornVideoPending_ = false;

  static std::shared_ptr<::UserData> userData() { return DataManager::UserData(); }
  static std::shared_ptr<::GameConfig> gameConfig() { return DataManager::GameConfig(); }
  static std::shared_ptr<StageData> currentStage() { return DataManager::CurrentStage(); }

  // Ad answers may come on an ad SDK's thread: each is handled on the main thread.
  static AdCallback OnMain(std::function<void(AdEvent)> handle) {
    // handle is copied into the queued call, since the callback itself may be gone by the time the
    // main thread runs it.
    return [handle = std::move(handle)](AdEvent e) { eng::dispatch::onMain([handle, e] { handle(e); }); };
  }

  // A static task that holds its own Ref and tests it after each wait, because the screen may be
  // destroyed between frames. When the time is used up, by waiting or by skips, it hides the panel
  // and moves on to the result.
  static eng::Task DORebornCountDown(eng::Ref<UIGameOverBase> self, Action onNotContinue) {
    if (!self) co_return;
    if (self->rebornByAdsButton && self->rebornByAdsButton->gameObject().activeInHierarchy())
      ScreenHooks::AdSetStatus(AdType::VideoReward, AdEvent::Offer, self->placementReborn, "");
    std::string shown;
    self->rebornElapsedTime = 0;
    while (self && self->rebornElapsedTime < static_cast<float>(self->rebornElapsedMaxTime)) {
      // An open popup freezes the countdown: no time is added while it shows.
      UIAnimation* popup = UIManager::CurPopup();
      if (popup && popup->Status() == UIAnimStatus::IsShow) {
        co_await eng::nextFrame();
        continue;
      }
      float max = static_cast<float>(self->rebornElapsedMaxTime);
      // Taken before this frame's time is added, so the ring starts full. At 2 s of 5, r is 0.4,
      // the fill 0.6 and the dot stands at 216 degrees.
      float r = self->rebornElapsedTime / max;
      self->rebornElapsedTime += eng::Time::deltaTime;
      if (self->rebornByCountDownImage) self->rebornByCountDownImage->fillAmount = 1 - r;
      if (eng::Transform* dot = self->rebornByCountDownImageDotTransform)
        dot->localEulerAngles = {dot->localEulerAngles.x, dot->localEulerAngles.y, (1 - r) * 360};
      if (self->rebornByCountDownText) {
        // Rounded to whole seconds, never below 0 (a last step may overshoot the length).
        int left = static_cast<int>(std::lround(std::max(0.f, max - self->rebornElapsedTime)));
        std::string s = std::to_string(left);
        // Acts once per number, or the scale effect would start again on each frame.
        if (s != shown) {
          shown = s;
          self->rebornByCountDownText->text = s;
          UIAnimation::DoScale(&self->rebornByCountDownText->transform(), 1.2f, 0.25f, 0, true);
          // The starting number normally stays silent, as it appears before 0.5 s; later ones
          // alternate, 4 playing sfx_timer_0 and 3 playing sfx_timer_1.
          if (self->rebornElapsedTime >= 0.5f) SoundManager::Play("sfx_timer_" + std::to_string(left % 2));
        }
      }
      co_await eng::nextFrame();
    }
    if (!self || !self->animContinue) co_return;
    eng::Ref<UIGameOverBase> ref = self;
    self->animContinue->Hide([ref, onNotContinue] {
      // The game may have left GameOver while the panel was hiding; then no result is shown.
      if (ref && GameStateManager::CurrentState() == GameState::GameOver) ref->ShowResult(onNotContinue);
    });
  }

  // One second per call, so five use up the default countdown. A call outside a countdown has no
  // effect on the next one, which starts from 0.
  void SkipCountDown() { rebornElapsedTime += 1; }

  void CheckScreenshot() {
    if (!shareButton || !shareImage) return;
    // A picture at hand is used at once; otherwise one is saved and fetched, and the share button,
    // hidden by InitResultData, appears when it arrives.
    std::shared_ptr<eng::Sprite> sprite = UIManager::SpriteScreenshotInGame();
    shareImage->sprite = sprite;
    eng::log::info(std::string("CheckScreenshot ") + (sprite ? "sprite" : "null"));
    if (sprite) {
      shareButton->gameObject().setActive(true);
      return;
    }
    eng::Ref<UIGameOverBase> self(this);
    UIManager::SaveScreenShot([self](bool saved) {
      if (!saved || !self) return;
      UIManager::GetScreenShot([self](std::shared_ptr<eng::Sprite> s) {
        if (!s || !self || !self->shareImage || !self->shareButton) return;
        self->shareImage->sprite = s;
        self->shareButton->gameObject().setActive(true);
      });
    }, false);
  }

  void Share() {
    if (!shareButton || !shareButton->gameObject().activeInHierarchy()) return;
    ScreenHooks::LogEvent("ShareScreenshot");
    eng::Ref<UIGameOverBase> self(this);
    // The picture is saved again before sharing; if that fails the button is taken away.
    UIManager::SaveScreenShot([self](bool saved) {
      if (!self) return;
      if (saved)
        UIManager::ShareScreenshotInGame(self->shareTitle, self->shareMessage);
      else if (self->shareButton)
        self->shareButton->gameObject().setActive(false);
    }, false);
  }

 private:
  void Reborn() {
    // The countdown has to stop first, or it would run out during the revive and go on to hide the
    // panel and ask for a result.
    stopAllTasks();
    // Copied so that the callback can revive the game even if the screen is gone; the count is
    // raised just when the screen is still there to keep it.
    RebornType type = rebornType;
    eng::Ref<UIGameOverBase> self(this);
    Hide([self, type] {
      if (type == RebornType::Checkpoint)
        GameStateManager::RebornCheckPoint();
      else
        GameStateManager::RebornContinue();
      if (self) ++self->rebornCount;
    });
  }
};
