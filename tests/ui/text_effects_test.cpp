// Count-ups and their sounds, string tweens, pooled floating texts and graphic tweens; and the
// transform shortcuts with their kill rules.
#include "data/util/transform_extend.hpp"
#include "tests/ui/ui_scene.hpp"
#include "ui/text_effects.hpp"

using namespace eng;
using uitest::framesFor;

namespace {

using eng::Text;

// Runs text and transform animations on a simulated clock and checks them just before, at and
// after their expected end. The fixture offers one label, and each effect is started by a single
// call and followed by stepping frames. Two things recur: a new animation on the same target kills
// the old one without its completion, and pooled texts return to their pool when their effect is
// over. The transform shortcuts further down need no label and use the plain scene.
struct Effects : uitest::UiScene {
  Text* label = nullptr;
  void SetUp() override {
    UiScene::SetUp();
    label = &createUI(scene(), "Label", &ui()).addComponent<Text>();
    frames(1);
  }
};

TEST_F(Effects, CountUpsTakeTheirDurationAndPopAtTheEnd) {
  // A time of -1 lets the count choose its own duration. The expected values fit a hundredth of a
  // second per step, held between 0.25 and 1.5: 40 steps take 0.4, 250 would take 2.5 and get 1.5,
  // 10 would take 0.1 and get 0.25.
  struct Case {
    int from, to;
    float time;
    float expectSeconds;
  } cases[] = {{0, 250, -1, 1.5f}, {0, 40, -1, 0.4f}, {0, 10, -1, 0.25f}, {3, 9, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    std::vector<int> changes;
    int done = 0;
    TextExtend::DOText(label, c.from, c.to, c.time, 0, "x{0}", [&](int v) { changes.push_back(v); }, [&] { ++done; });
    // Not done two frames early and done one frame late: the completion must fall within these
    // three frames.
    frames(framesFor(c.expectSeconds) - 2);
    EXPECT_EQ(done, 0) << c.to;
    frames(3);
    EXPECT_EQ(done, 1) << c.to;
    EXPECT_EQ(label->text, "x" + std::to_string(c.to));
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end()));
    frames(2);
    EXPECT_GT(label->transform().localScale.x, 1.f) << "the pop is under way";
    // Lets the pop run out, so the next case starts from a scale of one.
    seconds(0.3f);
    EXPECT_FLOAT_EQ(label->transform().localScale.x, 1.f);
  }
}

TEST_F(Effects, ACountToItsOwnStartNeverChangesUntilTheEnd) {
  label->text = "before";
  int changes = 0;
  // Start and end are equal, so no step ever changes the value. The label keeps its old text until
  // the end writes the final one, and the change callback stays silent.
  TextExtend::DOText(label, 5, 5, 1, 0, "{0}", [&](int) { ++changes; });
  seconds(0.9f);
  EXPECT_EQ(label->text, "before");
  seconds(0.2f);
  EXPECT_EQ(label->text, "5");
  EXPECT_EQ(changes, 0);
}

TEST_F(Effects, ASecondCountOnTheSameTextStopsTheFirstWithoutItsCompletion) {
  int first = 0, second = 0;
  TextExtend::DOText(label, 0, 100, 1, 0, "{0}", {}, [&] { ++first; });
  seconds(0.5f);
  TextExtend::DOText(label, 0, 7, 0.2f, 0, "{0}", {}, [&] { ++second; });
  // Waits well past the moment when the first count would have ended. Had it survived, it would
  // have completed or written over the 7.
  seconds(1.5f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(label->text, "7");
}

TEST_F(Effects, TheCounterTicksOncePerValueAndCompletes) {
  auto& counter = label->gameObject().addComponent<UITextNumber>();
  EXPECT_EQ(counter.uiText.get(), label);
  int done = 0;
  // The duration and the delay add up to 0.6 seconds, so 0.7 is just past the end.
  counter.DOAnimation(0, 20, 0.5f, 0.1f, "{0:N0}", [&] { ++done; });
  seconds(0.7f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(label->text, "20");
  EXPECT_EQ(count("sfx_score_loop"), 20) << "one tick for every value from 1 to 20";
  EXPECT_EQ(sounds.back(), "sfx_score_stop");
  // With no time and no delay the count ends within two frames. The format groups thousands, hence
  // "1,200".
  counter.DOAnimation(990, 1200, 0, 0, "{0:N0} coins");
  frames(2);
  EXPECT_EQ(label->text, "1,200 coins");
}

TEST_F(Effects, StringsTurnIntoTheirEndLetterByLetter) {
  bool done = false;
  TextExtend::DOText(label, std::string("aaaa"), std::string("bbbb"), 1, 0, "", [&] { done = true; });
  EXPECT_EQ(label->text, "aaaa");
  EXPECT_FALSE(label->richText);
  seconds(0.5f);
  EXPECT_NE(label->text, "aaaa");
  // Halfway through, the front has turned and the back has not, while the length stays that of the
  // two equally long strings.
  EXPECT_EQ(label->text.size(), 4u);
  EXPECT_EQ(label->text.front(), 'b');
  EXPECT_EQ(label->text.back(), 'a');
  seconds(0.6f);
  EXPECT_TRUE(done);
  EXPECT_EQ(label->text, "bbbb");

  // The end string holds only digits, so an uppercase letter at the back must come from the
  // scramble filling places not yet reached. All eight places are filled from early on.
  TextExtend::DOText(label, std::string(""), std::string("12345678"), 1, 0, "", {}, ScrambleMode::Uppercase);
  seconds(0.1f);
  ASSERT_EQ(label->text.size(), 8u);
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(label->text.back())));
}

TEST_F(Effects, FloatingTextsComeFromThePoolRiseFadeAndGoBack) {
  auto& tmplGo = createUI(scene(), "Template", &ui());
  auto& tmpl = tmplGo.addComponent<Text>();
  // An alignment set on the template alone shows later that the pooled copies take over its
  // settings.
  tmpl.alignment = TextAnchor::UpperLeft;
  auto& managerGo = createUI(scene(), "Floating", &ui());
  auto& manager = managerGo.addComponentWith<UITextEffectManager>([&](UITextEffectManager& m) { m.text = &tmpl; });
  frames(1);
  EXPECT_FALSE(tmplGo.activeSelf());
  ASSERT_TRUE(manager.pool());
  EXPECT_EQ(manager.pool()->totalCount(), 10);

  Text* t = manager.DoAnimation("+5", Color::rgba8(255, 255, 0), {300, 500, 0}, 0);
  EXPECT_EQ(t->fontSize, 28) << "0 takes the manager's size";
  EXPECT_EQ(t->text, "+5");
  EXPECT_EQ(t->alignment, TextAnchor::UpperLeft);
  EXPECT_NEAR(t->transform().position().x, 300, 1e-3);
  EXPECT_NEAR(t->transform().position().y, 500, 1e-3);
  EXPECT_FLOAT_EQ(t->color.a, 0);
  // The text starts invisible and at zero size; the effect brings both up, so a text that was
  // never animated would not be seen.
  EXPECT_EQ(t->transform().localScale, (Vec3{0, 0, 0}));
  EXPECT_EQ(manager.pool()->idleCount(), 9);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(t->color.a, 1);
  // The height is read 0.1 seconds into the first use and 0.15 into the second. Both agree only if
  // the second use starts from a fresh position, without the first one's rise added.
  float y0 = rectOf(*t)->anchoredPosition.y;
  seconds(0.2f);
  EXPECT_FALSE(t->gameObject().activeSelf()) << "recycled once its fade is over";
  EXPECT_EQ(manager.pool()->idleCount(), 10);

  Text* again = manager.DoAnimation("+7", Color::white(), {300, 500, 0}, 40);
  EXPECT_EQ(again, t) << "the same text comes back";
  EXPECT_EQ(again->fontSize, 40);
  seconds(0.15f);
  EXPECT_NEAR(rectOf(*again)->anchoredPosition.y, y0, 1e-3) << "the last use's rise does not carry over";
  // The text from the second use is still out. Twelve more make 13 in use at once, so the pool has
  // to grow beyond its 10.
  for (int i = 0; i < 12; ++i) manager.DoAnimation("x", Color::white(), {}, 0);
  EXPECT_EQ(manager.pool()->totalCount(), 13);
}

TEST_F(Effects, WorldTextsRiseAndGoBack) {
  auto& tmpl = scene().create("MeshTemplate").addComponent<TextMesh>();
  tmpl.characterSize = 0.3f;
  auto& manager = scene().create("WorldFloating").addComponentWith<TextMeshEffectManager>(
      [&](TextMeshEffectManager& m) { m.textMesh = &tmpl; });
  frames(1);
  TextMesh* t = manager.DoAnimation("Combo", Color::white(), {1, 2, 0});
  EXPECT_EQ(t->text, "Combo");
  EXPECT_FLOAT_EQ(t->characterSize, 0.3f);
  seconds(0.1f);
  float mid = t->transform().position().y;
  // The text started at a height of 2 and, partway through, has risen by less than one unit.
  EXPECT_GT(mid, 2);
  EXPECT_LT(mid, 3);
  seconds(0.2f);
  EXPECT_FALSE(t->gameObject().activeSelf());
  EXPECT_EQ(manager.pool()->idleCount(), 10);
}

TEST_F(Effects, GraphicTweensRunTheirCompletions) {
  // Each case names the expected total time and end state. The total is the sum of its parts: the
  // fade in takes 0.2 plus a delay of 0.1, and the fade in and out 0.1 + 0.2 + 0.1 = 0.4.
  struct Case {
    const char* name;
    std::function<void(Graphic*, std::function<void()>)> run;
    float seconds;
    float alpha, scale;
  } cases[] = {
      {"fade in", [](Graphic* g, auto done) { GraphicExtend::DOFadeIn(g, 0.2f, 0.1f, 0, 0.8f, done); }, 0.3f, 0.8f, 1},
      {"fade in and out",
       [](Graphic* g, auto done) { GraphicExtend::DOFadeInOut(g, 0.1f, 0.2f, 0.1f, 0.2f, 1, 0, true, done); }, 0.4f,
       0.2f, 1},
      {"scale in and out", [](Graphic* g, auto done) { GraphicExtend::DOScaleInOut(g, 0.4f, done); }, 0.4f, 1, 0},
      {"scale", [](Graphic* g, auto done) { GraphicExtend::DOScale(g, 0.2f, 2, 3, 0.1f, done); }, 0.3f, 1, 3},
  };
  for (const Case& c : cases) {
    // The cases share one label and leave it changed, for example at alpha 0.8 or scale 3, so each
    // starts from a known state.
    label->color.a = 1;
    label->transform().localScale = Vec3::one();
    int done = 0;
    c.run(label, [&] { ++done; });
    frames(framesFor(c.seconds) - 2);
    EXPECT_EQ(done, 0) << c.name;
    frames(3);
    EXPECT_EQ(done, 1) << c.name;
    EXPECT_NEAR(label->color.a, c.alpha, 1e-4) << c.name;
    EXPECT_NEAR(label->transform().localScale.x, c.scale, 1e-4) << c.name;
  }
  auto* rt = rectOf(*label);
  GraphicExtend::SetAnchorPos(label, {10, 20});
  // The target is fixed at the call: 20 + 30 = 50. Were it taken when the delay ends, after the
  // other tween has reached 0, the result would be 30.
  GraphicExtend::DOOffsetY(label, 30, 0.1f, 0.1f);
  GraphicExtend::DoMoveY(label, 0, 0.1f);  // both run; the offset one wins after its delay
  seconds(0.3f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 50);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 10);
  LogCapture logs;
  GraphicExtend::DOFadeIn(nullptr, 1, 0, 0, 1);
  // The message names `DOFadeInOut` even though `DOFadeIn` was called, so whoever searches the log
  // should look for that name.
  EXPECT_TRUE(logs.contains("[GraphicExtend] DOFadeInOut"));
}

// ---- transform shortcuts ----

using Shortcuts = uitest::UiScene;

TEST_F(Shortcuts, ScalePopsAndReturnsOnlyWhenReversing) {
  auto& t = scene().create("Pop").transform();
  frames(1);
  // Without reversing, the 0.5 delay is ignored and the scale stays at its peak: it is already 2
  // after 0.4 seconds.
  TransformExtend::DoScale(&t, 2, 1, 0.5f, false);
  seconds(0.4f);
  EXPECT_EQ(t.localScale, (Vec3{2, 2, 2})) << "no delay and no return";
  // The same call with reversing does wait. At 0.45 seconds the scale is still 2; then it goes
  // towards 3 and finally comes back to 1.
  TransformExtend::DoScale(&t, 3, 1, 0.5f, true);
  seconds(0.45f);
  EXPECT_EQ(t.localScale, (Vec3{2, 2, 2})) << "waits its delay";
  seconds(0.4f);
  EXPECT_GT(t.localScale.x, 1);
  seconds(0.7f);
  EXPECT_EQ(t.localScale, Vec3::one());
}

TEST_F(Shortcuts, ANewCallStopsTheOldOneWhereItStandsWithoutItsCompletion) {
  auto& t = scene().create("Mover").transform();
  frames(1);
  int doneOld = 0, doneNew = 0;
  TransformExtend::DoMoveZ(&t, 0, 10, 1, 0, false, [&] { ++doneOld; });
  seconds(0.5f);
  float mid = t.localPosition.z;
  ASSERT_GT(mid, 0);
  // The rotation touches another property than the move, yet it still stops it, because the
  // shortcuts kill by target and not by property.
  TransformExtend::DoRotateZ(&t, 90, 0.2f, 0, [&] { ++doneNew; });
  seconds(1);
  EXPECT_EQ(doneOld, 0);
  EXPECT_EQ(doneNew, 1);
  EXPECT_FLOAT_EQ(t.localPosition.z, mid) << "killed, not completed";
  EXPECT_NEAR(t.eulerAngles().z, 90, 1e-3);

  int back = 0;
  TransformExtend::DoMoveZ(&t, -1, 4, 1, 0.2f, true, [&] { ++back; });
  EXPECT_FLOAT_EQ(t.localPosition.z, -1) << "starts from `from` at once";
  float highest = -1;
  // The peak lies in the middle of the run, so it has to be looked for frame by frame. A frame may
  // miss the exact turning point, hence the wider tolerance below.
  for (int i = 0; i < framesFor(1.3f); ++i) {
    frames(1);
    highest = std::max(highest, t.localPosition.z);
  }
  EXPECT_NEAR(highest, 4, 0.05f);
  EXPECT_FLOAT_EQ(t.localPosition.z, -1);
  EXPECT_EQ(back, 1);

  // From 170 to -170 is 20 degrees across 180 but 340 the other way. A value above 170 halfway
  // shows that the short way was taken.
  t.localEulerAngles = {0, 0, 170};
  TransformExtend::DoRotateZ(&t, -170, 0.1f, 0);
  seconds(0.05f);
  EXPECT_GT(t.localEulerAngles.z, 170) << "the short way, across 180";
}

TEST_F(Shortcuts, SpinsAndBobsRepeatAsAsked) {
  auto& spin = scene().create("Spin").transform();
  auto& endless = scene().create("Endless").transform();
  auto& bob = scene().create("Bob").transform();
  frames(1);
  int spun = 0, endlessDone = 0, bobbed = 0;
  spin.localPosition = {1, 5, 0};
  // Two turns of 0.5 seconds end after 1 second, inside the 1.05 seconds run before the check. The
  // last argument puts the local position back to zero, so the 5 in y disappears.
  TransformExtend::DoRotate(&spin, 0.5f, 360, 2, [&] { ++spun; }, true);
  EXPECT_FLOAT_EQ(spin.localPosition.y, 0) << "resetLocal";
  // A loop count of -1 never ends, so the completion must not come and the tween must still be
  // alive at the end of the test.
  TransformExtend::DoRotate(&endless, 0.2f, 360, -1, [&] { ++endlessDone; });
  // Each leg takes 0.25 seconds. The first ends at the top, 3 units up, and the second brings the
  // object back to 0.
  TransformExtend::DoJump(&bob, 0.25f, 2, 3, [&] { ++bobbed; });
  seconds(0.25f);
  EXPECT_NEAR(bob.localPosition.y, 3, 1e-3);
  seconds(0.8f);
  EXPECT_EQ(spun, 1);
  EXPECT_NEAR(spin.localEulerAngles.z, -720, 1e-2) << "two whole turns";
  EXPECT_EQ(bobbed, 1);
  EXPECT_NEAR(bob.localPosition.y, 0, 1e-4) << "two legs end at the start";
  seconds(2);
  EXPECT_EQ(endlessDone, 0);
  EXPECT_TRUE(tween::isTweeningTarget(&endless));
}

TEST_F(Shortcuts, MissingTransformsAreReportedAndChildrenGoBackToThePool) {
  LogCapture logs;
  // A null transform is only logged. This shortcut reports under the "[UIAnimation]" tag, so the
  // tag alone does not tell which class was called.
  TransformExtend::DoScale(nullptr, 1, 1, 0, false);
  TransformExtend::DoMoveZ(nullptr, 0, 1, 1, 0, false);
  TransformExtend::DoRotateZ(nullptr, 0, 1, 0);
  UIAnimation::DoRotateZ(nullptr, 0, 1, 0);
  TransformExtend::DoRotate(nullptr, 1, 1, 1);
  EXPECT_TRUE(logs.contains("[UIAnimation] DoScale:  NULL"));
  EXPECT_TRUE(logs.contains("[DoMoveZ]:  NULL"));
  EXPECT_TRUE(logs.contains("[DoRotateZ]:  NULL"));
  EXPECT_TRUE(logs.contains("[UIAnimation] DoRotateZ:  NULL"));

  ObjectPool pool(scene(), [](Scene& s, Transform* p) -> GameObject& { return s.create("item", p); }, 3);
  auto& holder = scene().create("Holder").transform();
  // With no children there is nothing to clear. The holder itself comes back, so calls can be
  // chained.
  EXPECT_EQ(&TransformExtend::ClearChild(holder, pool), &holder);
  for (int i = 0; i < 3; ++i) pool.spawn(&holder);
  EXPECT_EQ(TransformExtend::GetChilds(holder).size(), 3u);
  // Recycling also takes the objects out from under the holder: no children remain, and all three
  // are idle again.
  TransformExtend::RecycleChild(holder, pool);
  EXPECT_EQ(holder.childCount(), 0);
  EXPECT_EQ(pool.idleCount(), 3);
}

TEST_F(Shortcuts, OneCoordinateSettersKeepTheOthers) {
  auto& parent = scene().create("Parent").transform();
  parent.localPosition = {10, 0, 0};
  auto& t = scene().create("Child", &parent).transform();
  TransformExtend::SetLocalPosition(t, 1, 2, 3);
  // `SetX` works in world space. Under a parent at x 10, a world x of 20 becomes a local x of 10,
  // while y and z stay as they were.
  TransformExtend::SetX(t, 20);
  EXPECT_EQ(t.localPosition, (Vec3{10, 2, 3}));
  TransformExtend::SetLocalY(t, -4);
  // The parent stands at y 0, so world and local height are the same here.
  EXPECT_FLOAT_EQ(TransformExtend::GetPosY(t), -4);
  TransformExtend::SetScaleY(t, 2);
  EXPECT_EQ(t.localScale, (Vec3{1, 2, 1}));
  TransformExtend::SetRotation2D(t, 45);
  EXPECT_NEAR(TransformExtend::GetLocalRotation2D(t), 45, 1e-3);
}

}  // namespace
