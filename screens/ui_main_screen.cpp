/*
 * Fills the main screen's labels from the saved data and sends the play button to the shell.
 * `Refresh` does the reading, once at start and again whenever the animation reports that the
 * screen is showing.
 */
#include "screens/ui_main_screen.hpp"

#include "data/data_manager.hpp"
#include "screens/game_ui_manager.hpp"

using namespace eng;

void UIMainScreen::awake() {
  instance_ = this;
  if (!anim) anim = getComponent<UIAnimation>();
  // The labels are right each time the screen begins to show.
  if (anim)
    anim->OnStatusChanged.add(life(), [this](UIAnimStatus s) {
      if (s == UIAnimStatus::IsAnimationShow || s == UIAnimStatus::IsShow) Refresh();
    });
}

void UIMainScreen::start() {
  if (playButton)
    playButton->onClick.addListener([] {
      if (GameUIManager* shell = GameUIManager::instance()) shell->InitGame();
    });
  for (auto& b : comingSoon)
    if (b) b->interactable = false;
  Refresh();
}

void UIMainScreen::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void UIMainScreen::Refresh() {
  auto user = DataManager::UserData();
  if (levelLabel) levelLabel->text = "LEVEL " + std::to_string(user ? user->level : 1);
  if (bestLabel) {
    auto stage = DataManager::CurrentStage();
    // A stage without a score yet leaves the label blank.
    bestLabel->text = stage && stage->score > 0 ? "BEST " + std::to_string(stage->score) : "";
  }
}
