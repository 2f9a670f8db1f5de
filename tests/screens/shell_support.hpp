#pragma once
// The real scene with its shell, headless on the simulated clock, with the analytics events kept
// in memory and helpers to reach the shell's screens.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/scene/build_scene.hpp"
#include "app/scene/self_play.hpp"
#include "data/data_manager.hpp"
#include "engine/core/time.hpp"
#include "gameplay/game_state_manager.hpp"
#include "screens/game_ui_manager.hpp"
#include "screens/screen_hooks.hpp"
#include "screens/ui_in_game.hpp"
#include "screens/ui_main_screen.hpp"
#include "services/analytics_journal.hpp"
#include "services/analytics_manager.hpp"
#include "tests/support/harness.hpp"
#include "ui/popup_mes.hpp"

namespace test {

// Where captured frames go: $SB_SHOTS when set (to look at them), else the test's temporary folder.
inline std::filesystem::path shotDir(const TempDir& tmp) {
  const char* d = std::getenv("SB_SHOTS");
  return d ? std::filesystem::path(d) : tmp.path;
}

struct Shell {
  Harness h;
  std::vector<std::pair<std::string, AnalyticsData>> events;
  std::vector<GameState> states;

  explicit Shell(app::SceneOptions o = {}, const std::function<void()>& beforeFirstFrame = {}, eng::Vec2 size = {540, 960})
      : h(options(size)) {
    app::resetStatics();
    app::buildScene(h.engine(), o);
    AnalyticsManager::setSink([this](const std::string& n, const AnalyticsData& d) { events.emplace_back(n, d); });
    GameStateManager::OnStateChanged.add([this](GameState c, GameState) { states.push_back(c); });
    if (beforeFirstFrame) beforeFirstFrame();
  }
  ~Shell() { AnalyticsManager::useLocalSink(); }

  static eng::EngineOptions options(eng::Vec2 size = {540, 960}) {
    eng::EngineOptions o;
    o.width = static_cast<int>(size.x);
    o.height = static_cast<int>(size.y);
    o.seed = 3;
    o.clock = "2030-01-01T12:00:00";
    return o;
  }
  GameUIManager& shell() { return *GameUIManager::instance(); }
  UIAnimation& main() { return *GameUIManager::MainScreen(); }
  UIInGame& hud() { return *shell().inGameScreen; }
  GameState state() const { return GameStateManager::CurrentState(); }
  bool runUntil(const std::function<bool()>& done, float seconds = 10) { return h.runUntil(done, seconds); }
  bool atMainScreen() {
    return runUntil([&] { return state() == GameState::Idle && main().Status() == UIAnimStatus::IsShow; });
  }
  bool tapPlay() { return app::SelfPlay::tapButton(UIMainScreen::instance()->playButton.get()); }
  bool inPlay() {
    return runUntil([&] { return state() == GameState::Play && hud().Status() == UIAnimStatus::IsShow; });
  }
  // Screen views go to the mobile backend only, so they are read back from the journal.
  int screenViews() const {
    std::ifstream in(analytics_journal::path());
    int n = 0;
    for (std::string line; std::getline(in, line);)
      n += line.find("\"destination\":\"firebase\",\"event\":\"screen_view\"") != std::string::npos;
    return n;
  }
  // Open events besides the one the hub sends by itself on the first start.
  int opensFromTheShell() const { return count("open") - count("open_firsttime"); }
  int count(const std::string& event) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.first == event; }));
  }
  // The dialog's texts: title, message, confirm and cancel labels ("" when that button is hidden).
  std::vector<std::string> dialog() const {
    PopupMes* p = PopupMes::instance();
    if (!p || PopupMes::Status() == UIAnimStatus::IsHide) return {};
    std::string cancel = p->cancelButton && p->cancelButton->gameObject().activeSelf() ? p->cancelButtonContent->text : "";
    return {p->title->text, p->message->text, p->confirmButtonContent->text, cancel};
  }
};

}  // namespace test
