// Item texts and colours for each unlock type, affordability against the player's totals, the
// cells' selection event, the fruit cell's picture, and a captured list of fruit cells.
#include <filesystem>

#include "app/scene/kit_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "data/catalog_assets.hpp"
#include "data/data_manager.hpp"
#include "data/item_extend.hpp"
#include "data/util/game_object_extend.hpp"
#include "engine/render/image.hpp"
#include "tests/ui/ui_scene.hpp"
#include "ui/skin_ui.hpp"

using namespace eng;

namespace {

// Five different colours, so an equality check shows which field of the colour set a function
// picked.
const Color kCoin = Color::rgba8(255, 200, 0), kLevel = Color::rgba8(0, 160, 255), kStar = Color::rgba8(255, 255, 0),
            kLucky = Color::rgba8(200, 0, 200), kVideo = Color::rgba8(0, 200, 0);

// Each test starts from the same totals: 150 coins, one unlocked stage and two stars. Tests then
// change these in place, so the order of steps inside a test matters.
struct ItemTexts : uitest::UiScene {
  ItemUnlockTypeColor colors;
  // Shared with the DataManager component, so a test can edit a stage here and the next total
  // reflects it.
  std::shared_ptr<StageDatas> stages = std::make_shared<StageDatas>();

  void SetUp() override {
    UiScene::SetUp();
    DataManager::ResetStatics();
    // Only s0 is unlocked and only it has stars, which gives a stage count of 1 and a star total
    // of 2.
    for (int i = 0; i < 4; ++i) {
      auto st = std::make_shared<StageData>();
      st->id = "s" + std::to_string(i);
      st->name = st->id;
      st->isUnlocked = i == 0;
      st->star = i == 0 ? 2 : 0;
      stages->list->push_back(st);
    }
    scene().create("DataManager").addComponentWith<DataManager>([&](DataManager& d) {
      d.stageDatas = stages;
      d.loadOnStart = false;
    });
    DataManager::gameData = std::make_shared<GameData>();
    DataManager::gameData->user->setTotalCoin(150);
    // Kept far from the count of unlocked stages (1), so a level price of 4 tells the two apart: 9
    // would cover it, 1 does not.
    DataManager::gameData->user->level = 9;
    colors.coinColor = kCoin;
    colors.levelColor = kLevel;
    colors.starColor = kStar;
    colors.luckyColor = kLucky;
    colors.videoColor = kVideo;
  }
  void TearDown() override { DataManager::ResetStatics(); }
  // Fields not passed in keep the defaults of ItemData; by default nothing is paid and the item is
  // locked.
  static ItemData item(UnlockType type, int price, int paid = 0, bool unlocked = false) {
    ItemData d;
    d.unlockType = type;
    d.unlockPrice = price;
    d.unlockPay = paid;
    d.isUnlocked = unlocked;
    return d;
  }
};

struct PriceCase {
  const char* name;
  UnlockType type;
  int price, paid;
  bool unlocked;
  const char* longText;
  const char* shortText;
};

TEST_F(ItemTexts, PriceTextsForEachUnlockType) {
  // The long text checks the unlocked flag before the price, so an unlocked item at -1 is not
  // "coming soon". The short text ignores both and prints the -1. Videos count what is left, 3 - 1
  // = 2; at 0 left the short text is empty while the long one still says 0.
  const PriceCase cases[] = {
      {"unlocked first", UnlockType::Coin, -1, 0, true, "Unlocked", "-1"},
      {"coming soon", UnlockType::Level, -1, 0, false, "Coming soon...", "LV-1"},
      {"coin, two blanks", UnlockType::Coin, 100, 0, false, "100  coins", "100"},
      {"video, one watched", UnlockType::Ads, 3, 1, false, "Watch 2 video(s) to unlock", "2►"},
      {"video, all watched", UnlockType::Ads, 3, 3, false, "Watch 0 video(s) to unlock", ""},
      {"level", UnlockType::Level, 4, 0, false, "Unlock at level 4", "LV4"},
      {"star", UnlockType::Star, 5, 0, false, "Collect 5 star(s) to unlock", "5"},
      {"lucky", UnlockType::Lucky, 7, 0, false, "Spin to Unlock", "7"},
      {"none", UnlockType::None, 7, 0, false, "", "7"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
  // tells which one failed.
  for (const auto& c : cases) {
    ItemData d = item(c.type, c.price, c.paid, c.unlocked);
    EXPECT_EQ(ItemExtend::GetPriceLong(d), c.longText) << c.name;
    EXPECT_EQ(ItemExtend::GetPrireShort(d), c.shortText) << c.name;
  }
}

TEST_F(ItemTexts, AffordabilityAndColoursFollowThePlayersTotals) {
  // 200 against 150 coins falls short. Raising the total to exactly 200 is enough, so the
  // comparison includes equality.
  ItemData coin = item(UnlockType::Coin, 200);
  EXPECT_FALSE(ItemExtend::IsCanUnlock(coin));
  EXPECT_FALSE(coin.isCanUnlock());
  EXPECT_EQ(ItemExtend::GetPriceColor(coin, colors), colors.notEnoughtColor);
  EXPECT_EQ(ItemExtend::GetColorByCanUnlock(coin, colors), colors.lockColor);
  DataManager::gameData->user->setTotalCoin(200);
  EXPECT_TRUE(coin.isCanUnlock());
  EXPECT_EQ(ItemExtend::GetPriceColor(coin, colors), kCoin);
  EXPECT_EQ(ItemExtend::GetColorByCanUnlock(coin, colors), colors.unLockColor);

  // Level prices are compared with the unlocked stages, not the player's level.
  ItemData level = item(UnlockType::Level, 4);
  EXPECT_EQ(ItemExtend::userLevel(), 1);
  EXPECT_FALSE(ItemExtend::IsCanUnlock(level));
  EXPECT_EQ(ItemExtend::GetPriceColor(level, colors), colors.notEnoughtColor);
  // The flag alone turns the colour: the price of 4 is still above the one unlocked stage.
  level.isUnlocked = true;
  EXPECT_EQ(ItemExtend::GetColorByCanUnlock(level, colors), colors.unLockColor) << "already unlocked";
  // Unlocks the other three stages, so the count reaches 4 and just meets the price.
  for (int i = 1; i < 4; ++i) (*stages->list)[static_cast<size_t>(i)]->isUnlocked = true;
  EXPECT_TRUE(ItemExtend::IsCanUnlock(item(UnlockType::Level, 4)));

  // Two stars miss the price of 3 until the second stage gets one: 2 + 1 = 3.
  ItemData star = item(UnlockType::Star, 3);
  EXPECT_EQ(ItemExtend::totalStar(), 2);
  EXPECT_FALSE(ItemExtend::IsCanUnlock(star));
  (*stages->list)[1]->star = 1;
  EXPECT_TRUE(ItemExtend::IsCanUnlock(star)) << "summed at every call";
  EXPECT_EQ(ItemExtend::GetPriceColor(star, colors), kStar);

  // A lucky item can't be unlocked from totals, yet its price keeps its own colour instead of the
  // "not enough" one.
  ItemData lucky = item(UnlockType::Lucky, 1);
  EXPECT_FALSE(ItemExtend::IsCanUnlock(lucky));
  EXPECT_EQ(ItemExtend::GetPriceColor(lucky, colors), kLucky);
  EXPECT_EQ(ItemExtend::GetColorByCanUnlock(lucky, colors), colors.lockColor);
  // A video item counts as unlockable even with a price of -1, since no total is compared with it.
  ItemData video = item(UnlockType::Ads, -1);
  EXPECT_TRUE(ItemExtend::IsCanUnlock(video));
  EXPECT_EQ(ItemExtend::GetPriceColor(video, colors), kVideo);
  EXPECT_EQ(ItemExtend::GetColorByCanUnlock(video, colors), colors.unLockColor);
  EXPECT_EQ(ItemExtend::GetPriceColor(item(UnlockType::None, 1), colors), colors.notEnoughtColor);

  // The main image follows the unlocked flag alone: a price of 1 is well within the 200 coins, but
  // the locked item still gets the lock colour.
  EXPECT_EQ(ItemExtend::GetMainImageColor(item(UnlockType::Coin, 1, 0, true), colors), colors.unLockColor);
  EXPECT_EQ(ItemExtend::GetMainImageColor(item(UnlockType::Coin, 1), colors), colors.lockColor);
}

TEST_F(ItemTexts, WithoutASaveRecordTheTotalsAreZero) {
  // The stages stay in place with one unlocked, so a level of 0 shows that the missing record
  // decides before the stages are counted.
  DataManager::gameData = nullptr;
  EXPECT_EQ(ItemExtend::totalCoin(), 0);
  EXPECT_EQ(ItemExtend::totalDiamond(), 0);
  EXPECT_EQ(ItemExtend::userLevel(), 0);
  EXPECT_FALSE(ItemExtend::IsCanUnlock(item(UnlockType::Coin, 1)));
}

TEST(ItemColours, TheAssetsDefaults) {
  ItemUnlockTypeColor c;
  EXPECT_EQ(c.coinColor, Color::clear());
  EXPECT_EQ(c.videoColor, Color::clear());
  EXPECT_EQ(c.notEnoughtColor, Color(0, 0, 0, 0.95f));
  EXPECT_EQ(c.lockColor, Color(0, 0, 0, 0.95f));
  EXPECT_EQ(c.unLockColor, Color::white());
  // Covert makes a partial copy: name and price carry over, while the id stays unset and the count
  // of 4 falls back to 0.
  ItemData t;
  t.id = "kept out";
  t.name = "copied";
  t.unlockPrice = 9;
  t.count = 4;
  ItemData copy = ItemExtend::Covert(t);
  EXPECT_EQ(TextOr(copy.name, ""), "copied");
  EXPECT_EQ(copy.unlockPrice, 9);
  EXPECT_FALSE(copy.id);
  EXPECT_EQ(copy.count, 0);
}

TEST_F(ItemTexts, CellsRaiseTheirSelectionAndShowTheFruitOrTheLock) {
  auto cellGo = &app::skinCellPrefab(app::sharedArt())(scene(), &ui());
  SkinUI* cell = cellGo->getComponent<SkinUI>();
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->noticeObj->activeSelf()) << "the notice hides at creation";
  std::vector<Component*> picked;
  // Pressing with no listener must do nothing; the same press after a listener is added reports
  // the cell itself.
  cell->button->press();
  EXPECT_TRUE(picked.empty());
  cell->OnSelected.add([&](Component* c) { picked.push_back(c); });
  cell->button->press();
  EXPECT_EQ(picked, std::vector<Component*>{cell});

  auto fruit = std::make_shared<SkinData>();
  fruit->mainSprite = app::sharedArt().sprite("fruit/apple");
  cell->data = fruit;
  // The cell shares the fruit but reads it only in FillData, so changing isUnlocked needs another
  // call before the picture changes.
  cell->FillData(false);
  EXPECT_EQ(cell->imageMain->sprite, cell->imageLock) << "locked";
  fruit->isUnlocked = true;
  cell->FillData(false);
  EXPECT_EQ(cell->imageMain->sprite, fruit->mainSprite);
  cell->data = nullptr;
  // Must exist before the call below, or the message would not be caught.
  LogCapture logs;
  cell->FillData(false);
  EXPECT_EQ(cell->imageMain->sprite, fruit->mainSprite) << "left as it was";
  EXPECT_TRUE(logs.contains("FillData without a fruit"));

  // A cell without a button or notice is made without error.
  auto& bare = createUI(scene(), "Bare", &ui()).addComponent<SkinUI>();
  EXPECT_FALSE(bare.button);
}

TEST_F(ItemTexts, AListOfFruitCellsOnACapturedFrame) {
  auto skins = catalog_assets::LoadSkins(catalog_assets::DataFile("skins"));
  ASSERT_TRUE(skins && skins->list->size() >= 6);
  const auto& art = app::sharedArt();
  auto& back = createUI(scene(), "Back", &ui());
  rectOf(back).stretch();
  app::slicedImage(back, art, "ui/panel");
  auto& content = createUI(scene(), "Content", &back.transform());
  rectOf(content).stretch();
  GameObject& tmpl = makeTemplate(scene(), &content.transform(), app::skinCellPrefab(art));
  auto& list = scene().create("FruitList").addComponentWith<GameObjectExtend<SkinUI>>([&](GameObjectExtend<SkinUI>& l) {
    l.item = &tmpl;
    l.contentRect = &rectOf(content);
  });
  int i = 0;
  for (auto& fruit : *skins->list) {
    // The picture is looked up by name before FillData, which takes the sprite from the fruit.
    fruit->mainSprite = art.sprite(fruit->mainSpriteName);
    // Unlocks just the first row, so the frame shows both fruits and locks, and the first card has
    // a fruit to sample.
    fruit->isUnlocked = i < 3;
    SkinUI* cell = list.Add(false);
    ASSERT_TRUE(cell);
    cell->data = fruit;
    cell->index->text = std::to_string(i + 1);
    cell->FillData(false);
    // Three cells to a row, 260 units apart across and 300 down. Cell 4 is column 1, row 1: x =
    // -260 + 260 = 0, y = 480 - 300 = 180.
    rectOf(cell->gameObject()).anchoredPosition = {-260.f + 260.f * static_cast<float>(i % 3), 480.f - 300.f * static_cast<float>(i / 3)};
    ++i;
  }
  frames(1);
  auto png = std::filesystem::path(::testing::TempDir()) / "fruit_cells.png";
  ASSERT_TRUE(h->engine().capture(png));
  auto img = readPng(png);
  ASSERT_TRUE(img);
  // The first card's picture differs from the cream card around it.
  Rgba8 card = img->at(140, 270), pic = img->at(140, 229);
  // The channels widen to int before the subtraction, so a darker picture gives a negative
  // difference for abs instead of wrapping round.
  EXPECT_GT(std::abs(card.r - pic.r) + std::abs(card.g - pic.g) + std::abs(card.b - pic.b), 60);
  // The folder must already exist, as copy_file does not create it. Overwriting lets a repeated
  // run replace its earlier picture instead of throwing.
  if (const char* keep = std::getenv("SB_KEEP_SHOTS"))
    std::filesystem::copy_file(png, std::filesystem::path(keep) / "fruit_cells.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
