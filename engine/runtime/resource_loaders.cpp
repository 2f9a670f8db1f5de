#include "engine/runtime/resource_loaders.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/resources.hpp"
#include "engine/render/image.hpp"

namespace eng::resources {

namespace {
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

std::vector<std::shared_ptr<AudioClip>> loadAllAudioClips(std::string_view folder) {
  std::vector<std::shared_ptr<AudioClip>> out;
  for (const std::string& path : Resources::listFolder(folder))
    if (auto clip = loadAudioClip(path)) out.push_back(std::move(clip));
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
