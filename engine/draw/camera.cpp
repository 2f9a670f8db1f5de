/*
 * Maps world points to pixels and back for an orthographic view, and picks the camera that counts
 * as the main one. Both directions share pixelsPerUnit and the turn about z, so they undo each
 * other.
 */
#include "engine/draw/camera.hpp"

#include "engine/input/input.hpp"

namespace eng {

Camera* Camera::main() {
  Scene* s = Scene::active();
  return s ? main(*s) : nullptr;
}

Camera* Camera::main(Scene& scene) {
  Camera* any = nullptr;
  for (Camera* c : scene.findObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().tag == "MainCamera") return c;
    if (!any) any = c;
  }
  return any;
}

int Camera::pixelWidth() const { return Screen::width; }
int Camera::pixelHeight() const { return Screen::height; }
float Camera::aspect() const { return Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 1.f; }

Map2 Camera::worldToPixels(int width, int height) const {
  Vec3 eye = transform().position();
  float turn = transform().eulerAngles().z * kDeg2Rad;
  float c = std::cos(turn), s = std::sin(turn);
  float ppu = pixelsPerUnit(height);
  // Applied right to left: the eye moves to the origin, the camera's turn is undone, units become
  // pixels with y flipped, and the origin moves to the centre. With orthographicSize 5 and height
  // 1080 a unit is 108 pixels, so a point one unit above an unturned camera lands at y 432.
  Map2 unturn{c, s, 0, -s, c, 0};
  return Map2::translate({width / 2.f, height / 2.f}) * Map2::scale(ppu, -ppu) * unturn *
         Map2::translate({-eye.x, -eye.y});
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec2 px = worldToPixels(Screen::width, Screen::height)(world.xy());
  return {px.x, static_cast<float>(Screen::height) - px.y, world.z - transform().position().z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  Vec3 eye = transform().position();
  float ppu = pixelsPerUnit(Screen::height);
  // Screen y already points up here, so no flip is needed before turning the offset back into
  // world axes.
  Vec2 offset{(screen.x - Screen::width / 2.f) / ppu, (screen.y - Screen::height / 2.f) / ppu};
  Vec2 w = eye.xy() + rotateDeg(offset, transform().eulerAngles().z);
  return {w.x, w.y, eye.z + screen.z};
}

}  // namespace eng
