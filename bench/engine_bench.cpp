// One headless frame step of a busy scene: 500 components updating and 200 running tweens.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/runtime/engine.hpp"
#include "engine/tween/tween.hpp"

namespace {

struct Spinner : eng::Component {
  float speed = 90;
  // Scaling by the frame time makes speed degrees per second, whatever the frame rate.
  void update() override { transform().localEulerAngles.z += speed * eng::Time::deltaTime; }
};

void BM_FrameStep500Components200Tweens(benchmark::State& state) {
  eng::log::setEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "sb-bench-frame";
  eng::EngineOptions o;
  o.headless = true;
  o.audio = false;
  o.dataDir = dir;
  eng::Engine engine(o);
  auto& root = engine.scene().create("root");
  for (int i = 0; i < 100; ++i) {
    auto& go = engine.scene().create("obj" + std::to_string(i), &root.transform());
    // The five spinners of an object add to the same angle, at 0, 10, 20, 30 and 40 degrees a
    // second, so together they turn it 100 degrees a second.
    for (int k = 0; k < 5; ++k) go.addComponent<Spinner>().speed = static_cast<float>(k * 10);
    if (i < 100) {
      for (int t = 0; t < 2; ++t) {
        eng::Transform* tr = &go.transform();
        eng::tween::to<eng::Vec3>([tr] { return tr->localPosition; }, [tr](eng::Vec3 v) { tr->localPosition = v; },
                                  eng::Vec3{static_cast<float>(i), 5, 0}, 2.f)
            .setTarget(&go)
            .setLoops(-1, eng::LoopType::Yoyo);
      }
    }
  }
  // One step before the timed loop keeps the cost of the scene's first frame out of the result.
  engine.step();
  for (auto _ : state) engine.step();
  state.counters["tweens"] = static_cast<double>(eng::tween::count());
  state.counters["components"] = static_cast<double>(engine.scene().componentCount());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameStep500Components200Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
