#pragma once
// Packaged resources decoded into the engine's types: audio clips and sprites, one by path or a
// whole folder. Missing or broken files give none and one error line.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/clip.hpp"
#include "engine/draw/sprite.hpp"

namespace eng::resources {

std::shared_ptr<AudioClip> loadAudioClip(std::string_view path, AudioLoadType type = AudioLoadType::DecompressOnLoad);
// Every clip directly in the folder, named by file name without extension, in name order.
std::vector<std::shared_ptr<AudioClip>> loadAllAudioClips(std::string_view folder,
                                                          AudioLoadType type = AudioLoadType::DecompressOnLoad);
std::shared_ptr<Sprite> loadSprite(std::string_view path, float pixelsPerUnit = 100);

}  // namespace eng::resources
