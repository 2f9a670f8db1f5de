/*
 * Builds the swipeable parts of the interface: a row, a column, a two-row grid and a set of tabbed
 * pages. Each builder makes a transparent view that takes the drags, puts the content to be moved
 * beneath it, adds a ScrollRect to the view and last the component that brings the content to
 * rest, which refers to all of these. The row and the column start with just a template and get
 * their cards later from fillCarousel, while the grid and the tabs are filled at once. The
 * returned structs hold plain pointers into the scene and own nothing.
 */
#include "app/scene/carousel_scene.hpp"

#include "app/scene/kit_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "engine/runtime/instantiate.hpp"
#include "ui/layout_group.hpp"
#include "ui/skin_ui.hpp"

using namespace eng;

namespace app {

namespace {

// Half transparent (alpha 110 of 255), so a dot that is off looks fainter than the opaque mark
// laid over it when it is on.
const Color kDotOff = Color::rgba8(150, 110, 90, 110);
const Color kDotOn = Color::rgba8(255, 150, 80);

// A transparent rect that takes drags for its scroll view.
GameObject& dragArea(Scene& s, const char* name, Transform& root, Vec2 pos, Vec2 size) {
  auto& go = uiChild(s, name, root, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  go.addComponent<UIImage>().color = Color::clear();
  return go;
}

// A rect without size: only its position counts, as a reference point for the snapping components.
GameObject& marker(Scene& s, const char* name, Transform& root, Vec2 pos) {
  return uiChild(s, name, root, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {0, 0});
}

}  // namespace

// A card has two levels. The outer Item keeps the slot's size, which the layout measures, and the
// skin cell inside carries the CanvasGroup, so fading the visual leaves the slot alone. Code that
// wants the SkinUI must therefore search the children, as the grid and fillCarousel do.
Prefab carouselCardPrefab(const art::GameArt& art, Vec2 size) {
  Prefab card = skinCellPrefab(art);
  return [card, size](Scene& s, Transform* parent) -> GameObject& {
    auto& root = createUI(s, "Item", parent);
    rectOf(root).sizeDelta = size;
    GameObject& visual = card(s, &root.transform());
    visual.addComponent<CanvasGroup>();
    return root;
  };
}

// The prefab keeps a plain pointer to the art, which must outlive it, and a Ref to the group.
// Belonging to one group is what keeps a single dot on at a time.
Prefab dotPrefab(const art::GameArt& art, ToggleGroup* group) {
  const art::GameArt* a = &art;
  Ref<ToggleGroup> g = group;
  return [a, g](Scene& s, Transform* parent) -> GameObject& {
    auto& go = createUI(s, "Dot", parent);
    rectOf(go).sizeDelta = {44, 44};
    auto& back = go.addComponent<UIImage>();
    back.sprite = a->sprite("ui/dot");
    back.color = kDotOff;
    auto& on = uiChild(s, "On", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {44, 44});
    auto& mark = on.addComponent<UIImage>();
    mark.sprite = a->sprite("ui/dot");
    mark.color = kDotOn;
    // Taps pass through the mark to the back image, which is the toggle's target in both states.
    mark.raycastTarget = false;
    auto& t = go.addComponent<Toggle>();
    // The toggle shows and hides this mark, while the back image stays visible beneath it.
    t.graphic = &mark;
    t.group = g.get();
    t.targetGraphic = &back;
    return go;
  };
}

UIDotsIndicator& buildDots(Scene& s, Transform& root, const art::GameArt& art, Vec2 pos) {
  auto& row = uiChild(s, "Dots", root, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {600, 50});
  row.addComponent<HorizontalLayoutGroup>().spacing = 22;
  // The group has to exist before the template, since the dot prefab captures it. Each dot takes
  // 44 plus a gap of 22, so nine dots need 572 of the row's 600.
  auto& group = row.addComponent<ToggleGroup>();
  GameObject& tmpl = makeTemplate(s, &row.transform(), dotPrefab(art, &group));
  return row.addComponentWith<UIDotsIndicator>([&](UIDotsIndicator& d) {
    d.item = &tmpl;
    d.contentRect = &rectOf(row);
  });
}

HorizontalCarousel buildHorizontalCarousel(Scene& s, Transform& root, const art::GameArt& art, Vec2 pos,
                                           bool useFastSwipe) {
  HorizontalCarousel out;
  const Vec2 slot{240, 300};
  // The view is one slot wide; the row runs past it on both sides and the carousel fades it out.
  auto& view = dragArea(s, "FruitCarousel", root, pos, slot);
  auto& content = uiChild(s, "Content", view.transform(), {0, 0}, {1, 1}, {}, {});
  auto& layout = content.addComponent<HorizontalLayoutGroup>();
  layout.spacing = 20;
  layout.childAlignment = TextAnchor::MiddleLeft;
  GameObject& tmpl = makeTemplate(s, &content.transform(), carouselCardPrefab(art, slot));
  auto& centre = marker(s, "FruitCarouselCenter", root, pos);
  out.scroll = &view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
    r.content = &rectOf(content);
    r.vertical = false;
    // The scroll view sets no limits of its own, so the first and the last card can also reach the
    // centre. Where the row comes to rest is left to the snapping component.
    r.movementType = ScrollRect::MovementType::Unrestricted;
  });
  out.dots = &buildDots(s, root, art, pos + Vec2{0, -230});
  out.next = &artButton(s, "Left", root, art, {0.5f, 0.5f}, pos + Vec2{-330, -230}, {100, 100}, kCoolButton, "<");
  out.prev = &artButton(s, "Right", root, art, {0.5f, 0.5f}, pos + Vec2{330, -230}, {100, 100}, kCoolButton, ">");
  // Added last because its setup takes the scroll view, dots and buttons created above.
  out.snap = &view.addComponentWith<UIScrollSnapHorizontal>([&](UIScrollSnapHorizontal& c) {
    c.scrollRect = out.scroll;
    c.item = &tmpl;
    c.contentRect = &rectOf(content);
    c.centerTransform = &rectOf(centre);
    c.dotHelper = out.dots;
    c.scrollNextButton = out.next;
    c.scrollPrevButton = out.prev;
    c.useFastSwipe = useFastSwipe;
  });
  return out;
}

VerticalCarousel buildVerticalCarousel(Scene& s, Transform& root, const art::GameArt& art, Vec2 pos) {
  VerticalCarousel out;
  const Vec2 slot{240, 270};
  auto& view = dragArea(s, "StageCarousel", root, pos, slot);
  // Anchored at the view's middle by its top edge, so the scroll target is the distance scrolled.
  auto& content = uiChild(s, "Content", view.transform(), {0, 0.5f}, {1, 0.5f}, {}, {0, 0});
  rectOf(content).pivot = {0.5f, 1};
  auto& layout = content.addComponent<VerticalLayoutGroup>();
  layout.spacing = 20;
  // Cards are 20 lower than the slot and the spacing is 20, so they repeat every 250 + 20 = 270.
  // Half a gap on top puts the first centre at 10 + 125 = 135, the middle of the first slot, and
  // the next at 405.
  layout.paddingTop = layout.spacing / 2;
  GameObject& tmpl = makeTemplate(s, &content.transform(), carouselCardPrefab(art, {slot.x, slot.y - 20}));
  auto& centre = marker(s, "StageCarouselCenter", root, pos);
  out.scroll = &view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
    r.content = &rectOf(content);
    r.horizontal = false;
    r.movementType = ScrollRect::MovementType::Unrestricted;
  });
  out.snap = &view.addComponentWith<UIScrollSnapVertical>([&](UIScrollSnapVertical& c) {
    c.scrollRect = out.scroll;
    c.item = &tmpl;
    c.contentRect = &rectOf(content);
    c.centerTransform = &rectOf(centre);
    c.scaleRotate = 0;  // a column does not turn
  });
  return out;
}

// Makes two cells for each column. With fewer fruits than cells the fruits repeat, and with none
// the cells stay as the prefab made them. The list must hold no null entries.
GridCarousel buildGridCarousel(Scene& s, Transform& root, const art::GameArt& art, Vec2 pos,
                               const std::vector<std::shared_ptr<SkinData>>& fruits, int columns) {
  GridCarousel out;
  const float column = 240, row = 280;
  auto& view = dragArea(s, "WeaponGrid", root, pos, {3 * column, 2 * row});
  // Two empty columns at the end, so the last columns too can come to rest at the left edge.
  auto& content =
      uiChild(s, "Content", view.transform(), {0, 0.5f}, {0, 0.5f}, {}, {(columns + 2) * column, 2 * row});
  // With the pivot on the left edge, the content's x is 0 when the first column is at the left.
  // Six columns give a width of 8 * 240 = 1920 against a view of 720, so it can scroll 1200,
  // exactly five columns, which brings the sixth to the left edge.
  rectOf(content).pivot = {0, 0.5f};
  out.content = &rectOf(content);
  Prefab cell = carouselCardPrefab(art, {column, row});
  for (int i = 0; i < 2 * columns; ++i) {
    GameObject& c = cell(s, &content.transform());
    auto& rt = rectOf(c);
    rt.setAnchors({0, 0.5f}, {0, 0.5f});
    // Cells fill column by column, top before bottom. Cell 5 is in column 5 / 2 = 2, so x = 240 *
    // 2.5 = 600, and being odd it goes to the lower row at y = -140.
    rt.anchoredPosition = {column * (static_cast<float>(i / 2) + 0.5f), i % 2 == 0 ? row / 2 : -row / 2};
    if (auto* ui = c.getComponentInChildren<SkinUI>(true); ui && !fruits.empty()) {
      // With four fruits, cell 5 shows fruit 1 again. Repeated cells share the same SkinData, so
      // the sprite below is looked up only while the data has none.
      ui->data = fruits[static_cast<size_t>(i) % fruits.size()];
      if (!ui->data->mainSprite) ui->data->mainSprite = art.sprite(ui->data->mainSpriteName);
      ui->index->text = std::to_string(i + 1);
      ui->FillData(false);
    }
    out.cells.push_back(&c);
  }
  // The visible edges: a little inside the view, so cells leaving it go before they are cut.
  auto& start = marker(s, "GridStart", root, pos + Vec2{-1.5f * column + 20, 0});
  auto& end = marker(s, "GridEnd", root, pos + Vec2{1.5f * column - 20, 0});
  out.scroll = &view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
    r.content = out.content;
    r.vertical = false;
  });
  out.grid = &view.addComponentWith<UIScrollSnapHorizontalGrip>([&](UIScrollSnapHorizontalGrip& g) {
    g.scrollRect = out.scroll;
    g.contentView = out.content;
    g.startPos = &rectOf(start);
    g.endPos = &rectOf(end);
    g.itemWidth = column;
  });
  // Called once all fields are set and the cells are in place, so the grid does not have to wait
  // for a first scroll.
  out.grid->UpdateLayout();
  return out;
}

Tabs buildTabs(Scene& s, Transform& root, const art::GameArt& art, Vec2 pos, const std::vector<std::string>& titles) {
  Tabs out;
  const Vec2 page{900, 520};
  auto& view = dragArea(s, "Tabs", root, pos, page);
  auto& content = uiChild(s, "Content", view.transform(), {0, 0}, {1, 1}, {}, {});
  auto& strip = uiChild(s, "Strip", content.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, page.y});
  // The strip has no width and its pivot is on the left, so the pages run to the right from its
  // position. Each is 900 wide with a gap of 60, so page i starts at 960 * i.
  rectOf(strip).pivot = {0, 0.5f};
  auto& layout = strip.addComponent<HorizontalLayoutGroup>();
  layout.spacing = 60;
  layout.childAlignment = TextAnchor::MiddleLeft;
  for (size_t i = 0; i < titles.size(); ++i) {
    auto& go = uiChild(s, "Page", strip.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, page);
    auto& body = uiChild(s, "Content", go.transform(), {0, 0}, {1, 1}, {}, {});
    slicedImage(body, art, "ui/panel");
    label(s, "Title", body.transform(), {0.5f, 1}, {0, -90}, {800, 100}, 64, kInk, true).text = titles[i];
    label(s, "Body", body.transform(), {0.5f, 0.5f}, {0, -30}, {760, 200}, 44, kBodyInk).text =
        "Page " + std::to_string(i + 1) + " of " + std::to_string(titles.size());
    // The TabObj sits on the outer rect, which holds the page's place in the strip, and gets the
    // inner body as its content, so the body can change without shifting the other pages.
    out.pages.push_back(&go.addComponent<TabObj>());
    out.pages.back()->content = &body;
  }
  // A child of the scrolled content, unlike the markers of the other builders, which hang on the
  // root beside the view and stay still during a drag.
  auto& centre = marker(s, "TabsCenter", content.transform(), {});
  out.scroll = &view.addComponentWith<ScrollRect>([&](ScrollRect& r) {
    r.content = &rectOf(content);
    r.vertical = false;
  });
  // Half the page height plus 60 gives -320, so the dots and both buttons are centred 60 below the
  // page's lower edge.
  UIDotsIndicator& dots = buildDots(s, root, art, pos + Vec2{0, -page.y / 2 - 60});
  Button& next = artButton(s, "TabNext", root, art, {0.5f, 0.5f}, pos + Vec2{330, -page.y / 2 - 60}, {110, 110},
                           kWarmButton, ">");
  Button& prev = artButton(s, "TabPrev", root, art, {0.5f, 0.5f}, pos + Vec2{-330, -page.y / 2 - 60}, {110, 110},
                           kWarmButton, "<");
  out.tabs = &view.addComponentWith<UITabs>([&](UITabs& t) {
    t.scrollRect = out.scroll;
    t.contentRectTransform = &rectOf(content);
    t.tabsRectTransform = &rectOf(strip);
    t.tabsHorizontalLayoutGroup = &layout;
    // The order of the titles is the order of the tabs, both here and in the returned list.
    for (TabObj* p : out.pages) t.itemsList.emplace_back(p);
    t.dotsIndicator = &dots;
    t.centerPosition = &rectOf(centre);
    t.scrollNextButton = &next;
    t.scrollPrevButton = &prev;
  });
  return out;
}

// Adds one card for each fruit to a row or column that has already been built. Calling it again
// adds more cards after the existing ones, and their numbers start from 1 again.
void fillCarousel(UIScrollSnap& carousel, const art::GameArt& art, const std::vector<std::shared_ptr<SkinData>>& fruits) {
  int i = 0;
  for (auto& fruit : fruits) {
    if (!fruit->mainSprite) fruit->mainSprite = art.sprite(fruit->mainSpriteName);
    int before = carousel.itemsLength();
    carousel.Add(false);
    // Add may leave the list as it was. Then the last item belongs to an earlier fruit and must
    // not be overwritten, so this fruit is skipped.
    if (carousel.itemsLength() == before) continue;
    Transform* item = carousel.items.back().transform.get();
    if (auto* cell = item ? item->gameObject().getComponentInChildren<SkinUI>(true) : nullptr) {
      cell->data = fruit;
      // The counter grows only when a cell is really filled, so the numbers shown have no gaps
      // after a skipped fruit.
      cell->index->text = std::to_string(++i);
      cell->FillData(false);
    }
  }
}

}  // namespace app
