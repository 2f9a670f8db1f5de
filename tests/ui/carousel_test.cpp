// The snapping carousels, the grid carousel and the tab pager, built as the galleries build them
// and driven by real pointer drags through the scroll view: scroll targets and durations, the
// distance visuals, the release rules, dots, the grid's snapping and the pager's timings, each
// widget drawn on a captured frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/scene/carousel_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "data/catalog_assets.hpp"
#include "engine/render/image.hpp"
#include "tests/ui/ui_scene.hpp"
#include "ui/skin_ui.hpp"

using namespace eng;
using uitest::framesFor;

namespace {

// The canvas is 1080 × 1920 on a 540 × 960 screen: half a pixel per unit. Window pixels are
// counted from the top left.
Vec2 window(Vec2 canvasFromCentre) { return {270 + canvasFromCentre.x / 2, 480 - canvasFromCentre.y / 2}; }

struct Carousels : uitest::UiScene {
  std::vector<std::shared_ptr<SkinData>> fruits;
  const art::GameArt* art = nullptr;
  std::vector<int> changed;
  std::vector<double> changedAt;

  void SetUp() override {
    UiScene::SetUp();
    art = &app::sharedArt();
    // The panel the galleries stand on, behind everything and taking no taps.
    auto& back = createUI(scene(), "Back", &ui());
    rectOf(back).stretch();
    app::slicedImage(back, *art, "ui/panel").raycastTarget = false;
    auto skins = catalog_assets::LoadSkins(catalog_assets::DataFile("skins"));
    ASSERT_TRUE(skins && skins->list->size() >= 6);
    int i = 0;
    for (auto& f : *skins->list) {
      f->isUnlocked = i++ % 3 != 2;
      fruits.push_back(f);
    }
    fruits.resize(6);
  }
  app::HorizontalCarousel horizontal(Vec2 pos = {0, 200}, bool fastSwipe = true, size_t count = 6) {
    auto c = app::buildHorizontalCarousel(scene(), ui(), *art, pos, fastSwipe);
    app::fillCarousel(*c.snap, *art, {fruits.begin(), fruits.begin() + static_cast<long>(count)});
    c.snap->onChangedEvent.addListener([this](int i) {
      changed.push_back(i);
      changedAt.push_back(Time::time);
    });
    frames(40);  // the first layout, the first snap and its completion
    changed.clear();
    changedAt.clear();
    return c;
  }
  void dragWindow(Vec2 from, Vec2 to, int steps) { h->dragWindow(from, to, steps); }
  void capture(const std::string& name) {
    frames(1);
    auto png = std::filesystem::path(::testing::TempDir()) / name;
    ASSERT_TRUE(h->engine().capture(png));
    ASSERT_TRUE(readPng(png));
    if (const char* keep = std::getenv("SB_KEEP_SHOTS"))
      std::filesystem::copy_file(png, std::filesystem::path(keep) / name, std::filesystem::copy_options::overwrite_existing);
  }
  static float x(const UIScrollSnap& c) { return c.contentRect->anchoredPosition.x; }
};

}  // namespace

TEST_F(Carousels, ScrollToTargetsItsSlotInTheDurationOfItsDistance) {
  auto c = horizontal();
  ASSERT_EQ(c.snap->itemsLength(), 6);
  EXPECT_FLOAT_EQ(c.snap->itemWidth, 260);  // a 240 slot and 20 between
  EXPECT_FLOAT_EQ(c.snap->layoutGroupSpacing, 20);
  EXPECT_EQ(c.snap->currentIndex, 0);
  EXPECT_NEAR(x(*c.snap), 0, 1e-3);
  // The view is one slot wide, so slot i sits at anchored x = -(260 i - (240 - 260) / 2 - 10) = -260 i.
  struct Case {
    int index;
    float extraTime;
    int target;  // also where it lands
    double seconds;
  } cases[] = {
      {1, 0, 1, 0.65},          // 260 units × 0.0025
      {3, 0.25f, 3, 1.25 + 0.25 + 0.25},  // 520 units: the longest tween, lengthened and delayed by extraTime
      {3, 0, 3, 0.15},          // already there: the shortest
      {99, 0, 5, 1.25},         // past the end: the last, 520 units away
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.index);
    changed.clear();
    changedAt.clear();
    double start = Time::time;
    c.snap->ScrollTo(k.index, true, k.extraTime);
    EXPECT_TRUE(c.snap->isChanging);
    EXPECT_FALSE(c.scroll->horizontal) << "no dragging while it scrolls";
    seconds(2.5f);
    // A completion switches the item's dot on, whose handler scrolls once more to the same item.
    ASSERT_FALSE(changed.empty());
    for (int i : changed) EXPECT_EQ(i, k.target);
    EXPECT_NEAR(changedAt[0] - start, k.seconds, 2.5 / 60);  // the completion runs a frame after the tween
    EXPECT_NEAR(x(*c.snap), -260.f * static_cast<float>(k.target), 1e-2);
    EXPECT_FALSE(c.snap->isChanging);
    EXPECT_TRUE(c.scroll->horizontal);
    EXPECT_EQ(c.snap->indexToSnap, k.target);
  }
  // The steps: towards the lower index with "next", the higher with "prev"; neither past an end.
  c.snap->ScrollPrev();
  seconds(1.5f);
  EXPECT_EQ(c.snap->currentIndex, 5);
  c.next->press();
  seconds(1.5f);
  EXPECT_EQ(c.snap->currentIndex, 4);
  c.snap->ScrollTo(0);
  seconds(2);
  changed.clear();
  c.snap->ScrollNext();
  seconds(1);
  EXPECT_TRUE(changed.empty());

  // A scroll under way drops another unless forced.
  c.snap->ScrollTo(2);
  frames(5);
  c.snap->ScrollTo(4);
  seconds(2);
  EXPECT_EQ(c.snap->currentIndex, 2);
  c.snap->ScrollTo(4);
  frames(5);
  c.snap->ScrollTo(1, true, 0, true);
  seconds(2);
  EXPECT_EQ(c.snap->currentIndex, 1);
  EXPECT_NEAR(x(*c.snap), -260, 1e-2);
}

TEST_F(Carousels, ItemsFadeShrinkTurnAndRecedeWithTheirDistance) {
  auto c = horizontal();
  c.snap->currentIndex = -1;  // hold still: follow nothing, snap nothing
  // Slot 3 at the centre: slot 2 lies 260 units left of it, slot 0 780 units, half way to the
  // edge at three slots. The visuals follow the nearest distance, so move off and back.
  c.snap->contentRect->anchoredPosition.x = -700;
  frames(1);
  c.snap->contentRect->anchoredPosition.x = -780;
  frames(2);
  struct Case {
    int item;
    float d, alpha, scale;
  } cases[] = {
      {3, 0, 1, 1},
      {2, 260, 1, 0.85f},   // b = 2/3: scale clamp(0.67) = 0.85
      {0, 780, 0, 0.85f},   // b = 0: at the edge, transparent
      {1, 520, 0.8333f, 0.85f},  // b = 1/3: alpha 2.5/3
      {4, -260, 1, 0.85f},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.item);
    const ItemRect& item = c.snap->items[static_cast<size_t>(k.item)];
    float b = 1 - std::abs(k.d / (k.d > 0 ? c.snap->rightX : c.snap->leftX));
    EXPECT_NEAR(c.snap->distReposition[static_cast<size_t>(k.item)], k.d, 0.01);
    EXPECT_NEAR(item.canvasGroup->alpha, k.alpha, 1e-4);
    EXPECT_NEAR(item.transform->localScale.x, k.scale, 1e-4);
    EXPECT_NEAR(item.transform->localEulerAngles.y, k.d / 780, 1e-3);
    EXPECT_NEAR(item.transform->localPosition.z, (1 - b) * 220, 1e-2);
    EXPECT_TRUE(item.child->activeSelf());
  }
  // Half way to the edge: b = 0.5, alpha clamp(1.25) = 1, scale clamp(0.5) = 0.85.
  c.snap->contentRect->anchoredPosition.x = -390 - 780;  // slot 4.5 at the centre
  frames(2);
  EXPECT_NEAR(c.snap->distReposition[0], 1170, 0.01);
  EXPECT_FALSE(c.snap->items[0].child->activeSelf()) << "past the edge";
  EXPECT_NEAR(c.snap->distReposition[3], 390, 0.01);
  EXPECT_NEAR(c.snap->items[3].canvasGroup->alpha, 1, 1e-4);
  EXPECT_NEAR(c.snap->items[3].transform->localScale.x, 0.85f, 1e-4);
  // Beyond the edges the card's content goes.
  c.snap->contentRect->anchoredPosition.x = 2000;
  frames(2);
  for (auto& item : c.snap->items) EXPECT_FALSE(item.child->activeSelf());
  // At rest nothing is written again: a changed alpha stays.
  c.snap->contentRect->anchoredPosition.x = -780;
  frames(2);
  c.snap->items[3].canvasGroup->alpha = 0.5f;
  frames(3);
  EXPECT_EQ(c.snap->items[3].canvasGroup->alpha, 0.5f);
}

TEST_F(Carousels, ASlowDragMovesAtMostOneItemAndAFastSwipeOne) {
  auto c = horizontal();
  c.snap->ScrollTo(2);
  seconds(2);
  ASSERT_EQ(c.snap->currentIndex, 2);
  Vec2 at = window({0, 200});
  // Pixels dragged (half a pixel per unit: half an item is 65 px) over frames; where it ends.
  struct Case {
    float pixels;
    int frames;
    int lands;
  } cases[] = {
      {-60, 60, 2},   // less than half: back to the start
      {60, 60, 2},
      {-80, 80, 3},   // more than half to the left: the next item on the right comes in
      {90, 90, 2},    // and back
      {90, 90, 1},
      {-300, 240, 2},  // three items' worth, slowly: still only one
      {-40, 3, 3},    // a fast swipe: one, and the glide stops
      {50, 3, 2},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.pixels) + " px in " + std::to_string(k.frames));
    dragWindow(at, at + Vec2{k.pixels, 0}, k.frames);
    if (k.frames < 5) {
      EXPECT_EQ(c.scroll->velocity().x, 0) << "a swipe stops the glide";
    }
    seconds(2.5f);
    EXPECT_EQ(c.snap->currentIndex, k.lands);
    EXPECT_FALSE(c.snap->isChanging);
    EXPECT_NEAR(x(*c.snap), -260.f * static_cast<float>(k.lands), 0.5f);
  }
}

TEST_F(Carousels, WithoutTheReleaseRulesTheRowGlidesAndSnapsToTheNearest) {
  auto c = horizontal({0, 200}, false);
  Vec2 at = window({0, 200});
  dragWindow(at, at + Vec2{-150, 0}, 10);  // fast: the glide carries it further
  EXPECT_LT(c.scroll->velocity().x, -500);
  seconds(5);
  EXPECT_FALSE(c.snap->isChanging);
  EXPECT_GE(c.snap->currentIndex, 2);
  EXPECT_NEAR(x(*c.snap), -260.f * static_cast<float>(c.snap->currentIndex), 0.5f);
  // Let go a little off the item it left, it comes back to the centre.
  int was = c.snap->currentIndex;
  dragWindow(at, at + Vec2{-30, 0}, 60);
  seconds(3);
  EXPECT_EQ(c.snap->currentIndex, was);
  EXPECT_NEAR(x(*c.snap), -260.f * static_cast<float>(was), 0.5f);
  // Pulled past the first item, it comes back to it.
  c.snap->ScrollTo(0);
  seconds(2);
  dragWindow(at, at + Vec2{120, 0}, 60);
  seconds(3);
  EXPECT_EQ(c.snap->currentIndex, 0);
  EXPECT_NEAR(x(*c.snap), 0, 0.5f);
}

TEST_F(Carousels, DotsFollowTheItemAndScrollToTheirs) {
  auto c = horizontal();
  ASSERT_EQ(c.dots->itemsLength(), 6);
  auto on = [&] {
    std::vector<int> out;
    for (int i = 0; i < c.dots->itemsLength(); ++i)
      if (c.dots->Get(i)->isOn()) out.push_back(i);
    return out;
  };
  EXPECT_EQ(on(), std::vector<int>{0});
  c.snap->ScrollTo(3);
  seconds(2);
  EXPECT_EQ(on(), std::vector<int>{3});
  // The dot's own handler makes one more short scroll to the same item, which completes too.
  EXPECT_EQ(changed, (std::vector<int>{3, 3}));
  EXPECT_NEAR(changedAt[1] - changedAt[0], 0.15, 1.5 / 60);
  changed.clear();
  // A tap on dot 1 scrolls there.
  Vec3 dot = c.dots->Get(1)->transform().position();
  h->tapWindow({dot.x, 960 - dot.y});
  seconds(2);
  EXPECT_EQ(c.snap->currentIndex, 1);
  EXPECT_EQ(on(), std::vector<int>{1});
  EXPECT_EQ(changed.front(), 1);
  // Removing an item takes its dot with it.
  c.snap->RemoveChild(5);
  frames(1);
  EXPECT_EQ(c.dots->itemsLength(), 5);
  c.snap->RemoveAllChildren(true);
  frames(1);
  EXPECT_EQ(c.dots->itemsLength(), 0);
}

TEST_F(Carousels, OneItemCannotBeDraggedAndEachCarouselKeepsItsOwnCompletion) {
  auto single = horizontal({0, -500}, true, 1);
  EXPECT_FALSE(single.scroll->horizontal) << "one item: nothing to drag after the first scroll";

  auto c = horizontal();
  std::vector<int> otherChanged;
  single.snap->onChangedEvent.addListener([&](int i) { otherChanged.push_back(i); });
  // The single carousel waits 0.5 s for its completion while the other is dragged.
  single.snap->ScrollTo(0, true, 0.5f);
  seconds(0.3f);
  Vec2 at = window({0, 200});
  dragWindow(at, at + Vec2{-80, 0}, 20);
  seconds(2);
  EXPECT_EQ(otherChanged, std::vector<int>{0});
  EXPECT_FALSE(single.snap->isChanging);
  EXPECT_EQ(c.snap->currentIndex, 1);
}

TEST_F(Carousels, ItemsAddedLaterWaitForUpdateLayout) {
  auto c = app::buildHorizontalCarousel(scene(), ui(), *art, {0, 200}, true);
  frames(2);
  c.snap->ScrollTo(0);
  EXPECT_FALSE(c.snap->isChanging) << "an empty carousel ignores ScrollTo";
  app::fillCarousel(*c.snap, *art, fruits);
  frames(5);
  EXPECT_TRUE(c.snap->distance.empty()) << "no layout for items added after the first frame";
  c.snap->UpdateLayout();
  frames(30);
  EXPECT_EQ(c.snap->distance.size(), 6u);
  // One more item than the arrays hold: an error each frame, and nothing else, until a layout.
  eng::LogCapture logs;
  app::fillCarousel(*c.snap, *art, {fruits[0]});
  float before = x(*c.snap);
  c.snap->contentRect->anchoredPosition.x = before - 100;
  frames(4);
  EXPECT_EQ(logs.count("[UIScrollSnapHorizontal] LateUpdate: the layout holds 6 of 7 items"), 4);
  EXPECT_EQ(x(*c.snap), before - 100) << "no snap meanwhile";
  c.snap->UpdateLayout();
  seconds(2);
  EXPECT_EQ(logs.count("LateUpdate"), 4);
  EXPECT_NEAR(x(*c.snap), -260.f * static_cast<float>(c.snap->currentIndex), 0.5f);
}

TEST_F(Carousels, TheHorizontalCarouselOnAFrame) {
  app::label(scene(), "Title", ui(), {0.5f, 1}, {0, -200}, {900, 120}, 72, app::kInk, true).text = "Fruits";
  auto c = horizontal({0, 300});
  c.snap->ScrollTo(2);
  seconds(2);
  capture("carousel_horizontal.png");
  auto img = readPng(std::filesystem::path(::testing::TempDir()) / "carousel_horizontal.png");
  ASSERT_TRUE(img);
  // The centred card is drawn in full; the cards two slots away are fading into the panel.
  Rgba8 centreCard = img->at(270, 283), near = img->at(270 + 2 * 130, 283);
  EXPECT_GT(centreCard.r + centreCard.g + centreCard.b, 600);
  EXPECT_NE(centreCard, near);
}

TEST_F(Carousels, TheVerticalCarouselScrollsByRowsAndPreviewsSamples) {
  auto v = app::buildVerticalCarousel(scene(), ui(), *art, {0, 0});
  EXPECT_FLOAT_EQ(v.snap->itemHeight, 270);
  v.snap->AddSample();
  frames(1);
  ASSERT_EQ(v.snap->itemsLength(), 10);
  auto* cell = v.snap->items[4].transform->gameObject().getComponentInChildren<SkinUI>(true);
  ASSERT_TRUE(cell && cell->data);
  EXPECT_EQ(cell->data->id, "id_4");
  EXPECT_EQ(cell->data->name, "Item 4");
  EXPECT_EQ(cell->data->unlockType, UnlockType::Coin);
  bool done = false;
  v.snap->AddChildSample([&] { done = true; });
  EXPECT_FALSE(done) << "a carousel with items stays as it is";
  EXPECT_EQ(v.snap->itemsLength(), 10);
  seconds(1);
  EXPECT_NEAR(v.snap->contentRect->anchoredPosition.y, 135, 0.01);
  std::vector<int> changed;
  v.snap->onChangedEvent.addListener([&](int i) { changed.push_back(i); });
  v.snap->ScrollTo(3);
  seconds(2);
  EXPECT_NEAR(v.snap->contentRect->anchoredPosition.y, 270 * 3 + 135, 0.01);
  v.snap->ScrollDown();
  seconds(2);
  v.snap->ScrollUp();
  v.snap->ScrollUp();  // dropped: the first is under way
  seconds(2);
  EXPECT_EQ(changed, (std::vector<int>{3, 4, 3}));
  // A drag up by more than half a row settles on the next row.
  dragWindow({270, 480}, {270, 480 - 90}, 60);
  seconds(3);
  EXPECT_EQ(v.snap->currentIndex, 4);
  EXPECT_NEAR(v.snap->contentRect->anchoredPosition.y, 270 * 4 + 135, 0.5);
  capture("carousel_vertical.png");
}

// ---- the grid ----

struct Grid : Carousels {
  app::GridCarousel g;
  void build(int columns = 6) {
    g = app::buildGridCarousel(scene(), ui(), *art, {0, 0}, fruits, columns);
    seconds(1.5f);  // the first snap: the view is idle at column 0
  }
  float x() const { return g.content->anchoredPosition.x; }
};

TEST_F(Grid, ColumnsByPositionAndTheNearestColumnWithHalvesToEven) {
  build();
  g.scroll->movementType = ScrollRect::MovementType::Unrestricted;
  ASSERT_EQ(g.grid->rectTransformGroups.size(), 6u);
  for (auto& column : g.grid->rectTransformGroups) EXPECT_EQ(column.size(), 2u);
  EXPECT_EQ(g.grid->IndexOfChild(g.cells[5]), 2);
  EXPECT_EQ(g.grid->IndexOfChild(nullptr), -1);
  EXPECT_EQ(g.grid->CurrentIndex(), 0);
  g.grid->isChanging = true;  // hold the snap
  struct Case {
    float columns;
    int nearest;
  } cases[] = {{-2.5f, 2}, {-3.5f, 4}, {-0.4f, 0}, {1, 0}, {-9, 5}, {-1.6f, 2}};
  for (auto& k : cases) {
    g.content->anchoredPosition.x = k.columns * 240;
    frames(1);
    EXPECT_EQ(g.grid->indexToSnap, k.nearest) << k.columns;
  }
}

TEST_F(Grid, TheSnapTaskPullsTheContentOntoAWholeColumn) {
  build();
  g.grid->ScrollTo(2);
  seconds(2);
  ASSERT_NEAR(x(), -480, 0.5);
  struct Case {
    float off;  // columns off column 2, at rest
    float lands;
  } cases[] = {{0.3f, -480}, {-0.3f, -480}, {0.05f, -480 - 0.05f * 240}, {0.7f, -720}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.off);
    g.grid->ScrollTo(2, true);
    seconds(2);
    ASSERT_NEAR(x(), -480, 0.5);
    // A finger pulls the content by `off` columns (past the drag threshold first), holds still
    // until it has no speed left to glide on, and lets go.
    Vec2 from = window({0, 0}), begun = from + Vec2{-12, 0};
    Vec2 to = begun + Vec2{-k.off * 240 / 2, 0};
    h->engine().pointerDown({from.x, 960 - from.y});
    frames(1);
    h->engine().pointerMove({begun.x, 960 - begun.y});
    frames(1);
    for (int i = 1; i <= 10; ++i) {
      Vec2 p = begun + (to - begun) * (static_cast<float>(i) / 10);
      h->engine().pointerMove({p.x, 960 - p.y});
      frames(1);
    }
    EXPECT_TRUE(g.grid->isChanging) << "held by the drag";
    seconds(1);
    EXPECT_NEAR(x(), -480 - k.off * 240, 0.5) << "no snap under the finger";
    h->engine().pointerUp({to.x, 960 - to.y});
    frames(2);
    EXPECT_NEAR(x(), -480 - k.off * 240, 0.5) << "released at rest";
    seconds(3);
    EXPECT_NEAR(x(), k.lands, 0.5);
  }
  // A drag stops a scroll under way; its onDone never runs.
  bool done = false;
  g.grid->ScrollTo(0, false, [&] { done = true; });
  seconds(0.4f);
  dragWindow({270, 480}, {250, 480}, 5);
  seconds(2);
  EXPECT_FALSE(done);
}

TEST_F(Grid, ScrollDurationsAndScrollingToACell) {
  build();
  struct Case {
    int index;
    float from;
    double seconds;  // after the 0.25 s delay
  } cases[] = {{1, -200, 0.5}, {5, -1000, 1.5}, {3, 0, 1.5}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.index);
    g.content->anchoredPosition.x = k.from;
    double start = Time::time, end = -1;
    g.grid->ScrollTo(k.index, true, [&] { end = Time::time; });
    seconds(2.5f);
    EXPECT_NEAR(end - start, 0.25 + k.seconds, 1.5 / 60);
    EXPECT_EQ(x(), -240.f * static_cast<float>(k.index));
  }
  // Nothing for the current column without force, nor past the last.
  double before = Time::time, end = -1;
  g.grid->ScrollTo(g.grid->CurrentIndex(), false, [&] { end = Time::time; });
  g.grid->ScrollTo(6, true, [&] { end = Time::time; });
  seconds(1);
  EXPECT_LT(end, before);
  // To a cell: the column before the cell's, so the cell's column comes second.
  g.grid->ScrollTo(g.cells[9]);  // column 4
  seconds(2.5f);
  EXPECT_EQ(g.grid->CurrentIndex(), 3);
  EXPECT_EQ(x(), -720);
  int at = g.grid->CurrentIndex();
  g.grid->ScrollTo(g.cells[0]);  // column 0: nothing before it
  seconds(2);
  EXPECT_EQ(g.grid->CurrentIndex(), at);
}

TEST_F(Grid, CellsBeyondTheEdgesHideAndADestroyedCellIsSkipped) {
  build();
  g.grid->ScrollTo(1);
  seconds(2.5f);
  // Column 0 now lies left of the start edge, column 4 right of the end edge.
  auto shown = [&](int cell) { return g.grid->itemChilds[static_cast<size_t>(cell)]->gameObject().activeSelf(); };
  EXPECT_FALSE(shown(0));
  EXPECT_TRUE(shown(2));
  EXPECT_TRUE(shown(6));
  EXPECT_FALSE(shown(8));
  scene().destroy(*g.cells[4]);
  frames(2);
  g.grid->UpdateLayout();
  EXPECT_EQ(g.grid->rectTransformGroups.size(), 6u) << "built once";
  g.grid->ScrollTo(2);
  seconds(2.5f);
  EXPECT_EQ(g.grid->CurrentIndex(), 2);
  EXPECT_EQ(g.grid->IndexOfChild(g.cells[5]), 2);
  capture("carousel_grid.png");
}

// ---- the pager ----

struct Pager : Carousels {
  app::Tabs t;
  std::vector<std::pair<int, TabObj*>> changes;
  void build() {
    UITabs::ResetStatics();
    t = app::buildTabs(scene(), ui(), *art, {0, 100}, {"Weapons", "Fruits", "Themes", "Stages"});
    UITabs::OnChanged.add([this](int i, TabObj* p) { changes.emplace_back(i, p); });
    frames(3);
  }
  void TearDown() override {
    UITabs::ResetStatics();
    Carousels::TearDown();
  }
  float strip() const { return t.tabs->tabsRectTransform->anchoredPosition.x; }
};

TEST_F(Pager, LaysOutPagesAndScrollsInThreeQuartersOfTheTimePerPage) {
  build();
  EXPECT_FLOAT_EQ(UITabs::itemWidth, 900);
  ASSERT_EQ(UITabs::ItemsList().size(), 4u);
  EXPECT_EQ(UITabs::CurrentIndex(), 0);
  EXPECT_EQ(UITabs::CurentItem(), t.pages[0]);
  EXPECT_FALSE(t.pages[0]->IsSelected()) << "the first page is current without being marked";
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(t.pages[static_cast<size_t>(i)]->position, -(450 + 960.f * i));
  EXPECT_FLOAT_EQ(strip(), -450);
  EXPECT_TRUE(t.pages[0]->content->activeSelf());
  EXPECT_FALSE(t.pages[1]->content->activeSelf()) << "960 away, past the 900 of the view";
  ASSERT_EQ(UITabs::DotsIndicator()->itemsLength(), 4);
  EXPECT_TRUE(UITabs::DotsIndicator()->Get(0)->isOn());

  std::vector<float> outOfScreen;
  t.pages[3]->OnOutOfScreen.add([&](float d) { outOfScreen.push_back(d); });
  // The dot of page 3: 3 × 0.75 × 0.25 s.
  double start = Time::time, end = -1;
  UITabs::OnChanged.add([&](int, TabObj*) { end = Time::time; });
  Vec3 dot = UITabs::DotsIndicator()->Get(3)->transform().position();
  h->tapWindow({dot.x, 960 - dot.y});
  seconds(1);
  EXPECT_NEAR(end - start, 0.5625 + 1.0 / 60, 1.5 / 60);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(3, t.pages[3]));
  EXPECT_TRUE(UITabs::DotsIndicator()->Get(3)->isOn());
  EXPECT_FALSE(UITabs::DotsIndicator()->Get(0)->isOn());
  EXPECT_FALSE(t.pages[0]->IsSelected());
  EXPECT_TRUE(t.pages[3]->IsSelected());
  EXPECT_FLOAT_EQ(strip(), t.pages[3]->position);
  // Raised on every check while page 3 lay further than the view's width, each nearer.
  ASSERT_GE(outOfScreen.size(), 5u);
  for (size_t i = 0; i < outOfScreen.size(); ++i) {
    EXPECT_GT(outOfScreen[i], 900);
    if (i > 0) {
      EXPECT_LT(outOfScreen[i], outOfScreen[i - 1]);
    }
  }

  // To the current page: nothing, and nothing raised; nor past the ends.
  UITabs::ScrollTo(3);
  UITabs::ScrollNext();
  seconds(1);
  EXPECT_EQ(changes.size(), 1u);
  UITabs::ScrollPrev();
  UITabs::ScrollPrev();  // dropped while the first runs
  seconds(1);
  EXPECT_EQ(UITabs::CurrentIndex(), 2);
  t.pages[0]->Set<eng::Toggle>();
  EXPECT_TRUE(t.pages[0]->Get<eng::Toggle>());
  EXPECT_FALSE(t.pages[0]->Get<eng::Button>());
}

TEST_F(Pager, ASwipeOfMoreThanHalfAPageMovesOnePage) {
  build();
  UITabs::ScrollTo(1);
  seconds(1);
  ASSERT_EQ(UITabs::CurrentIndex(), 1);
  // Pointer pixels after the drag has started (half a pixel per unit: half a page is 225 px).
  struct Case {
    float pixels;
    int lands;
  } cases[] = {{-225, 1}, {225, 1}, {-230, 2}, {-230, 3}, {-230, 3}, {240, 2}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.pixels);
    Vec2 at{k.pixels < 0 ? 480.f : 60.f, 480};  // inside the view, which spans x 45 to 495
    float dir = k.pixels < 0 ? -1.f : 1.f;
    h->engine().pointerDown({at.x, 480});
    frames(1);
    h->engine().pointerMove({at.x + 10 * dir, 480});  // the drag starts here
    frames(1);
    h->engine().pointerMove({at.x + 10 * dir + k.pixels, 480});
    frames(1);
    h->engine().pointerUp({at.x + 10 * dir + k.pixels, 480});
    seconds(1.5f);
    EXPECT_EQ(UITabs::CurrentIndex(), k.lands);
    EXPECT_NEAR(strip(), t.pages[static_cast<size_t>(k.lands)]->position, 0.5);
    EXPECT_NEAR(t.tabs->contentRectTransform->anchoredPosition.x, 0, 0.5) << "the content comes back to rest";
    EXPECT_FALSE(UITabs::isChanging);
  }
  capture("carousel_tabs.png");
}

TEST_F(Pager, DotsIndicatorInitLeavesOneDotPerEntryAllOff) {
  auto& dots = app::buildDots(scene(), ui(), *art, {0, 0});
  int selected = 0;
  dots.OnSelected.add([&](bool) { ++selected; });
  dots.Init({1, 2, 3});
  dots.Init({7, 7, 7, 7, 7});
  ASSERT_EQ(dots.itemsLength(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(dots.Get(i)->isOn());
  dots.Get(2)->setIsOn(true);
  dots.Get(4)->setIsOn(true);
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(dots.Get(2)->isOn()) << "one dot at a time";
}
