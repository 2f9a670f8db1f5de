#pragma once
// The orthographic 2-D camera. It sits at its transform's position and sees the x-y plane;
// world z only orders drawing (and is the depth worldToScreenPoint reports). Of its rotation only
// the turn about z is used.
#include "engine/core/scene.hpp"
#include "engine/draw/draw_context.hpp"

namespace eng {

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the view height, world units
  Color backgroundColor = Color::rgba8(49, 77, 121);
  bool clearSolid = true;      // false leaves the previous frame under the new one

  // The first active, enabled camera on an object tagged "MainCamera", else any active one.
  static Camera* main();
  static Camera* main(Scene& scene);

  int pixelWidth() const;   // the current screen
  int pixelHeight() const;
  float aspect() const;

  // Screen pixels with the origin bottom-left; z is the distance in front of the camera.
  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;

  // World x-y to pixels of a target of this size (y down). A bigger target sees the same area.
  Map2 worldToPixels(int width, int height) const;
  float pixelsPerUnit(int height) const { return orthographicSize > 0 ? height / (2 * orthographicSize) : 1.f; }
};

}  // namespace eng
