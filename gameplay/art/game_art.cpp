/*
 * Builds the game's sprites by running the drawing jobs in parallel, then registers the results by
 * name on the calling thread. Workers share only an atomic job counter and a list of result slots,
 * and all are joined before the results are read. Each sprite keeps a link to its job so that its
 * pixels can be drawn again later. Lookups then read the finished map, and unknown sprite names
 * are logged and give null. The fixed tables of fruits, weapons and glasses can be read without
 * building anything.
 */
#include "gameplay/art/game_art.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "engine/core/log.hpp"
#include "gameplay/art/art_draw.hpp"

namespace art {

namespace {

// Juice colours are picked apart from each other: the blender's layers must tell fruits apart.
constexpr FruitInfo kFruits[] = {
    {"apple", "Apple", eng::Color(0.84f, 0.09f, 0.15f)},
    {"orange", "Orange", eng::Color(1.00f, 0.55f, 0.05f)},
    {"lemon", "Lemon", eng::Color(1.00f, 0.88f, 0.15f)},
    {"watermelon", "Watermelon", eng::Color(0.99f, 0.38f, 0.42f)},
    {"strawberry", "Strawberry", eng::Color(0.93f, 0.16f, 0.50f)},
    {"kiwi", "Kiwi", eng::Color(0.52f, 0.80f, 0.18f)},
    {"grape", "Grape", eng::Color(0.50f, 0.18f, 0.70f)},
    {"peach", "Peach", eng::Color(1.00f, 0.72f, 0.52f)},
};

constexpr WeaponInfo kWeapons[] = {
    {"kitchen_knife", "Kitchen Knife"}, {"cleaver", "Cleaver"},   {"chef_knife", "Chef's Knife"},
    {"dagger", "Dagger"},               {"katana", "Katana"},     {"shuriken", "Shuriken"},
    {"axe", "Axe"},                     {"machete", "Machete"},   {"sai", "Sai"},
    {"kunai", "Kunai"},                 {"scimitar", "Scimitar"}, {"laser_blade", "Laser Blade"},
};

constexpr GlassInfo kGlasses[] = {
    {"tumbler", "Tumbler"},
    {"martini", "Martini"},
    {"hurricane", "Hurricane"},
    {"highball", "Highball"},
};

}  // namespace

std::span<const FruitInfo> GameArt::fruits() { return kFruits; }
std::span<const WeaponInfo> GameArt::weapons() { return kWeapons; }
std::span<const GlassInfo> GameArt::glasses() { return kGlasses; }

const FruitInfo* GameArt::fruit(std::string_view id) {
  for (const FruitInfo& f : kFruits)
    if (id == f.id) return &f;
  return nullptr;
}

eng::Color GameArt::juiceColour(std::string_view fruitId) {
  if (const FruitInfo* f = fruit(fruitId)) return f->juice;
  eng::log::error("GameArt: no fruit called '" + std::string(fruitId) + "'");
  return eng::Color::white();
}

GameArt::GameArt(const ArtOptions& options) {
  auto start = std::chrono::steady_clock::now();
  // Zero or a negative value falls back to 100, since the layout below is divided by this number.
  ppu_ = options.pixelsPerUnit > 0 ? options.pixelsPerUnit : 100.f;

  // The big images first, so no thread is left with one at the end.
  std::vector<detail::Job> jobs;
  detail::addInterfaceJobs(jobs);
  detail::addKitchenJobs(jobs);
  detail::addFruitJobs(jobs);
  detail::addWeaponJobs(jobs);

  // The list gets its full size before any thread starts and each job writes only its own slot, so
  // no lock is needed and the order does not depend on timing.
  std::vector<std::vector<detail::Drawn>> results(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) {
      // An exception leaving a thread function would end the program. Caught here, a failed job
      // leaves its slot empty and the others go on.
      try {
        results[i] = jobs[i]();
      } catch (const std::exception& e) {
        eng::log::error(std::string("GameArt: drawing failed: ") + e.what());
      }
    }
  };
  // hardware_concurrency() may return 0, which the clamp raises to 1; 16 cores give 8. A count set
  // in the options skips this clamp but is still limited to the number of jobs.
  int threads = options.threads > 0 ? options.threads
                                    : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  threads = std::min<int>(threads, static_cast<int>(jobs.size()));
  std::vector<std::thread> pool;
  try {
    // Counting starts at 1 because the calling thread works too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error& e) {
    // Fewer helpers only makes it slower; the calling thread finishes the rest.
    eng::log::warning(std::string("GameArt: drawing with fewer threads: ") + e.what());
  }
  work();
  for (auto& t : pool) t.join();

  for (size_t j = 0; j < results.size(); ++j) {
    // All images of one job share it, and redrawing one runs the whole job: asking for an apple
    // half draws the complete apple again and keeps only the matching name.
    auto job = std::make_shared<detail::Job>(std::move(jobs[j]));
    for (detail::Drawn& d : results[j]) {
      if (d.image.empty()) {
        eng::log::error("GameArt: '" + d.name + "' came out empty");
        continue;
      }
      // Once uploaded the pixels are let go; the job draws them again if they are needed.
      auto redraw = [job, name = d.name]() -> eng::Image {
        for (detail::Drawn& again : (*job)())
          if (again.name == name) return std::move(again.image);
        return {};
      };
      // The size is read before the image is moved into the sprite.
      const int w = d.image.width, h = d.image.height;
      auto sprite = eng::Sprite::drawnOnUse(d.name, w, h, redraw, ppu_, d.pivot, std::move(d.image));
      std::copy(d.border.begin(), d.border.end(), sprite->border);
      // On a repeated name emplace() keeps the first sprite.
      if (!sprites_.emplace(d.name, std::move(sprite)).second)
        eng::log::error("GameArt: '" + d.name + "' drawn twice");
    }
  }

  BlenderLayout px = detail::blenderLayoutPixels();
  // Values are matched by position, so their order must follow the fields of BlenderLayout.
  layout_ = {px.lidOffset / ppu_,  px.baseOffset / ppu_, px.bladesOffset / ppu_, px.fillBottom / ppu_,
             px.fillTop / ppu_,    px.fillWidth / ppu_,  px.layerPitch / ppu_};
  buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::shared_ptr<eng::Sprite> GameArt::sprite(std::string_view name) const {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second;
  eng::log::error("GameArt: no sprite called '" + std::string(name) + "'");
  return nullptr;
}

bool GameArt::has(std::string_view name) const { return sprites_.find(name) != sprites_.end(); }

std::vector<std::string> GameArt::names() const {
  std::vector<std::string> out;
  out.reserve(sprites_.size());
  for (const auto& [name, sprite] : sprites_) out.push_back(name);
  return out;
}

}  // namespace art
