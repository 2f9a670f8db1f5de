/*
 * Converts a GameData to JSON text and back through record_json, with exceptions raised while
 * reading turned into a null result.
 */
#include "data/storage/game_data_json.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "data/storage/record_json.hpp"
#include "engine/core/log.hpp"

using Json = nlohmann::ordered_json;
using record_json::toJson;
using record_json::fromJson;
using record_json::wrong;


std::string ToJson(const GameData& data) {
  // The cloud copy's texts are all JSON strings: an unset one is "".
  return toJson(data, true).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::shared_ptr<GameData> FromJson(std::string_view text, std::string* error) {
  try {
    Json j = Json::parse(text);
    // Text such as [] or 12 is valid JSON and parses, so the top level's kind is checked
    // separately.
    if (!j.is_object()) wrong("GameData", "an object", j);
    auto data = std::make_shared<GameData>();
    // A throw partway through discards the half-filled record.
    fromJson(*data, j, "GameData");
    return data;
  } catch (const std::exception& e) {
    eng::log::error(std::string("[GameData] FromJson: ") + e.what());
    if (error) *error = e.what();
    return nullptr;
  }
}
