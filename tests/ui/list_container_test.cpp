// The list container: copies of a template under a content rect, their records, lookups by
// position, child and root, removal, and records whose copy was destroyed elsewhere.
#include "data/util/game_object_extend.hpp"
#include "tests/ui/ui_scene.hpp"

using namespace eng;

namespace {

// Exercises a list that copies a template under a content rect and keeps one record for each copy.
// The fixture wires a `CellList` to a hidden template and a content object; the tests then go
// through `Add`, read the records back with `Get` and `IndexOf`, and compare them with what stands
// in the scene. Copies may leave through the list or be destroyed behind its back, and the tests
// run a frame before they check that an object is gone.
struct Cell : Component {};

class CellList : public GameObjectExtend<Cell> {
 public:
  // Counts calls to the override below. It runs on across calls, so a test sets it to zero before
  // the removal it wants to measure.
  int removeCalls = 0;
  // Counts first and then forwards, so the real removal still takes place. The default argument is
  // repeated because C++ takes defaults from the static type of the call, not from the base
  // method.
  void RemoveChild(int index, bool destroy = true) override {
    ++removeCalls;
    GameObjectExtend<Cell>::RemoveChild(index, destroy);
  }
};

struct ListContainer : uitest::UiScene {
  GameObject* content = nullptr;
  GameObject* tmpl = nullptr;
  CellList* list = nullptr;

  // A template whose copies carry a Cell (when withCell) and one child with a canvas group.
  GameObject& makeCellTemplate(bool withCell, bool withChild = true) {
    return makeTemplate(scene(), &ui(), [withCell, withChild](Scene& s, Transform* parent) -> GameObject& {
      GameObject& go = createUI(s, "Cell", parent);
      rectOf(go).sizeDelta = {200, 120};
      go.addComponent<UIImage>();
      if (withCell) go.addComponent<Cell>();
      if (withChild) createUI(s, "Face", &go.transform()).addComponent<CanvasGroup>();
      return go;
    });
  }
  void SetUp() override {
    UiScene::SetUp();
    content = &createUI(scene(), "Content", &ui());
    tmpl = &makeCellTemplate(true);
    // A scale other than one lets the tests tell a copy whose scale was reset from one that
    // inherited the template's.
    tmpl->transform().localScale = {2, 2, 2};
    // Both references are set inside the callback because the list already acts on its template at
    // creation: it hides it.
    list = &scene().create("List").addComponentWith<CellList>([&](CellList& l) {
      l.item = tmpl;
      l.contentRect = &rectOf(*content);
    });
  }
};

TEST_F(ListContainer, CopiesShowUnderTheContentWhileTheTemplateStaysHidden) {
  EXPECT_FALSE(tmpl->activeSelf()) << "hideItem hides the template at creation";
  EXPECT_EQ(list->itemRect.get(), &rectOf(*tmpl));
  Cell* a = list->Add();
  Cell* b = list->Add();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(list->itemsLength(), 2);
  for (Cell* c : {a, b}) {
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_EQ(c->transform().parent(), &content->transform());
    EXPECT_EQ(c->transform().localScale, Vec3::one());
    EXPECT_EQ(rectOf(c->gameObject()).sizeDelta, (Vec2{200, 120})) << "the template's placement";
  }
  // A record keeps the copy's root, the root's first child and that child's canvas group; here the
  // child is the "Face" object.
  const ItemRect& r = list->items[0];
  EXPECT_EQ(r.transform.get(), &a->transform());
  EXPECT_EQ(r.child.get(), &a->transform().getChild(0)->gameObject());
  EXPECT_EQ(r.canvasGroup.get(), r.child->getComponent<CanvasGroup>());
  EXPECT_EQ(list->Get(0), a);
  EXPECT_EQ(list->Get(1), b);
  EXPECT_EQ(list->Get(r.child.get()), a);
  EXPECT_EQ(list->IndexOf(&b->transform()), 1);
  EXPECT_EQ(list->IndexOf(list->items[1].child.get()), 1);
  EXPECT_EQ(list->IndexOf(&b->gameObject()), -1) << "the object form compares first children, not roots";
}

TEST_F(ListContainer, RequestsThatCannotBeMetAnswerNoneOrDoNothing) {
  list->Add();
  // A template without the cell type still makes a record.
  GameObject& bare = makeCellTemplate(false, false);
  // `Add` returns the cell component, so a copy without one yields null even though its record was
  // made and the length grows to 2.
  EXPECT_EQ(list->Add(&bare, &rectOf(*content)), nullptr);
  EXPECT_EQ(list->itemsLength(), 2);
  EXPECT_FALSE(list->items[1].child) << "no children, no child";
  EXPECT_FALSE(list->items[1].canvasGroup);
  EXPECT_EQ(list->Get(1), nullptr);
  // No template, or one that is no template at all.
  EXPECT_EQ(list->Add(nullptr, &rectOf(*content)), nullptr);
  GameObject& plain = createUI(scene(), "Plain", &ui());
  EXPECT_EQ(list->Add(&plain, &rectOf(*content)), nullptr);
  EXPECT_EQ(list->itemsLength(), 2);
  // With records at 0 and 1, these are the nearest indices outside the range on either side.
  // Removal must leave the length alone for both.
  for (int i : {-1, 2}) {
    EXPECT_EQ(list->Get(i), nullptr) << i;
    list->RemoveChild(i, true);
    EXPECT_EQ(list->itemsLength(), 2) << i;
  }
  EXPECT_EQ(list->Get(&plain), nullptr);
  EXPECT_EQ(list->IndexOf(&plain), -1);
  EXPECT_EQ(list->IndexOf(&plain.transform()), -1);
  // The cast picks the object overload. Record 0 has a "Face" child and does not match null;
  // record 1 came from the bare template and has no child, so its index is returned.
  EXPECT_EQ(list->IndexOf(static_cast<GameObject*>(nullptr)), 1) << "the first copy without a child";
}

TEST_F(ListContainer, AnEmptyListFindsNothing) {
  // `Add()` without arguments copies `item`, so clearing it leaves nothing to copy and no record
  // is made.
  list->item = nullptr;
  EXPECT_EQ(list->Add(), nullptr);
  EXPECT_EQ(list->itemsLength(), 0);
  EXPECT_EQ(list->Get(0), nullptr);
  EXPECT_EQ(list->Get(static_cast<GameObject*>(nullptr)), nullptr);
  EXPECT_EQ(list->IndexOf(static_cast<Transform*>(nullptr)), -1);
}

TEST_F(ListContainer, RemovingShiftsLaterRecordsAndKeepsOrDestroysTheCopy) {
  Cell* a = list->Add();
  Cell* b = list->Add();
  Cell* c = list->Add();
  // A `Ref` reads false once its object is gone, so it can be tested after the frame in which a
  // raw pointer might already dangle.
  Ref<GameObject> keptA(a->gameObject());
  list->RemoveChild(0, false);
  EXPECT_EQ(list->itemsLength(), 2);
  EXPECT_EQ(list->Get(0), b) << "the record at 1 moved to 0";
  frames(1);
  ASSERT_TRUE(keptA) << "kept alive";
  EXPECT_EQ(keptA->transform().parent(), nullptr) << "at the scene root";
  Ref<GameObject> refB(b->gameObject()), refC(c->gameObject());
  // The single removal above was counted too. From zero, the two remaining records must give
  // exactly 2.
  list->removeCalls = 0;
  list->RemoveAllChildren(false);
  EXPECT_EQ(list->removeCalls, 2) << "the override runs for each record";
  EXPECT_EQ(list->itemsLength(), 0);
  frames(1);
  EXPECT_FALSE(refB) << "destroyed whatever the argument says";
  EXPECT_FALSE(refC);
}

TEST_F(ListContainer, ACopyDestroyedElsewhereLeavesARecordThatReadsNone) {
  Cell* a = list->Add();
  list->Add();
  // Goes through the scene and not the list, so the list is not told and keeps its record.
  scene().destroy(a->gameObject());
  frames(1);
  EXPECT_EQ(list->itemsLength(), 2) << "the record stays";
  EXPECT_FALSE(list->items[0].transform);
  EXPECT_FALSE(list->items[0].component);
  EXPECT_EQ(list->Get(0), nullptr);
  list->RemoveChild(0, true);
  EXPECT_EQ(list->itemsLength(), 2) << "skipped";
  // Of two records only the second still has a live copy. The first is passed over as in the
  // single removal, which leaves a length of 1.
  list->RemoveAllChildren(true);
  EXPECT_EQ(list->itemsLength(), 1) << "only the live copy goes";
}

TEST_F(ListContainer, AShownTemplateStaysShownAndWorldPlacementCanBeKept) {
  GameObject& shown = makeCellTemplate(true);
  rectOf(shown).anchoredPosition = {300, 200};
  auto& other = scene().create("Other").addComponentWith<CellList>([&](CellList& l) {
    l.item = &shown;
    l.hideItem = false;
    l.contentRect = &rectOf(*content);
  });
  EXPECT_TRUE(shown.activeSelf());
  // Moving the content by -100 separates the two kinds of placement: a copy that keeps its world
  // position stays at the template's x, while the other keeps the anchored (300, 200) relative to
  // the moved content.
  rectOf(*content).anchoredPosition = {-100, 0};
  Cell* kept = other.Add(true);
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->transform().position().x, shown.transform().position().x, 1e-3f);
  Cell* local = other.Add(false);
  EXPECT_EQ(rectOf(local->gameObject()).anchoredPosition, (Vec2{300, 200}));
}

}  // namespace
