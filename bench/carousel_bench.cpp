// The per-frame cost of a 30-card fruit carousel: at rest it only measures distances, moving it
// also rewrites every card's alpha, scale, turn and depth.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/scene/carousel_scene.hpp"
#include "app/scene/scene_parts.hpp"
#include "data/catalog_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/canvas.hpp"
#include "engine/runtime/engine.hpp"

namespace {

void BM_CarouselFrame(benchmark::State& state) {
  bool moving = state.range(0) != 0;
  eng::log::setEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "sb-bench-carousel";
  eng::EngineOptions o;
  o.headless = true;
  o.audio = false;
  o.dataDir = dir;
  eng::Engine engine(o);
  eng::Scene& s = engine.scene();
  auto& canvas = eng::createUI(s, "Canvas", nullptr);
  canvas.addComponent<eng::Canvas>().referenceResolution = {1080, 1920};
  const auto& art = app::sharedArt();
  auto skins = catalog_assets::LoadSkins(catalog_assets::DataFile("skins"));
  std::vector<std::shared_ptr<SkinData>> fruits;
  for (int i = 0; i < 30; ++i) fruits.push_back((*skins->list)[static_cast<size_t>(i) % skins->list->size()]);
  auto c = app::buildHorizontalCarousel(s, canvas.transform(), art, {0, 0}, false);
  app::fillCarousel(*c.snap, art, fruits);
  for (int i = 0; i < 60; ++i) engine.step();
  c.snap->currentIndex = -1;  // nothing snaps: the row moves only as the benchmark moves it
  float x = 0;
  for (auto _ : state) {
    if (moving) c.snap->contentRect->anchoredPosition.x = x -= 0.5f;
    engine.step();
  }
  state.counters["cards"] = c.snap->itemsLength();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CarouselFrame)->Arg(0)->Arg(1)->ArgName("moving")->Unit(benchmark::kMicrosecond);

}  // namespace
