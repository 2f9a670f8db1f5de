/*
 * Times the renderer alone, drawing sprites and text into an off-screen target without a scene.
 * The texture and font are made once before the loop, so each iteration pays for clearing, drawing
 * and presenting. The sprites share one texture.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/render/font.hpp"
#include "engine/render/renderer.hpp"

namespace {

// A soft-edged disc, roughly what the fruit art looks like to the rasteriser.
eng::Image disc(int size) {
  eng::Image img = eng::Image::filled(size, size, {});
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      // Alpha falls from 1 to 0 over the last pixel of the radius: at size 96, pixel (95, 48) lies
      // 47.503 from the centre, giving 0.497 and a stored alpha of 126.
      float a = std::clamp(r - d, 0.f, 1.f);
      img.set(x, y, {230, 120, 40, static_cast<uint8_t>(a * 255)});
    }
  return img;
}

// One portrait frame: 80 rotated sprites and 20 labels, finished but not read back.
void BM_HeadlessFrame540x960(benchmark::State& state) {
  auto r = eng::Renderer::createHeadless(540, 960);
  auto sprite = r->createTexture(disc(96));
  auto font = eng::Font::load(eng::defaultFontPath(true), 28);
  float t = 0;
  for (auto _ : state) {
    r->clear(eng::Color(0.1f, 0.1f, 0.15f));
    for (int i = 0; i < 80; ++i) {
      eng::Vec2 pos{30.f + (i % 8) * 68.f, 60.f + (i / 8) * 90.f};
      r->drawSprite(sprite.get(), pos, {80, 80}, t * 90 + i * 17.f, {0.5f, 0.5f});
    }
    for (int i = 0; i < 20; ++i) {
      r->drawText(*font, "Score " + std::to_string(i * 100), {20.f + (i % 4) * 130.f, 20.f + (i / 4) * 180.f},
                  eng::Color(1, 1, 1, 0.9f));
    }
    r->present();
    // Each frame advances a sixtieth of a second, turning every sprite by 1.5 degrees.
    t += 1.f / 60;
  }
}
BENCHMARK(BM_HeadlessFrame540x960)->Unit(benchmark::kMillisecond);

}  // namespace
