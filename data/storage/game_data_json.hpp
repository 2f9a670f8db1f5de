#pragma once
// The save record as JSON: the form of the cloud copy. It holds the fields that the JSON form
// carries (not the date texts, the A/B group or a stage's screen), in field order; enums as
// numbers, unset texts as "" (null is read as unset too), null records as null, lists as arrays. The text is pure ASCII: anything else
// is written as \u escapes.
#include <memory>
#include <string>
#include <string_view>

#include "data/records.hpp"

std::string ToJson(const GameData& data);

// None, with an error line (and the reason in `error`, when given), for a text that is not JSON or
// holds a value of the wrong kind. Keys the text lacks keep the record's defaults; unknown keys
// are skipped.
std::shared_ptr<GameData> FromJson(std::string_view text, std::string* error = nullptr);
