#pragma once
// A line that says what to do after a level, until the result screen exists: a tap (or self-play)
// moves on to the next level or the next try.
#include "engine/gui/widgets.hpp"
#include "gameplay/game_state.hpp"

namespace app {

class PlayHud : public eng::Component {
 public:
  eng::Ref<eng::Text> message;
  bool autoplay = false;

  void awake() override;

 private:
  void onState(GameState now);
};

}  // namespace app
