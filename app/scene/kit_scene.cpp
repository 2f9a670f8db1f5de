#include "app/scene/kit_scene.hpp"

#include "app/scene/scene_parts.hpp"
#include "ui/layout_group.hpp"
#include "ui/popup_mes.hpp"
#include "ui/skin_ui.hpp"
#include "ui/ui_animation.hpp"

using namespace eng;

namespace app {

PopupMes& buildPopupMes(Scene& s, Transform& root, const art::GameArt& art) {
  auto& go = uiChild(s, "PopupMes", root, {0, 0}, {1, 1}, {}, {});
  // The backdrop takes the taps meant for what lies under the dialog.
  go.addComponent<UIImage>().color = Color(0.08f, 0.04f, 0.1f, 0.55f);
  auto& anim = go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    a.navigation = UIAnimation::NavigationType::Popup;
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
    a.timeAnimationIn = 0.2f;
    a.timeAnimationOut = 0.15f;
  });
  auto& panel = uiChild(s, "Panel", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {880, 640});
  slicedImage(panel, art, "ui/panel");
  auto& title = label(s, "Title", panel.transform(), {0.5f, 1}, {0, -95}, {760, 100}, 60, kInk, true);
  auto& message = label(s, "Message", panel.transform(), {0.5f, 0.5f}, {0, 35}, {740, 250}, 44, kBodyInk);
  message.lineSpacing = 1.1f;
  auto& row = uiChild(s, "Buttons", panel.transform(), {0.5f, 0}, {0.5f, 0}, {0, 120}, {760, 120});
  row.addComponent<HorizontalLayoutGroup>().spacing = 50;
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

Prefab skinCellPrefab(const art::GameArt& art) {
  const art::GameArt* a = &art;
  return [a](Scene& s, Transform* parent) -> GameObject& {
    auto& go = createUI(s, "SkinCell", parent);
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

}  // namespace app
