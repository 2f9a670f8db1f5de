/*
 * Keeps the in-game HUD in step with the run: score, level labels, progress bar, combo and
 * multiplier texts, and hearts. Most of it is driven by events from GameStatistics and
 * GameStateManager, which the components subscribe to in awake. The flow also goes the other way:
 * a perfect hit adds to the score from here, and running out of hearts ends the run. The progress
 * bar, score and heart parts are reached through a static instance_, and the bar keeps its slide
 * positions and status in static state that ResetStatics clears.
 */
#include "screens/ui_in_game.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "data/data_manager.hpp"
#include "data/util/transform_extend.hpp"
#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"
#include "gameplay/feedback_manager.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/quality_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

namespace {
// Takes the Ref itself so that buttons left unwired in the scene are simply skipped.
void setShown(const Ref<Button>& b, bool shown) {
  if (b) b->gameObject().setActive(shown);
}
}  // namespace

// ---- UIInGame ----

std::string UIInGame::ScoreText(int value) {
  // Pads to three digits: 7 becomes 007, while 1234 stays whole. Sixteen bytes hold the longest
  // int, eleven characters with its sign, and the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", value);
  return buf;
}

int UIInGame::playerLevel() {
  auto user = DataManager::UserData();
  // Without user data the labels count from level 1.
  return user ? user->level : 1;
}

void UIInGame::awake() {
  // A canvas wired in the scene wins; otherwise the animation on the same object is used.
  if (!anim) anim = getComponent<UIAnimation>();
  LifeRef me = life();
  GameStatistics::OnScoreChanged().add(me, [this](int v) { GameStatistics_OnScoreChanged(v); });
  GameStatistics::OnProcessChanged().add(me, [this](float v) { GameStatistics_OnProcessChanged(v); });
  GameStatistics::OnTotalProcessChanged().add(me, [this](float v) { GameStatistics_OnTotalProcessChanged(v); });
  GameStateManager::OnStateChanged.add(me, [this](GameState c, GameState l) { GameStateManager_OnStateChanged(c, l); });
}

void UIInGame::start() {
  if (pauseButton) pauseButton->onClick.addListener([] { GameStateManager::Pause(); });
  if (backButton) backButton->onClick.addListener([] { GameStateManager::Idle(false); });
  if (resumeButton) resumeButton->onClick.addListener([] { GameStateManager::Play(); });
  if (score) score->text = "000";
  // A time of 0 takes SetProcess's direct path, so the bar begins empty with no motion.
  if (uiProcess) uiProcess->SetProcess(0, 0);
}

void UIInGame::Show() {
  if (anim) anim->Show(nullptr, nullptr, true);
}

void UIInGame::Hide() {
  if (anim) anim->Hide();
}

void UIInGame::GameStatistics_OnScoreChanged(int value) {
  if (!score) return;
  // Zero means a reset, so it is written without the pop that a gained point gets.
  if (value == 0) {
    score->text = "000";
    return;
  }
  score->text = ScoreText(value);
  TransformExtend::DoScale(&score->transform(), 1.15f, 0.25f, 0.01f, true);
}

void UIInGame::GameStatistics_OnProcessChanged(float value) {
  // The bar's easing time grows with quality: a quality value of 2 gives 0.1 seconds, and 0 makes
  // the bar jump.
  if (uiProcess) uiProcess->SetProcess(value, static_cast<float>(QualityManager::QualityInt()) * 0.05f);
}

void UIInGame::GameStatistics_OnTotalProcessChanged(float total) {
  // Passing no steps sets the bar's range and empties it, leaving the checkpoints as they are.
  if (uiProcess) uiProcess->Init(total, nullptr);
}

// Sets labels and buttons for the state just entered. Play and Pause set all three buttons so that
// they can follow each other in either order.
void UIInGame::GameStateManager_OnStateChanged(GameState current, GameState) {
  int level = playerLevel();
  switch (current) {
    case GameState::Play:
      if (currentLevel) currentLevel->text = "LEVEL " + std::to_string(level);
      if (nextLevel) nextLevel->text = std::to_string(level + 1);
      // Play is also entered when a pause ends, so the score text is reset only when the score
      // really is 0.
      if (score && GameStatistics::Score() == 0) score->text = "000";
      setShown(pauseButton, true);
      setShown(resumeButton, false);
      setShown(backButton, false);
      break;
    case GameState::Pause:
      setShown(pauseButton, false);
      setShown(resumeButton, true);
      setShown(backButton, true);
      break;
    case GameState::WaitGameOver:
    case GameState::WaitComplete:
      // Nothing to pause while the run ends.
      setShown(pauseButton, false);
      break;
    case GameState::GameOver:
      setShown(resumeButton, false);
      setShown(pauseButton, false);
      setShown(backButton, false);
      break;
    case GameState::Complete:
      // The level has already gone up: the labels show the new one.
      if (currentLevel) currentLevel->text = std::to_string(level);
      if (nextLevel) nextLevel->text = std::to_string(level + 1);
      break;
    default: break;
  }
}

// ---- UIProcess ----

void UIProcess::awake() { instance_ = this; }

void UIProcess::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

// Static members outlive the component and its scene, so the rect pointers, checkpoints and status
// all go back to their starting values here.
void UIProcess::ResetStatics() {
  instance_ = nullptr;
  mainRect_ = contentRect_ = nullptr;
  CheckPointPosList.clear();
  checkPointValueList.clear();
  currentCheckPoint = -1;
  status = UIAnimStatus::IsHide;
}

void UIProcess::start() { prepare(); }

// The first frame's set-up, also run by a slide that comes before it (the HUD may show the bar
// in the frame that first activates it).
void UIProcess::prepare() {
  // contentRect_ marks the set-up as done. A second run would read the bar's current, perhaps
  // hidden or half-slid, position as the shown one.
  if (!instance_ || contentRect_) return;
  UIProcess& self = *instance_;
  mainRect_ = rectOf(self);
  if (mainRect_) {
    if (RectTransform* container = UIManager::UIContainer(); container && container != mainRect_)
      mainRect_->anchoredPosition = container->anchoredPosition;
  }
  contentRect_ = self.processSlider ? rectOf(*self.processSlider) : nullptr;
  if (!contentRect_) return;
  showAt_ = contentRect_->anchoredPosition;
  // With no hide position wired, both ends are the same point: the bar then appears and disappears
  // without travelling.
  hideAt_ = self.hidePos ? self.hidePos->anchoredPosition : showAt_;
  contentRect_->anchoredPosition = hideAt_;
  contentRect_->gameObject().setActive(false);
}

// Sets the bar's range, empties it and, when steps are given, places the checkpoint markers. Steps
// are fractions of the bar: with maxValue 200, a step of 0.25 marks the value 50.
void UIProcess::Init(float maxValue, const std::vector<float>* checkPointSteps) {
  Slider* slider = ProcessSlider();
  if (!slider) {
    log::error("processSlider NULL");
    return;
  }
  slider->maxValue = maxValue;
  // Set without notifying, so that resetting the bar does not reach the slider's listeners as a
  // change.
  slider->setValueWithoutNotify(0);
  if (!checkPointSteps) return;
  UIProcess& self = *instance_;
  if (self.checkPointDefault.empty() || self.checkPointComplete.empty()) {
    log::error("checkPointDefault NULL");
    return;
  }
  CheckPointPosList.clear();
  checkPointValueList.clear();
  // Stops at the shorter of the two lists, so surplus markers or surplus steps are ignored.
  for (size_t i = 0; i < self.checkPointDefault.size() && i < checkPointSteps->size(); ++i) {
    float step = (*checkPointSteps)[i];
    GameObject* plain = self.checkPointDefault[i].get();
    if (!plain) continue;
    rectOf(*plain).anchorMin = {step, 0.5f};
    plain->setActive(true);
    if (i < self.checkPointComplete.size() && self.checkPointComplete[i]) self.checkPointComplete[i]->setActive(false);
    // Read after the anchor has moved, because the marker's world position follows from it.
    CheckPointPosList.push_back(plain->transform().position());
    checkPointValueList.push_back(step * maxValue);
  }
}

// Moves the bar to a value, at once when the time is 0 or less and otherwise by a tween that
// shares one id, so that a newer call can find and finish the older.
void UIProcess::SetProcess(float process, float timeAnimation) {
  Slider* slider = ProcessSlider();
  if (!slider) return;
  if (timeAnimation <= 0) {
    slider->setValueWithoutNotify(process);
    return;
  }
  // The running motion lands on its own target first, so the next one starts from there.
  tween::kill(kTweenId, true);
  Ref<Slider> ref(slider);
  tween::virtualTo(slider->value(), process, timeAnimation, [ref](float v) {
    if (ref) ref->setValueWithoutNotify(v);
  })
      .setTarget(slider)
      .setId(kTweenId)
      .onComplete([ref, process] {
        // Writes the exact target at the end, so the bar does not rest on a rounded last step.
        if (ref) ref->setValueWithoutNotify(process);
      });
}

// Lights every marker up to and including the given one: 1 lights markers 0 and 1, and -1 turns
// them all off. Repeating the current checkpoint does nothing, so the pop plays once for each
// change.
void UIProcess::SetCheckPoint(int checkPoint, float timeAnimation) {
  if (checkPoint == currentCheckPoint || !instance_) return;
  currentCheckPoint = checkPoint;
  auto& reached = instance_->checkPointComplete;
  for (size_t i = 0; i < reached.size(); ++i)
    if (reached[i]) reached[i]->setActive(static_cast<int>(i) <= checkPoint);
  // A checkpoint of -1 or one past the list is still stored above, but there is no marker to pop.
  if (checkPoint >= 0 && static_cast<size_t>(checkPoint) < reached.size() && reached[static_cast<size_t>(checkPoint)])
    TransformExtend::DoScale(&reached[static_cast<size_t>(checkPoint)]->transform(), 1.1f, timeAnimation, 0.1f, true);
}

// Slides the bar in from its hidden place. The first eighth of a second is delay, so the callback
// comes after about 0.25 seconds. If the bar already counts as shown, the call returns and the
// callback does not run.
void UIProcess::Show(std::function<void()> actionOnDone) {
  prepare();
  if (status == UIAnimStatus::IsShow || !contentRect_) return;
  // Set at the start of the slide and not at its end, so a repeated Show is ignored while a Hide
  // in mid-slide is still accepted.
  status = UIAnimStatus::IsShow;
  RectTransform* rt = contentRect_;
  // Show and Hide move the same rect; ending the other's slide first keeps them from pulling it
  // both ways.
  tween::killTarget(rt);
  rt->gameObject().setActive(true);
  rt->anchoredPosition = hideAt_;
  tween::to<Vec2>([rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; }, showAt_, 0.125f)
      .setTarget(rt)
      .setDelay(0.125f)
      .onComplete([done = std::move(actionOnDone)] {
        if (done) done();
      });
}

void UIProcess::Hide(std::function<void()> actionOnDone) {
  prepare();
  if (status == UIAnimStatus::IsHide || !contentRect_) return;
  status = UIAnimStatus::IsHide;
  RectTransform* rt = contentRect_;
  tween::killTarget(rt);
  // Starts from wherever the bar stands, so hiding during a show turns it round without a jump.
  tween::to<Vec2>([rt] { return rt->anchoredPosition; }, [rt](Vec2 p) { rt->anchoredPosition = p; }, hideAt_, 0.125f)
      .setTarget(rt)
      .onComplete([rt, done = std::move(actionOnDone)] {
        if (done) done();
        // The object stays active until the slide is over, since switching it off earlier would
        // cut the motion from view.
        rt->gameObject().setActive(false);
      });
}

// ---- UIScore ----

void UIScore::awake() {
  instance_ = this;
  LifeRef me = life();
  GameStatistics::OnScoreChanged().add(me, [this](int v) { GameStatistics_OnScoreChanged(v); });
  GameStatistics::OnPerfectScaleChanged().add(
      me, [this](int p, int r, int d, float pc) { GameStatistics_OnPerfectScaleChanged(p, r, d, pc); });
  GameStatistics::OnPerfectScaleRankChanged().add(me, [this](int r) { GameStatistics_OnPerfectScaleRankChanged(r); });
  GameStatistics::OnPerfectChanged().add(me, [this](int p) { GameStatistics_OnPerfectChanged(p); });
}

void UIScore::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

// Ranks run up to 6 but the table is read at 0 to 5, so rank 6 shares the last multiplier and a
// negative rank takes the first.
int UIScore::multiplierAt(int rank) const {
  return scoreMultiByPerfect[static_cast<size_t>(std::clamp(rank, 0, 5))];
}

int UIScore::CurrentScoreMulti() {
  return instance_ ? instance_->multiplierAt(GameStatistics::CurrentPerfectRank) : 1;
}

void UIScore::GameStatistics_OnScoreChanged(int value) {
  if (scoreTxt) {
    scoreTxt->text = std::to_string(value);
    // The pop is left out at low quality; the number itself is still updated.
    if (QualityManager::quality != Quality::Low && scoreTxtTransform)
      TransformExtend::DoScale(scoreTxtTransform.get(), 1.15f, 0.25f, 0.01f, true);
  }
  if (isShowHighScore) return;
  auto stage = DataManager::CurrentStage();
  // The toast needs a score above 50 as well as above the stage's stored best, so early points on
  // a fresh stage do not set it off. With a best of 20 it appears at 51, with a best of 120 at
  // 121. The flag then keeps it from showing for each further point.
  if (value > 50 && stage && value > stage->score) {
    ShowToastPerfect("high score", 1.5f, true);
    isShowHighScore = true;
  }
}

void UIScore::ShowToastPerfect(const std::string& rank, float timeAutoHide, bool waitAnimation) {
  if (!perfectToast) return;
  std::string upper = rank;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  perfectToast->Show(upper, timeAutoHide, waitAnimation, Color::clear());
}

void UIScore::GameStatistics_OnPerfectChanged(int perfect) {
  if (type == UIAnimType::Zoom)
    SetComboZoomAnimation(perfect, 0.025f);
  else
    SetComboScaleAnimation(perfect, 0.025f);
}

void UIScore::SetComboScaleAnimation(int currentCombo, float delay) {
  if (!comboTxt) return;
  if (currentCombo <= 0) {
    combo = 0;
    comboTxt->gameObject().setActive(false);
    comboTxt->text = "1";
    return;
  }
  // This counts the calls since the last reset, apart from the number shown, and
  // GameStatistics::Combo keeps the highest count reached.
  ++combo;
  GameStatistics::Combo = std::max(GameStatistics::Combo, combo);
  comboTxt->gameObject().setActive(true);
  comboTxt->text = std::to_string(currentCombo);
  UIAnimation::DoScale(comboTxtTransform.get(), 1.5f, 0.25f, delay, true);
}

void UIScore::SetComboZoomAnimation(int currentCombo, float delay) {
  if (!comboTxt) return;
  if (currentCombo <= 0) {
    comboTxt->gameObject().setActive(false);
    comboTxt->text = "-";
    return;
  }
  comboTxt->gameObject().setActive(true);
  comboTxt->text = std::to_string(currentCombo);
  UIAnimation::DoMoveZ(comboTxtTransform.get(), -150, 0, 0.25f, delay, true);
}

void UIScore::GameStatistics_OnPerfectScaleRankChanged(int rank) {
  Ref<UIScore> me(this);
  // The rank's toast and multiplier come 0.2 seconds late. The Ref covers a HUD destroyed in that
  // time.
  tween::delayedCall(0.2f, [me, rank] {
    if (!me) return;
    // The messages have one entry more than the multipliers, so rank 6 has its own text while its
    // multiplier comes from slot 5.
    size_t name = static_cast<size_t>(std::clamp(rank, 0, 6));
    me->ShowToastPerfect(me->perfectMes[name], 1.5f, false);
    if (me->type == UIAnimType::Zoom)
      me->SetScaleScoreZoomAnimation(rank, me->multiplierAt(rank), 0.05f);
    else
      me->SetScaleScoreScaleAnimation(rank, me->multiplierAt(rank), 0.05f);
  });
}

void UIScore::SetScaleScoreScaleAnimation(int currentCombo, int currentScaleScore, float delay) {
  if (!scaleScoreTxt) return;
  // The first argument is the perfect rank. At rank 0 or below the text is a plain 1 whatever
  // multiplier was passed, and nothing animates.
  if (currentCombo <= 0) {
    scaleScoreTxt->text = "1";
    return;
  }
  scaleScoreTxt->text = std::to_string(currentScaleScore);
  UIAnimation::DoScale(scaleScoreTxtTransform.get(), 1.5f, 0.25f, delay, true);
}

void UIScore::SetScaleScoreZoomAnimation(int currentCombo, int currentScaleScore, float delay) {
  if (!scaleScoreTxt) return;
  if (currentCombo <= 0) {
    scaleScoreTxt->text = "1";
    return;
  }
  scaleScoreTxt->text = std::to_string(currentScaleScore);
  UIAnimation::DoMoveZ(scaleScoreTxtTransform.get(), 0, -150, 0.25f, delay, false);
}

// Adds the rank's multiplier to the score for each perfect hit, then moves the bar that shows
// progress to the next rank.
void UIScore::GameStatistics_OnPerfectScaleChanged(int, int rank, int delta, float percent) {
  GameStatistics::SetScore(GameStatistics::Score() + multiplierAt(rank));
  UIImage* fill = scaleScoreProcess.get();
  // Ends the earlier fill or drain first, or a slow drain would go on pulling the bar down against
  // the new fill.
  if (fill) tween::killTarget(fill);
  // Rank 6 is the top: the bar stays full, and the early return also leaves out the feedback
  // below.
  if (rank >= 6) {
    if (fill) fill->fillAmount = 1;
    return;
  }
  if (fill) {
    Ref<UIImage> ref(fill);
    auto setFill = [ref](float v) {
      if (ref) ref->fillAmount = v;
    };
    auto getFill = [ref] { return ref ? ref->fillAmount : 0.f; };
    if (percent != 0) {
      auto t = tween::to<float>(getFill, setFill, percent, 0.25f).setTarget(fill);
      // A full bar means the rank is complete, so it empties at once to begin the next. A percent
      // of 0.5 just fills to half and stays there.
      if (percent == 1) t.onComplete([setFill] { setFill(0); });
    } else {
      // Progress lost drains over a full second, four times slower than it fills.
      tween::to<float>(getFill, setFill, 0.f, 1.f).setTarget(fill);
    }
  }
  if (delta == 1) FeedbackManager::Send(FeedbackState::BuffCrazyPrepare);
}

// ---- UIHeart ----

void UIHeart::SetHeart(int value) {
  if (!instance_) return;
  GameState s = GameStateManager::CurrentState();
  // Once a run is ending or over, heart changes are ignored, so a late hit cannot start a second
  // game over or spoil a finished level.
  if (s == GameState::WaitGameOver || s == GameState::WaitComplete || s == GameState::Complete ||
      s == GameState::GameOver)
    return;
  instance_->heart = value;
  for (size_t i = 0; i < instance_->heartImgs.size(); ++i)
    if (instance_->heartImgs[i]) instance_->heartImgs[i]->setActive(static_cast<int>(i) < value);
  if (value <= 0) GameStateManager::WaitGameOver();
}

void UIHeart::DoInit() {
  auto config = DataManager::GameConfig();
  if (!config) return;
  // The fallback is written into the config object itself, so later readers of that object see 5
  // as well.
  if (config->liveAtStart <= 0) config->liveAtStart = 5;
  SetHeart(config->liveAtStart);
}

// Goes through SetHeart, so it takes effect only after the game has left the game-over states;
// called earlier, the hearts stay as they were.
void UIHeart::DoReborn() {
  auto config = DataManager::GameConfig();
  if (!config) return;
  if (config->liveAtReborn <= 0) config->liveAtReborn = 1;
  SetHeart(config->liveAtReborn);
}
