#include "app/scene/build_scene.hpp"

#include "app/scene/state_demo.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/gui/widgets.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/game_state_manager.hpp"
#include "ui/touch_panel_event_script.hpp"

using namespace eng;

namespace app {

namespace {
GameObject& uiChild(Scene& s, const char* name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  auto& go = createUI(s, name, &parent);
  auto& rt = rectOf(go);
  rt.setAnchors(anchorMin, anchorMax);
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return go;
}

Text& label(Scene& s, const char* name, Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize, Color c) {
  auto& go = uiChild(s, name, parent, anchor, anchor, pos, size);
  auto& t = go.addComponent<Text>();
  t.fontSize = fontSize;
  t.color = c;
  return t;
}
}  // namespace

void buildScene(Engine& engine) {
  Scene& s = engine.scene();

  s.create("GameStateManager").addComponent<GameStateManager>();

  auto& canvasGo = createUI(s, "Canvas", nullptr);
  auto& canvas = canvasGo.addComponent<Canvas>();
  canvas.referenceResolution = {1080, 1920};
  Transform& root = canvasGo.transform();

  auto& background = uiChild(s, "Background", root, {0, 0}, {1, 1}, {}, {});
  auto& bg = background.addComponent<UIImage>();
  bg.color = Color::rgba8(255, 214, 140);
  bg.raycastTarget = false;

  // The playfield's touch surface: transparent, full screen, under the interface.
  auto& panel = uiChild(s, "TouchPanel", root, {0, 0}, {1, 1}, {}, {});
  panel.addComponent<UIImage>().color = Color::clear();
  panel.addComponent<TouchPanelEventScript>();

  Text& title = label(s, "Title", root, {0.5f, 1}, {0, -200}, {1000, 160}, 110, Color::rgba8(214, 40, 70));
  title.text = "Slice Blend";
  title.bold = true;
  Text& state = label(s, "StateLabel", root, {0.5f, 0.5f}, {0, 60}, {1000, 100}, 64, Color::rgba8(60, 40, 40));
  Text& hint = label(s, "HintLabel", root, {0.5f, 0.5f}, {0, -60}, {1000, 200}, 44, Color::rgba8(90, 70, 70));

  // The debug panel: the switch, the log toggle and the log text.
  auto& debugGo = s.create("DebugMode");
  auto& logPanel = uiChild(s, "LogPanel", root, {0, 0}, {1, 0.3f}, {}, {});
  logPanel.addComponent<UIImage>().color = Color(0, 0, 0, 0.6f);
  Text& logText = label(s, "LogText", logPanel.transform(), {0.5f, 0.5f}, {}, {1040, 540}, 28, Color::white());
  rectOf(logText.gameObject()).stretch();
  logText.alignment = TextAnchor::UpperLeft;
  logPanel.setActive(false);
  auto& debugToggleGo = uiChild(s, "DebugToggle", root, {0, 1}, {0, 1}, {80, -80}, {100, 100});
  debugToggleGo.addComponent<UIImage>().color = Color::rgba8(40, 160, 90);
  auto& debugToggle = debugToggleGo.addComponent<Toggle>();
  auto& logToggleGo = uiChild(s, "LogToggle", debugToggleGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 0}, {100, 100});
  logToggleGo.addComponent<UIImage>().color = Color::rgba8(60, 90, 200);
  auto& logToggle = logToggleGo.addComponent<Toggle>();
  logToggle.setIsOnWithoutNotify(false);
  auto& sendGo = uiChild(s, "SendLog", debugToggleGo.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 0}, {100, 100});
  sendGo.addComponent<UIImage>().color = Color::rgba8(200, 120, 40);
  auto& sendLog = sendGo.addComponent<Button>();
  // Tapping the title a few times turns the debug switch on.
  auto& hidden = title.gameObject().addComponent<Button>();
  title.raycastTarget = true;
  debugGo.addComponentWith<DebugMode>([&](DebugMode& d) {
    d.buttonDebugModeButton = &hidden;
    d.sendDebugButton = &sendLog;
    d.debugModeToggle = &debugToggle;
    d.showLogPanelToggle = &logToggle;
    d.logPanel = &logPanel;
    d.textLog = &logText;
  });

  s.create("GameManager").addComponentWith<StateDemo>([&](StateDemo& c) {
    c.stateLabel = &state;
    c.hintLabel = &hint;
  });
}

}  // namespace app
