// Start-up cost of drawing the game's art, and the rasteriser's basic fills.
#include <benchmark/benchmark.h>

#include "engine/procedural/raster.hpp"
#include "gameplay/art/game_art.hpp"

namespace {

void BM_GameArtBuild(benchmark::State& state) {
  for (auto _ : state) {
    art::GameArt a({.threads = static_cast<int>(state.range(0))});
    benchmark::DoNotOptimize(a.size());
  }
}
BENCHMARK(BM_GameArtBuild)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// A fruit-sized disc with a radial gradient, the commonest fill in the art.
void BM_FillGradientDisc256(benchmark::State& state) {
  eng::Image img = eng::Image::filled(256, 256, {0, 0, 0, 0});
  eng::Shape disc = eng::Shape::circle({128, 128}, 110);
  eng::Paint paint = eng::Paint::radial({90, 90}, 170, eng::Color(1, 0.8f, 0.4f), eng::Color(0.8f, 0.3f, 0.1f));
  for (auto _ : state) {
    eng::fill(img, disc, paint);
    benchmark::DoNotOptimize(img.rgba.data());
  }
}
BENCHMARK(BM_FillGradientDisc256)->Unit(benchmark::kMicrosecond);

// A 60-edge polygon over the same area: polygons pay per edge near their outline.
void BM_FillPolygon60(benchmark::State& state) {
  eng::Image img = eng::Image::filled(256, 256, {0, 0, 0, 0});
  eng::Path p;
  p.moveTo({20, 128}).cubicTo({20, 0}, {236, 0}, {236, 128}).cubicTo({236, 256}, {20, 256}, {20, 128});
  eng::Shape s = p.shape();
  for (auto _ : state) {
    eng::fill(img, s, eng::Color(0.3f, 0.6f, 0.9f));
    benchmark::DoNotOptimize(img.rgba.data());
  }
}
BENCHMARK(BM_FillPolygon60)->Unit(benchmark::kMicrosecond);

}  // namespace
