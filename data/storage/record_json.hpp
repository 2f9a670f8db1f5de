#pragma once
// The JSON form of a record, from its `fields` list: the fields marked for JSON, in order; null
// texts as null (or as "" with `unsetTextEmpty`), enums as numbers, floats in their shortest round-trip text. Reading keeps the
// record's values for missing keys and throws std::runtime_error, naming the place, on a wrong
// type. Shared by the cloud copy and the catalogue assets.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "data/records.hpp"

namespace record_json {
using Json = nlohmann::ordered_json;


// The shortest text that reads back as the same float, so 0.1f is written 0.1 and not as the
// double it widens to. JSON has no NaN or infinity: those are written null.
inline Json floatJson(float f) {
  if (!std::isfinite(f)) return nullptr;
  char text[32];
  auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

template <class T>
Json toJson(const T& record, bool unsetTextEmpty = false);

template <class F>
Json fieldJson(const F& field, bool unsetTextEmpty) {
  if constexpr (std::is_same_v<F, float>) {
    return floatJson(field);
  } else if constexpr (std::is_same_v<F, Text>) {
    return field ? Json(*field) : unsetTextEmpty ? Json("") : Json(nullptr);
  } else if constexpr (std::is_enum_v<F>) {
    return static_cast<int32_t>(field);
  } else if constexpr (ListOf<F>::value) {
    if (!field) return nullptr;
    Json items = Json::array();
    for (const auto& item : field->items) items.push_back(item ? toJson(*item, unsetTextEmpty) : Json(nullptr));
    return items;
  } else if constexpr (RecordOf<F>::value) {
    return field ? toJson(*field, unsetTextEmpty) : Json(nullptr);
  } else {
    static_assert(std::is_arithmetic_v<F>, "a field type the JSON form cannot hold");
    return field;
  }
}

template <class T>
Json toJson(const T& record, bool unsetTextEmpty) {
  Json j = Json::object();
  auto visit = [&](const char* name, const auto& field, unsigned forms) {
    if (forms & kJson) j[name] = fieldJson(field, unsetTextEmpty);
  };
  if constexpr (requires { T::jsonFields(visit, record); })
    T::jsonFields(visit, record);
  else
    T::fields(visit, record);
  return j;
}

[[noreturn]] inline void wrong(const std::string& where, const char* expected, const Json& found) {
  throw std::runtime_error(where + ": expected " + expected + ", found " + found.type_name());
}

template <class I>
I whole(const Json& j, const std::string& where) {
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
  } else if (j.is_number_integer()) {
    auto n = j.get<int64_t>();
    if (n >= std::numeric_limits<I>::min() && n <= std::numeric_limits<I>::max()) return static_cast<I>(n);
  }
  wrong(where, "a whole number that fits", j);
}

template <class T>
void fromJson(T& record, const Json& j, const std::string& where);

template <class T>
std::shared_ptr<T> recordFromJson(const Json& j, const std::string& where) {
  if (j.is_null()) return nullptr;
  if (!j.is_object()) wrong(where, "an object", j);
  auto r = std::make_shared<T>();
  fromJson(*r, j, where);
  return r;
}

template <class F>
void fieldFromJson(F& field, const Json& j, const std::string& where) {
  if constexpr (std::is_same_v<F, bool>) {
    if (!j.is_boolean()) wrong(where, "true or false", j);
    field = j.get<bool>();
  } else if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>) {
    if (j.is_null()) field = std::numeric_limits<F>::quiet_NaN();  // how NaN was written
    else if (j.is_number()) field = static_cast<F>(j.get<double>());
    else wrong(where, "a number", j);
  } else if constexpr (std::is_enum_v<F>) {
    field = static_cast<F>(whole<int32_t>(j, where));
  } else if constexpr (std::is_integral_v<F>) {
    field = whole<F>(j, where);
  } else if constexpr (std::is_same_v<F, Text>) {
    if (j.is_null()) field.reset();
    else if (j.is_string()) field = j.get<std::string>();
    else wrong(where, "a text", j);
  } else if constexpr (ListOf<F>::value) {
    using T = typename ListOf<F>::Element;
    if (j.is_null()) {
      field = nullptr;
      return;
    }
    if (!j.is_array()) wrong(where, "an array", j);
    auto list = NewList<T>();
    for (size_t i = 0; i < j.size(); ++i) list->items.push_back(recordFromJson<T>(j[i], where + "[" + std::to_string(i) + "]"));
    field = std::move(list);
  } else {
    field = recordFromJson<typename RecordOf<F>::Type>(j, where);
  }
}

template <class T>
void fromJson(T& record, const Json& j, const std::string& where) {
  auto visit = [&](const char* name, auto& field, unsigned forms) {
    if (!(forms & kJson)) return;
    auto it = j.find(name);
    if (it != j.end()) fieldFromJson(field, *it, where + "." + name);
  };
  T::fields(visit, record);
}

}  // namespace record_json
