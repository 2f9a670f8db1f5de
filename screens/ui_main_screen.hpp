#pragma once
// The main screen: the player's level and coins, the play button that starts a level through the
// shell, and the buttons of the galleries and the gift, which stay inactive until those exist.
#include <vector>

#include "engine/gui/widgets.hpp"
#include "ui/ui_animation.hpp"

class UIMainScreen : public eng::Component {
 public:
  eng::Ref<UIAnimation> anim;
  eng::Ref<eng::Text> levelLabel;
  eng::Ref<eng::Text> bestLabel;
  eng::Ref<eng::Button> playButton;
  // Shown greyed and without action while the screen they open is not in the scene.
  std::vector<eng::Ref<eng::Button>> comingSoon;

  static UIMainScreen* instance() { return instance_; }
  // The labels as the save record has them now.
  void Refresh();

  void awake() override;
  void start() override;
  void onDestroy() override;
  static void ResetStatics() { instance_ = nullptr; }

 private:
  static inline UIMainScreen* instance_ = nullptr;
};
