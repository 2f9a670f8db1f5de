// The playfield under self-play: whole frames of a level, and one frame at its busiest (a throw
// through several fruits while halves fly and the blender fills).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/scene/build_scene.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/game_manager.hpp"
#include "gameplay/game_statistics.hpp"

namespace {

std::unique_ptr<eng::Engine> makeGame(const char* tag) {
  eng::log::setEcho(false);
  eng::EngineOptions o;
  o.headless = true;
  o.seed = 3;
  o.dataDir = std::filesystem::temp_directory_path() / tag;
  std::filesystem::remove_all(o.dataDir);
  auto e = std::make_unique<eng::Engine>(o);
  app::resetStatics();
  app::SceneOptions so;
  so.autoplay = true;
  so.seed = 3;
  app::buildScene(*e, so);
  return e;
}

// Frames of self-play, levels after levels, as the headless demo runs them.
void BM_PlayfieldFrame(benchmark::State& state) {
  auto e = makeGame("sb-bench-play");
  e->runFrames(120);
  for (auto _ : state) e->step();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayfieldFrame)->Unit(benchmark::kMicrosecond);

// The second after a throw cut several fruits: halves in the air, the blender filling. Each
// repetition replays the same seeded run up to that moment, then times that second's frames.
void BM_PlayfieldBusiestSecond(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = makeGame("sb-bench-busy");
    e->runUntil([] { return GameStatistics::Process() >= 4; }, 60);
    state.ResumeTiming();
    e->runFrames(60);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["per_frame_us"] = benchmark::Counter(60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayfieldBusiestSecond)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
