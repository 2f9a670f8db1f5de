/*
 * Chooses a gallery cell's picture from the unlocked flag of its fruit; a locked fruit without a
 * lock picture keeps the sprite already there, and ItemUI only logs.
 */
#include "ui/skin_ui.hpp"

#include "data/data_manager.hpp"
#include "engine/core/log.hpp"

using namespace eng;

std::shared_ptr<::UserData> SkinUI::userData() { return DataManager::UserData(); }

void SkinUI::FillData(bool) {
  if (!data) {
    log::error("[SkinUI] " + gameObject().name + ": FillData without a fruit");
    return;
  }
  UIImage* image = imageMain.get();
  if (!image) return;
  if (data->isUnlocked)
    image->sprite = data->mainSprite;
  else if (imageLock)
    image->sprite = imageLock;
}

void ItemUI::FillData(bool) { log::info("FillData"); }
