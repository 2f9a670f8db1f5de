/*
 * Fills a gallery of fruit cells and ties the selected fruit to the catalogue's current entry and
 * the cocktail panel. InitData builds the cells, FillData redraws them and picks a fruit, and a
 * tap goes through OnSelected; both paths end in FillCocktailData. The static Show and Hide move
 * the weapon and the main screen around the popup's own animation. Play starts the game from the
 * callback given to Hide.
 */
#include "screens/popup_skin.hpp"

#include "audio/sound_manager.hpp"
#include "data/data_manager.hpp"
#include "data/item_extend.hpp"
#include "engine/core/log.hpp"
#include "gameplay/game_state_manager.hpp"
#include "gameplay/playfield/weapon.hpp"
#include "screens/game_ui_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace eng;

::SkinDatas* PopupSkin::skinDatas() { return DataManager::SkinDatas(); }

std::shared_ptr<SkinData> PopupSkin::currentData() {
  ::SkinDatas* d = skinDatas();
  return d ? d->Current() : nullptr;
}

void PopupSkin::currentData(const std::shared_ptr<SkinData>& value) {
  if (::SkinDatas* d = skinDatas()) d->SetCurrent(value);
}

void PopupSkin::DataStatus(const std::string& value) {
  if (!instance || !instance->dataStatus) return;
  instance->dataStatus->text = value;
  instance->dataStatus->gameObject().setActive(!value.empty());
}

void PopupSkin::Show() { Show(nullptr, nullptr, nullptr); }

void PopupSkin::Show(Action onStart, Action onCompleted, Action onHide) {
  // The test comes before any change, so a refused call leaves the weapon and the main screen
  // where they are and drops all three callbacks.
  if (AnyScreenShowsIn()) return;
  WeaponManager::SetCurrentWeaponPos(PosScreen::Hide, 0.25f);
  if (UIAnimation* main = GameUIManager::MainScreen()) main->Hide();
  if (instance) instance->AnimShow(std::move(onStart), std::move(onCompleted), std::move(onHide));
}

void PopupSkin::Hide() { Hide(nullptr); }

void PopupSkin::Hide(Action onCompleted) {
  // With a callback the caller decides what follows, as the play button does by starting the game,
  // so the main screen is not brought back here.
  if (!onCompleted) {
    WeaponManager::SetCurrentWeaponPos(PosScreen::Main, 0.25f);
    if (UIAnimation* main = GameUIManager::MainScreen()) main->Show();
  }
  if (instance) instance->AnimHide(std::move(onCompleted));
}

void PopupSkin::start() {
  PopupBase::start();
  DataStatus("Let's play!");
  if (backButton) backButton->onClick.addListener([] { Hide(nullptr); });
  if (playButton) playButton->onClick.addListener([] { Hide([] { GameStateManager::Init(); }); });
}

void PopupSkin::InitData() {
  ::SkinDatas* datas = skinDatas();
  // Cells that are already built are kept, so a repeated call adds no duplicates.
  if (!datas || !datas->list || instance != this || !items.empty()) return;
  BuildCells(*datas->list, [this](SkinUI& cell, const std::shared_ptr<SkinData>& fruit) {
    cell.data = fruit;
    cell.FillData(false);
    cell.OnSelected.add(life(), [this](Component* c) { OnSelected(c); });
    objList.emplace_back(&cell);
  });
}

void PopupSkin::FillData() {
  if (!instance) return;
  for (auto& cell : objList)
    if (cell) cell->FillData(false);
  ::SkinDatas* datas = skinDatas();
  // A refill moves the selection: the last entry of the unlocked list becomes current, even if the
  // player had tapped another fruit.
  auto unlocked = datas ? datas->unlockedList() : std::nullopt;
  // With nothing unlocked the current fruit stays as it is, rather than reading past an empty list.
  if (unlocked && !unlocked->empty()) currentData(unlocked->back());
  FillCocktailData(currentData());
}

void PopupSkin::ResetData() {
  objList.clear();
  RemoveAllChildren(true);
}

void PopupSkin::OnSelected(Component* c) {
  auto* cell = dynamic_cast<SkinUI*>(c);
  if (!cell || !cell->data) return;
  // A locked fruit becomes current too; its lock state changes only the sound and the texts.
  currentData(cell->data);
  DataStatus(ItemExtend::GetPriceLong(*cell->data));
  SoundManager::Play(cell->data->isUnlocked ? "sfx_click" : "sfx_lock");
  FillCocktailData(cell->data);
}

void PopupSkin::FillCocktailData(const std::shared_ptr<SkinData>& fruit) {
  UIImage* image = cocktailImage.get();
  std::shared_ptr<CocktailData> cocktail;
  if (fruit)
    if (::CocktailDatas* cocktails = DataManager::CocktailDatas(); cocktails && cocktails->list)
      for (auto& c : *cocktails->list)
        if (c->id == fruit->id) {
          cocktail = c;
          break;
        }
  std::string status;
  // A cocktail is looked up only for a non-null fruit, so finding one also proves that fruit can
  // be read here.
  if (cocktail && fruit->isUnlocked) {
    if (image) image->sprite = cocktail->mainSprite;
    if (cocktail->isUnlocked) {
      if (image) image->color = Color::rgba8(255, 255, 255, 255);
      status = "Get " + std::to_string(cocktail->rewardValue) + " coins per mix";
    } else {
      // The real sprite under a nearly black tint shows the cocktail's outline until it is
      // unlocked.
      if (image) image->color = Color::rgba8(0, 0, 0, 200);
      status = "Mix all " + TextOr(fruit->name, "") + " to creat";
    }
  } else {
    if (image) {
      // The white tint is set again because an earlier selection may have left the dark one on
      // this image.
      image->color = Color::rgba8(255, 255, 255, 255);
      image->sprite = cocktailLock;
    }
    // A cocktail found here means the fruit is locked; none means there is no fruit or no cocktail
    // with its id.
    status = cocktail ? "Let't play to find!" : "Have you unlocked all?";
  }
  if (cocktailStatus) cocktailStatus->text = status;
}
