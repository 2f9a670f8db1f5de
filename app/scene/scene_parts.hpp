#pragma once
// Small builders shared by the scene's assembly files: interface children placed by anchors,
// labels, nine-sliced images from the art, and the art itself, drawn once per process.
#include "engine/gui/widgets.hpp"
#include "gameplay/art/game_art.hpp"
#include "ui/ui_animation.hpp"

namespace app {

eng::GameObject& uiChild(eng::Scene& s, const char* name, eng::Transform& parent, eng::Vec2 anchorMin,
                         eng::Vec2 anchorMax, eng::Vec2 pos, eng::Vec2 size);
eng::Text& label(eng::Scene& s, const char* name, eng::Transform& parent, eng::Vec2 anchor, eng::Vec2 pos,
                 eng::Vec2 size, int fontSize, eng::Color c, bool bold = false);
// A nine-sliced panel or button image from the art, tinted.
eng::UIImage& slicedImage(eng::GameObject& go, const art::GameArt& art, const char* sprite,
                          eng::Color tint = eng::Color::white());
// A tinted art button with a bold white caption.
eng::Button& artButton(eng::Scene& s, const char* name, eng::Transform& parent, const art::GameArt& art,
                       eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, eng::Color tint, const char* caption,
                       eng::Text** captionOut = nullptr);
// A picture from the art that takes no taps, its aspect kept, turned by angle degrees.
eng::UIImage& picture(eng::Scene& s, const char* name, eng::Transform& parent, const art::GameArt& art,
                      const char* sprite, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float angle = 0);
// A view that slides in from and out to one screen edge.
UIAnimation& slideAnim(eng::GameObject& go, UIAnimation::MovePosition edge, UIAnimation::NavigationType nav);
// How every popup dims what lies behind it.
inline const eng::Color kPopupDim = eng::Color(0.08f, 0.04f, 0.1f, 0.55f);
// The look of an on/off switch on a toggle's object: grey with its knob on the left while off,
// green with the knob on the right while on (the toggle's graphic). Answers the grey base, the
// toggle's target graphic.
eng::UIImage& switchLook(eng::Scene& s, eng::GameObject& go, eng::Toggle& toggle, const art::GameArt& art);
// A slider's round handle, riding on its value.
void sliderHandle(eng::Scene& s, eng::Slider& slider, const art::GameArt& art);
// A dialog's full-screen dimmed backdrop, which takes the taps meant for what lies under it, and
// its quick fade as a registered popup.
UIAnimation& popupBackdrop(eng::GameObject& go);
// The art is drawn once per process; scenes built later share it.
const art::GameArt& sharedArt();

// The panels' colours: the title ink, body text and the two button tints.
inline const eng::Color kInk = eng::Color::rgba8(120, 40, 40);
inline const eng::Color kBodyInk = eng::Color::rgba8(90, 60, 50);
inline const eng::Color kWarmButton = eng::Color::rgba8(255, 150, 80);
inline const eng::Color kCoolButton = eng::Color::rgba8(90, 190, 120);

}  // namespace app
