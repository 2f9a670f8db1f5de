#pragma once
// Checks for JSON from files and answers that nobody vouches for. Nesting is bounded before
// anything is built, because the library's writer and copies recurse once a level and a deep
// enough document overflows the stack when it is written back.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/files.hpp"

namespace eng::json {

// How a text failed to parse; None when it is JSON nested within the limit.
enum class DepthCheck { None, NotJson, TooDeep };

// Counts nesting without building the document: a scalar is 0 deep, {"a": 1} 1, {"a": [1]} 2.
DepthCheck checkDepth(std::string_view text, int maxDepth);

// The document, or a discarded value with `error` ("not JSON", "nested too deep (over N levels)").
template <class Json = nlohmann::json>
Json parseWithin(std::string_view text, int maxDepth, std::string* error = nullptr) {
  DepthCheck check = checkDepth(text, maxDepth);
  if (check == DepthCheck::None) return Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (error && check == DepthCheck::NotJson) *error = "not JSON";
  else if (error) *error = "nested too deep (over " + std::to_string(maxDepth) + " levels)";
  return Json(Json::value_t::discarded);
}

// The JSON object a data file holds, nested within `maxDepth`. Nothing when the file is missing
// (`error` left empty) or when it cannot be read or holds anything else (`error` says why, naming
// the file).
template <class Json = nlohmann::json>
std::optional<Json> readObjectFile(const std::filesystem::path& file, int maxDepth, std::string& error) {
  error.clear();
  int code = 0;
  auto text = readTextFile(file, &error, &code);
  if (!text) {
    if (code == ENOENT) error.clear();
    return std::nullopt;
  }
  std::string why;
  Json j = parseWithin<Json>(*text, maxDepth, &why);
  if (j.is_object()) return j;
  error = file.string() + " is not readable (" + (j.is_discarded() ? why : "not a JSON object") + ")";
  return std::nullopt;
}

// A whole number from `lo` to `hi` (a float, even 3.0, is not one).
template <class Json>
bool integerWithin(const Json& v, int64_t lo, int64_t hi) {
  if (v.is_number_unsigned()) return hi >= 0 && v.template get<uint64_t>() <= static_cast<uint64_t>(hi);
  if (v.is_number_integer()) return v.template get<int64_t>() >= lo && v.template get<int64_t>() <= hi;
  return false;
}

}  // namespace eng::json
