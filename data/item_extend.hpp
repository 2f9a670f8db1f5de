#pragma once
// What the item galleries build on: the colour set of the unlock types (an asset of the shell), the
// player's totals that prices are compared with, affordability, the long and short price texts and
// the colours of price labels and item images; and the base of a selectable catalogue cell.
#include <memory>
#include <string>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/gui/widgets.hpp"

// The galleries' colours, one per unlock type and for the locked and unlocked looks. The authors
// set the real colours; the rest stay transparent black until they do.
struct ItemUnlockTypeColor {
  eng::Color coinColor = eng::Color::clear();
  eng::Color diamondColor = eng::Color::clear();
  eng::Color levelColor = eng::Color::clear();
  eng::Color starColor = eng::Color::clear();
  eng::Color luckyColor = eng::Color::clear();
  eng::Color videoColor = eng::Color::clear();
  eng::Color notEnoughtColor{0, 0, 0, 0.95f};
  eng::Color lockColor{0, 0, 0, 0.95f};
  eng::Color unLockColor{1, 1, 1, 1};
};

struct ItemExtend {
  // The player's totals; 0 while no save record is loaded.
  static int totalCoin();
  static int totalDiamond();
  // The number of unlocked stages: Level prices are compared with this, not with the player's level.
  static int userLevel();
  // Summed over the stage catalogue at every call.
  static int totalStar();

  // By unlock type only: it looks neither at isUnlocked nor at availability (a price of -1 passes).
  static bool IsCanUnlock(const ItemData& item);
  static ItemData Covert(const ItemData& temp);

  static std::string GetPriceLong(const ItemData& item);
  static std::string GetPrireShort(const ItemData& item);
  static eng::Color GetPriceColor(const ItemData& item, const ItemUnlockTypeColor& colorType);
  static eng::Color GetMainImageColor(const ItemData& item, const ItemUnlockTypeColor& colorType);
  static eng::Color GetColorByCanUnlock(const ItemData& item, const ItemUnlockTypeColor& colorType);
};

// The base of a gallery cell: its common views and a selection event raised by its button. The
// concrete cells fill themselves from their item.
template <class T>
class ItemObj : public eng::Component {
 public:
  using SelectDelegate = eng::Event<eng::Component*>;

  // Scene wiring.
  eng::Ref<eng::UIImage> imageMain;
  eng::Ref<eng::Text> index;
  eng::Ref<eng::Button> button;
  std::shared_ptr<eng::Sprite> imageLock;  // what a locked item shows
  eng::Ref<eng::GameObject> noticeObj;     // hidden at creation; nothing shows it again
  SelectDelegate OnSelected;

  void awake() override {
    if (eng::GameObject* n = noticeObj.get()) n->setActive(false);
    if (eng::Button* b = button.get())
      b->onClick.addListener([self = eng::Ref<ItemObj>(this)] {
        if (self && !self->OnSelected.empty()) self->OnSelected(self.get());
      });
  }
  virtual void FillData(bool showButtons) = 0;
};
