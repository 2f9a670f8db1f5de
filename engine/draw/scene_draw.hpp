#pragma once
// Draws a scene: the main camera's world, then every canvas on top. The app assigns drawScene to
// Engine::drawScene and registers advanceParticlesAndTrails as a frame hook (installDrawing does
// both).
#include <optional>

#include "engine/core/scene.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/text_layout.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class Engine;
class Text;

// Clears with the main camera's background (dark grey without a camera), draws the world as that
// camera sees it, then the interface.
void drawScene(Renderer& renderer, Scene& scene);
// The world renderers, sorted, into the current target of this size; nothing is cleared.
void drawWorld(Renderer& renderer, Scene& scene, const Camera& camera, int width, int height);
// Every canvas in drawing order, in screen pixels.
void drawCanvases(Renderer& renderer, Scene& scene);
// The layout a text of a canvas of this scale is drawn with: its rect's box and, when it fits
// to its box, the size it shrank to.
TextLayoutParams drawnTextParams(const Text& text, float scale);

// Particles and trails, one frame of game time.
void advanceParticlesAndTrails(Scene& scene);
void installDrawing(Engine& engine);

// Renders the world (no interface) as the camera sees it into an off-screen image, e.g. the
// screen size times an up-scale for a sharp developer screenshot.
struct CameraCapture {
  int width = 0;
  int height = 0;
  bool transparent = false;  // leave the background clear instead of the camera's colour

  // Empty image (and an error line) if the target cannot be made. A null camera means the main one.
  Image render(Renderer& renderer, Scene& scene, const Camera* camera = nullptr) const;
};

}  // namespace eng
