#pragma once
// The carousels, the grid carousel and the tab pager as the galleries will use them, in the look
// of the settings panel: fruit cards on the sliced panel art, page dots and arrow buttons. Each
// builder makes one widget on the interface root; the caller fills it.
#include <memory>
#include <vector>

#include "data/records.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/gui/scroll_rect.hpp"
#include "gameplay/art/game_art.hpp"
#include "ui/ui_scroll_snap.hpp"
#include "ui/ui_scroll_snap_grip.hpp"
#include "ui/ui_tabs.hpp"

namespace app {

// A carousel item: an empty root of `size` whose first child (with a canvas group) is a fruit card.
eng::Prefab carouselCardPrefab(const art::GameArt& art, eng::Vec2 size);
// A page dot: a grey disc whose coloured disc shows while its toggle is on; one of `group` at a time.
eng::Prefab dotPrefab(const art::GameArt& art, eng::ToggleGroup* group);
// A row of page dots centred at `pos`.
UIDotsIndicator& buildDots(eng::Scene& s, eng::Transform& root, const art::GameArt& art, eng::Vec2 pos);

struct HorizontalCarousel {
  UIScrollSnapHorizontal* snap = nullptr;
  eng::ScrollRect* scroll = nullptr;
  UIDotsIndicator* dots = nullptr;
  eng::Button* next = nullptr;  // the left arrow: towards the lower index
  eng::Button* prev = nullptr;  // the right arrow
};
// Slots 240 wide with 20 between, centred at `pos` (anchored at the middle of the root).
HorizontalCarousel buildHorizontalCarousel(eng::Scene& s, eng::Transform& root, const art::GameArt& art,
                                           eng::Vec2 pos, bool useFastSwipe);

struct VerticalCarousel {
  UIScrollSnapVertical* snap = nullptr;
  eng::ScrollRect* scroll = nullptr;
};
// Slots 270 high with 20 between, centred at `pos`.
VerticalCarousel buildVerticalCarousel(eng::Scene& s, eng::Transform& root, const art::GameArt& art, eng::Vec2 pos);

struct GridCarousel {
  UIScrollSnapHorizontalGrip* grid = nullptr;
  eng::ScrollRect* scroll = nullptr;
  eng::RectTransform* content = nullptr;
  std::vector<eng::GameObject*> cells;
};
// `columns` columns of two fruit cards, three columns in view, centred at `pos`.
GridCarousel buildGridCarousel(eng::Scene& s, eng::Transform& root, const art::GameArt& art, eng::Vec2 pos,
                               const std::vector<std::shared_ptr<SkinData>>& fruits, int columns);

struct Tabs {
  UITabs* tabs = nullptr;
  eng::ScrollRect* scroll = nullptr;
  std::vector<TabObj*> pages;
};
// A pager of `titles.size()` pages 900 wide, with dots and arrows, centred at `pos`.
Tabs buildTabs(eng::Scene& s, eng::Transform& root, const art::GameArt& art, eng::Vec2 pos,
               const std::vector<std::string>& titles);

// Fills a carousel with one card per fruit (locked ones show the padlock).
void fillCarousel(UIScrollSnap& carousel, const art::GameArt& art, const std::vector<std::shared_ptr<SkinData>>& fruits);

}  // namespace app
