/*
 * Turns resource bytes into clips and sprites named after their file. A single load gives null
 * when the bytes are missing, and the folder load spreads the single-clip loader over several
 * threads, then drops the nulls.
 */
#include "engine/runtime/resource_loaders.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/platform/resources.hpp"
#include "engine/render/image.hpp"

namespace eng::resources {

namespace {
// "sfx/hit.loud.wav" gives "hit.loud": only the last extension goes, and a dot in a folder name
// does not count.
std::string baseName(std::string_view path) {
  auto slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

std::shared_ptr<AudioClip> loadAudioClip(std::string_view path, AudioLoadType type) {
  auto bytes = Resources::loadBytes(path);
  if (!bytes) return nullptr;
  return AudioClip::decode(*bytes, baseName(path), type);
}

std::vector<std::shared_ptr<AudioClip>> loadAllAudioClips(std::string_view folder, AudioLoadType type) {
  // Decoding (or for clips decoded on use, opening) is most of loading a folder of effects: the
  // clips load side by side.
  const std::vector<std::string> paths = Resources::listFolder(folder);
  // One slot per path, allocated up front: each index from `next` goes to one thread, so slots
  // need no lock and the result keeps the listing's order whichever clip finishes first.
  std::vector<std::shared_ptr<AudioClip>> clips(paths.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) clips[i] = loadAudioClip(paths[i], type);
  };
  // hardware_concurrency may report 0, hence the lower bound of 1. Three files on a 16-thread
  // machine give 3: two helpers plus this thread.
  const size_t threads = std::min<size_t>(paths.size(), std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  std::vector<std::thread> pool;
  try {
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer helpers only makes it slower; this thread decodes the rest.
  }
  work();
  // The helpers use this function's locals by reference, so they must end before it returns.
  for (auto& t : pool) t.join();
  std::vector<std::shared_ptr<AudioClip>> out;
  for (auto& clip : clips)
    if (clip) out.push_back(std::move(clip));
  return out;
}

std::shared_ptr<Sprite> loadSprite(std::string_view path, float pixelsPerUnit) {
  auto bytes = Resources::loadBytes(path);
  if (!bytes) return nullptr;
  auto image = decodePng(*bytes);
  if (!image) {
    log::error("Resource " + std::string(path) + " is not a readable image");
    return nullptr;
  }
  return Sprite::fromImage(baseName(path), std::move(*image), pixelsPerUnit);
}

}  // namespace eng::resources
