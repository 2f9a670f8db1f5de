// The in-game HUD of the real scene: its texts, the score's punch, the buttons by state and what
// they do, the progress bar; the second score view with its once-a-run high-score toast; lives.
#include <gtest/gtest.h>

#include "engine/tween/tween.hpp"
#include "gameplay/feedback_manager.hpp"
#include "gameplay/game_statistics.hpp"
#include "gameplay/quality_manager.hpp"
#include "tests/screens/shell_support.hpp"
#include "ui/ui_toast.hpp"

using namespace eng;
using test::Shell;

namespace {

// The constructor waits for the main screen, taps Play and waits for the level, in that order,
// because the tap needs the main screen to be up. A test body therefore begins in the Play state
// with the HUD live.
struct InPlay : Shell {
  InPlay() {
    atMainScreen();
    tapPlay();
    inPlay();
  }
  // An unset Ref counts as not shown. The button's own active flag is read, not that of its
  // parents, so a hidden ancestor does not change the answer.
  bool shown(const Ref<Button>& b) const { return b && b->gameObject().activeSelf(); }
  Slider& bar() { return *UIProcess::ProcessSlider(); }
};

}  // namespace

TEST(Hud, ScoreTextsArePaddedToThreeDigitsAndPunched) {
  EXPECT_EQ(UIInGame::ScoreText(0), "000");
  EXPECT_EQ(UIInGame::ScoreText(7), "007");
  EXPECT_EQ(UIInGame::ScoreText(1234), "1234");
  InPlay g;
  eng::Text& label = *g.hud().score;
  struct Case {
    int score;
    const char* text;
    bool punched;
  };
  // The case that must not punch comes last, after two that do, so a punch still running from 1234
  // would be mistaken for one started by 0. The two resets at the top of the loop rule that out.
  for (Case c : {Case{7, "007", true}, Case{1234, "1234", true}, Case{0, "000", false}}) {
    tween::killTarget(&label.transform(), false);
    // Killing a punch midway can leave the label enlarged, so its scale is put back by hand before
    // the next score.
    label.transform().localScale = {1, 1, 1};
    GameStatistics::SetScore(c.score);
    // No frame runs between setting the score and this check: the label has to be rewritten within
    // the SetScore call itself.
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(tween::isTweeningTarget(&label.transform()), c.punched) << c.score;
  }
}

TEST(Hud, LevelLabelsAndButtonsFollowTheState) {
  InPlay g;
  UIInGame& hud = g.hud();
  DataManager::UserData()->level = 3;
  // The scene is already in Play, so going through Pause first makes the later Play a real change
  // of state, and shows the buttons swapping both ways.
  GameStateManager::SetCurrentState(GameState::Pause);
  EXPECT_FALSE(g.shown(hud.pauseButton));
  EXPECT_TRUE(g.shown(hud.resumeButton));
  EXPECT_TRUE(g.shown(hud.backButton));
  GameStateManager::SetCurrentState(GameState::Play);
  // In Play the current level carries its word and the next one is level + 1: level 3 gives "LEVEL
  // 3" and "4".
  EXPECT_EQ(hud.currentLevel->text, "LEVEL 3");
  EXPECT_EQ(hud.nextLevel->text, "4");
  EXPECT_TRUE(g.shown(hud.pauseButton));
  EXPECT_FALSE(g.shown(hud.resumeButton));
  EXPECT_FALSE(g.shown(hud.backButton));
  DataManager::UserData()->level = 4;  // a completed level has gone up already
  GameStateManager::SetCurrentState(GameState::Complete);
  // On Complete the current label drops its word and shows the bare number, so the raised level 4
  // reads "4" and "5".
  EXPECT_EQ(hud.currentLevel->text, "4");
  EXPECT_EQ(hud.nextLevel->text, "5");
  EXPECT_TRUE(g.shown(hud.pauseButton)) << "unchanged on Complete";
  GameStateManager::SetCurrentState(GameState::GameOver);
  EXPECT_FALSE(g.shown(hud.pauseButton));
  EXPECT_FALSE(g.shown(hud.resumeButton));
  EXPECT_FALSE(g.shown(hud.backButton));
}

TEST(Hud, PauseResumeAndBackButtonsCallTheStateVerbs) {
  InPlay g;
  ASSERT_TRUE(app::SelfPlay::tapButton(g.hud().pauseButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Pause; }, 2));
  // The time scale is read a little after the state has changed, since it need not reach 0 in the
  // same frame.
  g.h.runFor(0.3f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0) << "the game stands still";
  ASSERT_TRUE(app::SelfPlay::tapButton(g.hud().resumeButton.get()));
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Play; }, 2));
  // Paused again while the resume still eases in: the pause holds, and the game stands still.
  g.h.frames(3);
  app::SelfPlay::tapButton(g.hud().pauseButton.get());
  ASSERT_TRUE(g.runUntil([&] { return g.state() == GameState::Pause; }, 2));
  // Half a second gives a leftover resume motion time to raise the time scale again, which the
  // next two checks would catch.
  g.h.runFor(0.5f);
  EXPECT_EQ(g.state(), GameState::Pause);
  EXPECT_FLOAT_EQ(Time::timeScale, 0);
  ASSERT_TRUE(app::SelfPlay::tapButton(g.hud().backButton.get()));
  ASSERT_TRUE(g.atMainScreen());
}

TEST(HudProgress, TheBarFollowsTheFruitsAndANewValueFinishesTheLastMotion) {
  InPlay g;
  QualityManager::SetQuality(Quality::Ultra);  // 0.15 s per step
  // A total of 0 is the empty range: both the maximum and the value must be 0.
  GameStatistics::SetTotalProcess(0);
  EXPECT_FLOAT_EQ(g.bar().maxValue, 0);
  EXPECT_FLOAT_EQ(g.bar().value(), 0);
  GameStatistics::SetTotalProcess(10);
  EXPECT_FLOAT_EQ(g.bar().maxValue, 10);
  GameStatistics::SetProcess(4);
  // Two frames into a 0.15 s motion the value has to lie strictly between its ends 0 and 4. A bar
  // that jumped or never started would fail one of the two bounds.
  g.h.frames(2);
  float mid = g.bar().value();
  EXPECT_GT(mid, 0);
  EXPECT_LT(mid, 4);
  GameStatistics::SetProcess(6);  // the running motion lands on 4 first
  EXPECT_FLOAT_EQ(g.bar().value(), 4);
  // 0.3 s is twice the length of a step, so the motion from 4 to 6 has ended.
  g.h.runFor(0.3f);
  EXPECT_FLOAT_EQ(g.bar().value(), 6);
  QualityManager::SetQuality(Quality::Low);
  GameStatistics::SetProcess(8);
  EXPECT_FLOAT_EQ(g.bar().value(), 8) << "at Low the bar jumps";
}

TEST(HudScore, HighScoreToastOncePerRun) {
  InPlay g;
  UIScore* score = UIScore::instance();
  ASSERT_TRUE(score);
  DataManager::CurrentStage()->score = 50;
  // The comparison with the stage's best is strict: 50 against 50 stays silent, and 51 is the
  // first score that counts.
  GameStatistics::SetScore(50);
  EXPECT_FALSE(score->isShowHighScore) << "not above 50";
  GameStatistics::SetScore(51);
  EXPECT_TRUE(score->isShowHighScore);
  EXPECT_EQ(score->perfectToast->textMes->text, "HIGH SCORE");
  // The text is emptied because a silent second score would otherwise leave "HIGH SCORE" standing,
  // and nobody could tell it from a new toast.
  score->perfectToast->textMes->text.clear();
  g.h.runFor(2.5f);
  // 500 beats the old best of 50 and the 51 just reached, so only the once-a-run flag can hold the
  // toast back.
  GameStatistics::SetScore(500);
  EXPECT_EQ(score->perfectToast->textMes->text, "") << "once per app run";
}

TEST(HudScore, SecondScoreLabelAndRanks) {
  test::Harness h;
  // Ranks and scores live in statics that outlast a scene, so they are reset before this
  // hand-built one is used.
  app::resetStatics();
  auto& go = createUI(h.scene(), "Score", nullptr);
  auto& label = go.addComponent<eng::Text>();
  auto& combo = createUI(h.scene(), "Combo", &go.transform()).addComponent<eng::Text>();
  UIScore& s = go.addComponentWith<UIScore>([&](UIScore& u) {
    u.scoreTxt = &label;
    u.scoreTxtTransform = &go.transform();
    u.comboTxt = &combo;
    u.comboTxtTransform = &combo.transform();
  });
  for (auto [v, text] : {std::pair{0, "0"}, {7, "7"}, {1234, "1234"}}) {
    // The handler is called directly. This label is not padded, unlike the HUD's: 7 stays "7" here
    // and is "007" there.
    s.GameStatistics_OnScoreChanged(v);
    EXPECT_EQ(label.text, text);
  }
  GameStatistics::CurrentPerfectRank = 9;
  // The multiplier is two to the power of the rank, and ranks stop at 5: 9 becomes 5, and 2^5 =
  // 32.
  EXPECT_EQ(UIScore::CurrentScoreMulti(), 32) << "rank clamped to 5";
  s.SetComboScaleAnimation(3, 0);
  s.SetComboScaleAnimation(4, 0);
  // The combo counts the calls, while its label shows the scale passed last: two calls with 3 and
  // 4 give a count of 2 and the text "4".
  EXPECT_EQ(s.combo, 2);
  EXPECT_EQ(combo.text, "4");
  // A scale of 0 ends the combo: the count returns to 0, the label to "1", and its object is
  // switched off.
  s.SetComboScaleAnimation(0, 0);
  EXPECT_EQ(s.combo, 0);
  EXPECT_EQ(combo.text, "1");
  EXPECT_FALSE(combo.gameObject().activeSelf());
  GameStatistics::CurrentPerfectRank = 0;
  // A perfect adds its rank's multiplier; one perfect from the next rank is announced.
  std::vector<FeedbackState> heard;
  FeedbackManager::onFeedbackListener.add([&](FeedbackState f) { heard.push_back(f); });
  GameStatistics::SetScore(10);
  // The second argument is the rank that is paid: 2 gives 2^2 = 4, so the score goes from 10 to
  // 14.
  s.GameStatistics_OnPerfectScaleChanged(3, 2, 1, 0.5f);
  EXPECT_EQ(GameStatistics::Score(), 14);
  EXPECT_EQ(heard, std::vector<FeedbackState>{FeedbackState::BuffCrazyPrepare});
  s.GameStatistics_OnPerfectScaleChanged(4, 7, 3, 0.5f);
  // Rank 7 is held at 5, so 32 is added to the 14 from before, which makes 46.
  EXPECT_EQ(GameStatistics::Score(), 46) << "rank clamped to 5: 32";
  // The listener holds a reference to the local list, and the static event outlives this test, so
  // it has to be removed before the list is gone.
  FeedbackManager::onFeedbackListener.clear();
}

TEST(HudHeart, LivesRowAndItsGuards) {
  test::Harness h;
  app::resetStatics();
  h.scene().create("GameStateManager").addComponent<GameStateManager>();
  DataManager::gameData = std::make_shared<GameData>();
  std::vector<Ref<GameObject>> icons;
  // Six icons for five lives leave one spare, which shows that the row switches off what lies
  // beyond the count.
  for (int i = 0; i < 6; ++i) icons.emplace_back(&h.scene().create("Heart"));
  h.scene().create("Hearts").addComponentWith<UIHeart>([&](UIHeart& u) { u.heartImgs = icons; });
  GameStateManager::Play();
  UIHeart::DoInit();
  EXPECT_EQ(UIHeart::Heart(), 5) << "liveAtStart 0 becomes 5";
  EXPECT_TRUE(icons[4]->activeSelf());
  EXPECT_FALSE(icons[5]->activeSelf());
  // Taking all five lives leaves 0 and moves the state to WaitGameOver by itself.
  UIHeart::instance()->Add(-5);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
  UIHeart::SetHeart(3);
  EXPECT_EQ(UIHeart::Heart(), 0) << "ignored once the run is ending";
  // Back to Play first, because heart changes are refused while the run is ending.
  GameStateManager::Play();
  UIHeart::DoReborn();
  EXPECT_EQ(UIHeart::Heart(), 1);
}

TEST(HudProgress, CheckpointMarkersSitAtTheirFractionsAndLightUpInOrder) {
  test::Harness h;
  app::resetStatics();
  auto& go = createUI(h.scene(), "UIProcess", nullptr);
  auto& slider = createUI(h.scene(), "Bar", &go.transform()).addComponent<Slider>();
  std::vector<Ref<GameObject>> plain, reached;
  for (int i = 0; i < 3; ++i) {
    plain.emplace_back(&createUI(h.scene(), "Mark", &slider.transform()));
    reached.emplace_back(&createUI(h.scene(), "Reached", &slider.transform()));
  }
  UIProcess& bar = go.addComponentWith<UIProcess>([&](UIProcess& p) {
    p.processSlider = &slider;
    p.checkPointDefault = plain;
    p.checkPointComplete = reached;
  });
  std::vector<float> steps{0.25f, 0.5f};
  bar.Init(20, &steps);
  EXPECT_FLOAT_EQ(slider.maxValue, 20);
  // Fractions become values of the bar: 0.25 x 20 = 5 and 0.5 x 20 = 10. Two steps are given for
  // three markers, so the third has no value.
  EXPECT_EQ(UIProcess::checkPointValueList, (std::vector<float>{5, 10}));
  // The marker is placed by its anchor, a share of the bar's width, so it stays right at any
  // width.
  EXPECT_FLOAT_EQ(rectOf(*plain[1]).anchorMin.x, 0.5f);
  EXPECT_FALSE(reached[0]->activeSelf());
  // Reaching index 1 lights every marker up to and including it, so 0 and 1 are on and 2 stays
  // off.
  bar.SetCheckPoint(1, 0.2f);
  EXPECT_TRUE(reached[0]->activeSelf());
  EXPECT_TRUE(reached[1]->activeSelf());
  EXPECT_FALSE(reached[2]->activeSelf());
  EXPECT_EQ(UIProcess::currentCheckPoint, 1);
  // The checkpoint list and the current index are static and would otherwise be carried into the
  // next test.
  UIProcess::ResetStatics();
}
