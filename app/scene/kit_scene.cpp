#include "app/scene/kit_scene.hpp"

#include "app/scene/scene_parts.hpp"
#include "ui/layout_group.hpp"
#include "ui/popup_mes.hpp"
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

}  // namespace app
