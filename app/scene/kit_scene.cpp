/*
 * Builds three separate pieces of the interface: the message popup, the prefab of the fruit cell
 * and the frame rate display with its switch. Each creates its objects in code and then adds a
 * component that is given pointers to the parts it will fill or listen to. The popup and the
 * display are made at once, while the cell is returned as a function that builds a new card under
 * a given parent on each call.
 */
#include "app/scene/kit_scene.hpp"

#include "app/scene/scene_parts.hpp"
#include "ui/layout_group.hpp"
#include "ui/popup_mes.hpp"
#include "ui/skin_ui.hpp"
#include "ui/ui_widgets.hpp"
#include "engine/draw/world_renderers.hpp"
#include "ui/ui_animation.hpp"

using namespace eng;

namespace app {

PopupMes& buildPopupMes(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "PopupMes", root, {0, 0}, {1, 1}, {}, {});
  auto& anim = popupBackdrop(go);
  auto& panel = uiChild(s, "Panel", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {880, 640});
  slicedImage(panel, art, "ui/panel");
  auto& title = label(s, "Title", panel.transform(), {0.5f, 1}, {0, -95}, {760, 100}, 60, kInk, true);
  auto& message = label(s, "Message", panel.transform(), {0.5f, 0.5f}, {0, 35}, {740, 250}, 44, kBodyInk);
  message.lineSpacing = 1.1f;
  // The row places the buttons, which is why both are given an empty position. Together they take
  // 330 + 50 + 330 = 710 of its 760.
  auto& row = uiChild(s, "Buttons", panel.transform(), {0.5f, 0}, {0.5f, 0}, {0, 120}, {760, 120});
  row.addComponent<HorizontalLayoutGroup>().spacing = 50;
  // Filled in by the button builder through its last argument, so the popup can change the
  // captions for each message.
  eng::Text* cancelLabel = nullptr;
  eng::Text* confirmLabel = nullptr;
  Button& cancel = artButton(s, "Cancel", row.transform(), art, {0.5f, 0.5f}, {}, {330, 120}, kCoolButton, "Cancel",
                             &cancelLabel);
  Button& confirm = artButton(s, "Confirm", row.transform(), art, {0.5f, 0.5f}, {}, {330, 120}, kWarmButton, "Ok",
                              &confirmLabel);
  return go.addComponentWith<PopupMes>([&](PopupMes& p) {
    p.anim = &anim;
    p.title = &title;
    p.message = &message;
    p.confirmButton = &confirm;
    p.confirmButtonContent = confirmLabel;
    p.cancelButton = &cancel;
    p.cancelButtonContent = cancelLabel;
  });
}

// Only the pointer to the art is captured, so the art must outlive the prefab. The main image has
// no sprite yet; it is handed to the cell component along with the padlock.
Prefab skinCellPrefab(const art::GameArt& art) {
  const art::GameArt* a = &art;
  return [a](Scene& s, Transform* parent) -> GameObject& {
    auto& go = createUI(s, "SkinCell", parent);
    // In the fruit gallery's slots of 240 by 270 this leaves 20 between neighbouring cards both
    // ways.
    rectOf(go).sizeDelta = {220, 250};
    auto& card = slicedImage(go, *a, "ui/panel");
    auto& pic = uiChild(s, "Image", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 22}, {150, 150});
    auto& image = pic.addComponent<UIImage>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    auto& number = label(s, "Index", go.transform(), {0.5f, 0}, {0, 40}, {180, 50}, 34, kBodyInk, true);
    auto& notice = uiChild(s, "Notice", go.transform(), {1, 1}, {1, 1}, {-30, -30}, {36, 36});
    notice.addComponent<UIImage>().color = Color::rgba8(230, 70, 60);
    auto& button = go.addComponent<Button>();
    button.targetGraphic = &card;
    go.addComponentWith<SkinUI>([&](SkinUI& c) {
      c.imageMain = &image;
      c.index = &number;
      c.button = &button;
      c.imageLock = a->sprite("ui/lock");
      c.noticeObj = &notice;
    });
    return go;
  };
}

// The readout is made of world objects with their own positions, while its switch is an interface
// child of `debugControls`. The returned object is the readout's root, which starts inactive.
GameObject& buildFpsDisplay(Scene& s, Transform& debugControls) {
  auto& root = s.create("FPSDisplay");
  root.transform().localPosition = {-2.05f, 3.55f, 0};
  auto& back = s.create("Back", &root.transform());
  auto& plate = back.addComponent<ShapeRenderer>();
  plate.setRect({1.3f, 1.0f});
  plate.color = Color(0.05f, 0.03f, 0.08f, 0.6f);
  // The plate sorts at 90 and the texts at 91, so the texts are drawn over it.
  plate.sortingOrder = 90;
  TextMesh* values[4] = {};
  const char* captions[4] = {"max", "avg", "min", "now"};
  for (int i = 0; i < 4; ++i) {
    // The four rows lie evenly about the middle of the plate, at 0.33, 0.11, -0.11 and -0.33,
    // inside its height of 1.0.
    float y = 0.33f - 0.22f * static_cast<float>(i);
    auto& cap = s.create(captions[i], &root.transform()).addComponent<TextMesh>();
    cap.text = captions[i];
    cap.characterSize = 0.16f;
    cap.anchor = TextAnchor::MiddleLeft;
    cap.alignment = TextMesh::Alignment::Left;
    cap.color = Color(1, 1, 1, 0.7f);
    cap.sortingOrder = 91;
    cap.transform().localPosition = {-0.55f, y, 0};
    auto& value = s.create(std::string(captions[i]) + "Value", &root.transform()).addComponent<TextMesh>();
    value.characterSize = 0.2f;
    value.bold = true;
    value.anchor = TextAnchor::MiddleRight;
    value.alignment = TextMesh::Alignment::Right;
    value.sortingOrder = 91;
    value.transform().localPosition = {0.55f, y, 0};
    // The slots follow the order of `captions`, and the display below picks its labels by index.
    // Reordering the captions means reordering those four assignments too.
    values[i] = &value;
  }
  root.addComponent<FPSCounter>();
  root.addComponentWith<FPSDisplay>([&](FPSDisplay& d) {
    d.highestFPSLabel = values[0];
    d.averageFPSLabel = values[1];
    d.lowestFPSLabel = values[2];
    d.currentFPSLabel = values[3];
    d.coloring = {{Color::rgba8(120, 230, 120), 55}, {Color::rgba8(255, 210, 80), 30}, {Color::rgba8(255, 90, 70), 0}};
  });
  root.setActive(false);

  auto& toggleGo = uiChild(s, "FpsToggle", debugControls, {0.5f, 0.5f}, {0.5f, 0.5f}, {360, 0}, {100, 100});
  toggleGo.addComponent<UIImage>().color = Color::rgba8(150, 80, 200);
  label(s, "Label", toggleGo.transform(), {0.5f, 0.5f}, {}, {100, 100}, 30, Color::white(), true).text = "FPS";
  auto& toggle = toggleGo.addComponent<Toggle>();
  // The switch starts off to agree with the hidden readout. If one starting state changes, the
  // other must as well, or the first tap would seem to do nothing.
  toggle.setIsOnWithoutNotify(false);
  // The listener lives on the switch and not on the readout, so it keeps a reference that it can
  // test in case the readout is gone.
  Ref<GameObject> display(root);
  toggle.onValueChanged.addListener([display](bool on) {
    if (display) display->setActive(on);
  });
  return root;
}

}  // namespace app
