/*
 * Puts one frame together: drawScene clears, draws the world through the main camera and lays the
 * canvases on top, while a frame hook moves particles and trails on separately from drawing.
 * CameraCapture reuses drawWorld on an off-screen target; drawWorld leaves clearing and the choice
 * of target to its callers. Without a camera the canvases are still drawn.
 */
#include "engine/draw/scene_draw.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/draw/particles.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/engine.hpp"

namespace eng {

void drawScene(Renderer& renderer, Scene& scene) {
  Camera* camera = Camera::main(scene);
  if (!camera) {
    renderer.clear(Color::rgba8(30, 30, 30));
  } else {
    // Without clearSolid the target's existing contents stay underneath.
    if (camera->clearSolid) renderer.clear(camera->backgroundColor);
    drawWorld(renderer, scene, *camera, Screen::width, Screen::height);
  }
  drawCanvases(renderer, scene);
}

void drawWorld(Renderer& renderer, Scene& scene, const Camera& camera, int width, int height) {
  struct Item {
    WorldRenderer* renderer;
    float z;
  };
  std::vector<Item> items;
  for (WorldRenderer* r : scene.findObjectsOfType<WorldRenderer>())
    if (r->isActiveAndEnabled()) items.push_back({r, r->transform().position().z});
  // Found in creation order, so the stable sort keeps that as the last tie-break.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
    // At equal order the larger z is drawn first, so z = 1 ends up on top of z = 5.
    return a.z > b.z;
  });
  DrawContext ctx{renderer, camera.worldToPixels(width, height), camera.pixelsPerUnit(height), {}};
  for (const Item& item : items) item.renderer->draw(ctx);
}

void advanceParticlesAndTrails(Scene& scene) {
  for (ParticleSystem* p : scene.findObjectsOfType<ParticleSystem>())
    if (p->isActiveAndEnabled()) p->simulate(Time::deltaTime);
  for (TrailRenderer* t : scene.findObjectsOfType<TrailRenderer>())
    if (t->isActiveAndEnabled()) t->advance(Time::time);
}

void installDrawing(Engine& engine) {
  if (engine.drawScene) return;  // once per engine, or particles would advance twice a frame
  engine.drawScene = drawScene;
  // Asks the engine for its scene on each call instead of capturing one, so the hook isn't tied to
  // today's scene.
  engine.frameHooks().push_back([&engine] { advanceParticlesAndTrails(engine.scene()); });
}

Image CameraCapture::render(Renderer& renderer, Scene& scene, const Camera* camera) const {
  if (!camera) camera = Camera::main(scene);
  if (!camera) {
    log::error("CameraCapture: no camera to render");
    return {};
  }
  if (width <= 0 || height <= 0) {
    log::error("CameraCapture: bad size " + std::to_string(width) + "x" + std::to_string(height));
    return {};
  }
  auto target = renderer.createTargetTexture(width, height);
  if (!target) return {};
  Texture* previous = renderer.target();
  renderer.setTarget(target.get());
  renderer.clear(transparent ? Color::clear() : camera->backgroundColor);
  drawWorld(renderer, scene, *camera, width, height);
  // Pixels must be read while the off-screen target is current; the previous target goes back
  // before this one is released on return.
  Image image = renderer.readPixels();
  renderer.setTarget(previous);
  return image;
}

}  // namespace eng
