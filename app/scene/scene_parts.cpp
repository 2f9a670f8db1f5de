/*
 * Assembles interface pieces from code: most helpers create or dress a game object, add its
 * components and return the part a caller still has to wire up. label, artButton and picture place
 * a new object through uiChild, while slicedImage, slideAnim and popupBackdrop add to an object
 * the caller already has. switchLook and sliderHandle work out their proportions from the size of
 * the object they dress, so that size must be set before they run.
 */
#include "app/scene/scene_parts.hpp"

#include <memory>

using namespace eng;

namespace app {

// With equal anchors, size is the child's own size. With anchors {0, 0} to {1, 1} it is added to
// the parent's, so a zero size covers the parent exactly.
GameObject& uiChild(Scene& s, const char* name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
  auto& go = createUI(s, name, &parent);
  auto& rt = rectOf(go);
  rt.setAnchors(anchorMin, anchorMax);
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return go;
}

eng::Text& label(Scene& s, const char* name, Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size, int fontSize, Color c,
                 bool bold) {
  auto& go = uiChild(s, name, parent, anchor, anchor, pos, size);
  auto& t = go.addComponent<eng::Text>();
  t.fontSize = fontSize;
  t.color = c;
  t.bold = bold;
  return t;
}

UIImage& slicedImage(GameObject& go, const art::GameArt& art, const char* sprite, Color tint) {
  auto& img = go.addComponent<UIImage>();
  img.sprite = art.sprite(sprite);
  img.type = UIImage::Type::Sliced;
  img.color = tint;
  return img;
}

Button& artButton(Scene& s, const char* name, Transform& parent, const art::GameArt& art, Vec2 anchor, Vec2 pos,
                  Vec2 size, Color tint, const char* caption, eng::Text** captionOut) {
  auto& go = uiChild(s, name, parent, anchor, anchor, pos, size);
  auto& img = slicedImage(go, art, "ui/button", tint);
  // The child's name is relied on: buildMainScreen finds "Label" by name to change the caption's
  // font size.
  auto& text = label(s, "Label", go.transform(), {0.5f, 0.5f}, {0, 4}, size, 48, Color::white(), true);
  text.text = caption;
  if (captionOut) *captionOut = &text;
  auto& b = go.addComponent<Button>();
  b.targetGraphic = &img;
  return b;
}

UIImage& picture(Scene& s, const char* name, Transform& parent, const art::GameArt& art, const char* sprite, Vec2 anchor,
                 Vec2 pos, Vec2 size, float angle) {
  auto& go = uiChild(s, name, parent, anchor, anchor, pos, size);
  auto& img = go.addComponent<UIImage>();
  img.sprite = art.sprite(sprite);
  img.preserveAspect = true;
  img.raycastTarget = false;
  go.transform().localEulerAngles = {0, 0, angle};
  return img;
}

UIAnimation& slideAnim(GameObject& go, UIAnimation::MovePosition edge, UIAnimation::NavigationType nav) {
  return go.addComponentWith<UIAnimation>([&](UIAnimation& a) {
    a.navigation = nav;
    a.animationIn = UIAnimation::Type::SlideIn;
    a.animationOut = UIAnimation::Type::SlideOut;
    a.startPos = edge;
    a.endPos = edge;
    a.timeAnimationIn = 0.3f;
    a.timeAnimationOut = 0.2f;
  });
}

UIImage& switchLook(Scene& s, GameObject& go, Toggle& toggle, const art::GameArt& art) {
  auto& base = slicedImage(go, art, "ui/button", Color::rgba8(170, 160, 160));
  // sizeDelta is the real size only while the object's anchors coincide, so a stretched toggle
  // would get a wrong knob.
  Vec2 size = rectOf(go).sizeDelta;
  // For a 200 by 100 switch the knob is 70 wide and inset is 65 - 12 = 53, which leaves 12 units
  // between the knob's edge and the switch's end on either side.
  float knob = size.y * 0.7f, inset = (size.x - knob) / 2 - size.y * 0.12f;
  auto knobAt = [&](Transform& parent, float x) {
    auto& k = uiChild(s, "Knob", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 3}, {knob, knob});
    auto& img = k.addComponent<UIImage>();
    img.sprite = art.sprite("ui/dot");
    img.raycastTarget = false;
  };
  knobAt(go.transform(), -inset);
  // The lit side spans the whole switch and is made after the off knob, so while shown it covers
  // that knob and shows its own on the right.
  auto& on = uiChild(s, "On", go.transform(), {0, 0}, {1, 1}, {}, {});
  rectOf(on).stretch();
  auto& lit = slicedImage(on, art, "ui/button", kCoolButton);
  lit.raycastTarget = false;
  knobAt(on.transform(), inset);
  toggle.targetGraphic = &base;
  toggle.graphic = &lit;
  toggle.setIsOnWithoutNotify(toggle.isOn());  // shows or hides the lit side at once
  return base;
}

void sliderHandle(Scene& s, Slider& slider, const art::GameArt& art) {
  auto& area = rectOf(slider.gameObject());
  // The handle stands a little taller than the slider: a height of 40 gives a handle of 52 with a
  // coloured dot of about 23 inside.
  float d = area.sizeDelta.y * 1.3f;
  auto& go = uiChild(s, "Handle", area, {0, 0.5f}, {0, 0.5f}, {}, {d, d});
  auto& img = go.addComponent<UIImage>();
  img.sprite = art.sprite("ui/dot");
  img.raycastTarget = false;
  auto& rim = uiChild(s, "Rim", go.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {d * 0.45f, d * 0.45f});
  auto& dot = rim.addComponent<UIImage>();
  dot.sprite = art.sprite("ui/dot");
  dot.color = kWarmButton;
  dot.raycastTarget = false;
  slider.handleRect = &rectOf(go);
  // Setting the current value again puts the new handle in its place without telling the value's
  // listeners.
  slider.setValueWithoutNotify(slider.value());
}

UIAnimation& popupBackdrop(GameObject& go) {
  go.addComponent<UIImage>().color = kPopupDim;
  return go.addComponentWith<UIAnimation>([](UIAnimation& a) {
    a.navigation = UIAnimation::NavigationType::Popup;
    a.animationIn = UIAnimation::Type::FadeIn;
    a.animationOut = UIAnimation::Type::FadeOut;
    a.timeAnimationIn = 0.2f;
    a.timeAnimationOut = 0.15f;
  });
}

const art::GameArt& sharedArt() {
  // Built on the first call and kept until the process exits, so the returned reference stays good
  // across scenes.
  static std::unique_ptr<art::GameArt> art = std::make_unique<art::GameArt>();
  return *art;
}

}  // namespace app
