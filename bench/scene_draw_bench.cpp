/*
 * Times drawing a whole scene: sprites, particles and interface text through one draw call for the
 * scene and one present. The scene is built once, and the loop then changes only sprite angles and
 * two labels. The engine is never stepped in the loop, so component updates are not part of the
 * result.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/draw/particles.hpp"
#include "engine/draw/scene_draw.hpp"
#include "engine/gui/widgets.hpp"
#include "tests/support/harness.hpp"

namespace {

eng::Image disc(int size) {
  eng::Image img = eng::Image::filled(size, size, {});
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distances are taken from pixel centres, and the clamp gives full alpha inside, none
      // outside and a one-pixel ramp at the edge.
      float a = std::clamp(r - std::hypot(x + 0.5f - r, y + 0.5f - r), 0.f, 1.f);
      img.set(x, y, {230, 120, 40, static_cast<uint8_t>(a * 255)});
    }
  return img;
}

// A busy playfield frame: 80 turning sprites, 200 live particles and 20 interface labels, two of
// which (score, combo) change every frame.
void BM_DrawScene540x960(benchmark::State& state) {
  eng::log::setEcho(false);
  test::Harness h;  // 540 x 960
  eng::Scene& s = h.scene();
  auto& cam = s.create("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().localPosition = {0, 0, -10};
  cam.addComponent<eng::Camera>();

  auto fruit = eng::Sprite::fromImage("fruit", disc(96), 100);
  std::vector<eng::Transform*> sprites;
  for (int i = 0; i < 80; ++i) {
    auto& go = s.create("fruit");
    go.transform().localPosition = {-2.4f + (i % 8) * 0.68f, -4.4f + (i / 8) * 0.95f, 0};
    auto& sr = go.addComponent<eng::SpriteRenderer>();
    sr.sprite = fruit;
    // Neighbours get different orders, 0, 1, 2 and again 0, so creation order alone does not give
    // the drawing order.
    sr.sortingOrder = i % 3;
    sprites.push_back(&go.transform());
  }

  auto& burst = s.create("juice");
  auto& ps = burst.addComponent<eng::ParticleSystem>();
  ps.main.playOnAwake = false;
  // With this long life, no speed and no play on awake, the 200 particles emitted below are the
  // whole load and stay the same from frame to frame.
  ps.main.startLifetime = 1000;
  ps.main.startSize = eng::MinMax<float>(0.1f, 0.3f);
  ps.main.startSpeed = 0;
  ps.shape.shape = eng::ParticleSystem::Shape::Circle;
  ps.shape.radius = 4;
  ps.fadeOverLifetime = true;
  ps.emit(200);

  auto& canvasGo = eng::createUI(s, "Canvas", nullptr);
  canvasGo.addComponent<eng::Canvas>().fitToScreen();
  std::vector<eng::Text*> labels;
  for (int i = 0; i < 20; ++i) {
    auto& go = eng::createUI(s, "label", &canvasGo.transform());
    auto& rt = eng::rectOf(go);
    rt.anchoredPosition = {-380.f + (i % 4) * 250.f, -800.f + (i / 4) * 400.f};
    rt.sizeDelta = {240, 80};
    auto& t = go.addComponent<eng::Text>();
    t.fontSize = 44;
    // The colour tags put styled runs in the labels; the first two lose theirs when the loop
    // replaces their text.
    t.text = "Best <color=#ffd000>" + std::to_string(i * 100) + "</color>";
    labels.push_back(&t);
  }

  eng::Renderer& r = *h.engine().renderer();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // The angle is set from the frame number rather than added to: sprite 2 in frame 10 stands at
    // 30 + 34 = 64 degrees.
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->localEulerAngles.z = frame * 3.f + i * 17.f;
    labels[0]->text = "Score " + std::to_string(frame * 10);
    // This text repeats every 50 frames, while the score above is a new string each frame.
    labels[1]->text = "x" + std::to_string(frame % 50);
    eng::drawScene(r, s);
    r.present();
  }
}
BENCHMARK(BM_DrawScene540x960)->Unit(benchmark::kMillisecond);

}  // namespace
