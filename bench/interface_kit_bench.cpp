/*
 * Times two kinds of interface work on a scene from the test harness: drawing a canvas of images,
 * and filling and emptying a list. Each benchmark builds its objects before the loop, so the loop
 * holds just the repeated work. The drawing one calls the scene's draw and present directly and
 * never steps the engine.
 */
#include <benchmark/benchmark.h>

#include "data/util/game_object_extend.hpp"
#include "engine/draw/scene_draw.hpp"
#include "engine/gui/widgets.hpp"
#include "tests/support/harness.hpp"
#include "ui/ui_themes.hpp"

namespace {

// The interface pass over 60 images, plain (0) or each under a vertex gradient (1): what the mesh
// effect adds to a frame.
void BM_CanvasImagesWithGradient(benchmark::State& state) {
  eng::log::setEcho(false);
  test::Harness h;
  eng::Scene& s = h.scene();
  auto& canvasGo = eng::createUI(s, "Canvas", nullptr);
  canvasGo.addComponent<eng::Canvas>().fitToScreen();
  auto sprite = eng::Sprite::fromImage("white", eng::Image::filled(64, 64, {255, 255, 255, 255}), 100);
  for (int i = 0; i < 60; ++i) {
    auto& go = eng::createUI(s, "band", &canvasGo.transform());
    auto& rt = eng::rectOf(go);
    // Six columns and ten rows, from (-400, -850) for image 0 to (400, 770) for image 59; steps of
    // 160 by 180 around images of 150 by 160 leave gaps, so none overlap.
    rt.anchoredPosition = {-400.f + (i % 6) * 160.f, -850.f + (i / 6) * 180.f};
    rt.sizeDelta = {150, 160};
    go.addComponent<eng::UIImage>().sprite = sprite;
    if (state.range(0)) go.addComponent<UIGradient>().gradientType = UIGradient::Type::Vertical;
  }
  eng::Renderer& r = *h.engine().renderer();
  for (auto _ : state) {
    eng::drawScene(r, s);
    r.present();
  }
}
BENCHMARK(BM_CanvasImagesWithGradient)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Empty on purpose: it only gives the list a component type to be built on.
struct Cell : eng::Component {};

// Filling a list of 100 cells from a template and clearing it again, as a gallery does.
void BM_ListFillAndClear(benchmark::State& state) {
  eng::log::setEcho(false);
  test::Harness h;
  eng::Scene& s = h.scene();
  auto& content = eng::createUI(s, "Content", nullptr);
  eng::GameObject& tmpl = eng::makeTemplate(s, &content.transform(), [](eng::Scene& sc, eng::Transform* p) -> eng::GameObject& {
    eng::GameObject& go = eng::createUI(sc, "Cell", p);
    go.addComponent<eng::UIImage>();
    go.addComponent<Cell>();
    // The child makes every copy of the template two objects deep, so cloning and destroying cover
    // a small hierarchy.
    eng::createUI(sc, "Face", &go.transform()).addComponent<eng::CanvasGroup>();
    return go;
  });
  auto& list = s.create("List").addComponentWith<GameObjectExtend<Cell>>([&](GameObjectExtend<Cell>& l) {
    l.item = &tmpl;
    l.contentRect = &eng::rectOf(content);
  });
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(list.Add(false));
    list.RemoveAllChildren(true);
    // Flushing inside the loop charges the removal of the cells to the iteration that made them
    // and keeps them from piling up.
    s.flushDestroyed();
  }
}
BENCHMARK(BM_ListFillAndClear)->Unit(benchmark::kMicrosecond);

}  // namespace
