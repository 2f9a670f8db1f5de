#pragma once
// A plain in-game display until the game's own screens exist: score, level, progress, coins and a
// line that says what to do.
#include "engine/gui/widgets.hpp"
#include "gameplay/game_state.hpp"

namespace app {

class PlayHud : public eng::Component {
 public:
  eng::Ref<eng::Text> score;
  eng::Ref<eng::Text> level;
  eng::Ref<eng::UIImage> progress;
  eng::Ref<eng::Text> message;
  bool autoplay = false;

  void awake() override;
  void update() override;

 private:
  void onState(GameState now);
  float total_ = 0;
};

}  // namespace app
