#include "engine/platform/prefs.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace eng {
namespace {

using Json = nlohmann::ordered_json;

struct State {
  bool open = false;
  std::filesystem::path path;
  Json values = Json::object();
};

State& state() {
  static State s;
  return s;
}

Json& values() {
  if (!state().open) Prefs::open();
  return state().values;
}

// Keeps a file that would not load, so nothing the player had is thrown away.
void putAside(const std::filesystem::path& path) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::filesystem::path bad = path;
    bad += ".bad-" + std::to_string(n);
    if (std::filesystem::exists(bad, ec)) continue;
    std::filesystem::rename(path, bad, ec);
    if (ec) log::error("Prefs: cannot move " + path.string() + " aside: " + ec.message());
    else log::error("Prefs: kept the unreadable file as " + bad.string());
    return;
  }
}

// Only these three kinds are preferences; anything else in the file is dropped on load.
bool isPrefValue(const Json& v) {
  constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return json::integerWithin(v, lo, hi) || v.is_number_float() || v.is_string();
}

// Preferences are short texts (dates, language codes, tokens): an entry larger than this is
// damage, and keeping it would write it out again at every save.
constexpr size_t kMaxEntryBytes = 16 * 1024;

// Why an entry is too large to keep, or nothing.
std::optional<std::string> oversize(const std::string& key, const Json& value) {
  if (key.size() > kMaxEntryBytes) return "its key is " + std::to_string(key.size()) + " bytes";
  if (value.is_string() && value.get_ref<const std::string&>().size() > kMaxEntryBytes)
    return "its value is " + std::to_string(value.get_ref<const std::string&>().size()) + " bytes";
  return std::nullopt;
}

// A key as a log line shows it: cut short when it is long.
std::string shownKey(const std::string& key) {
  constexpr size_t kShown = 64;
  return key.size() <= kShown ? key : key.substr(0, kShown) + "...";
}

// Preferences are one flat object; a value nested deeper is dropped, but a file nested past this
// is refused whole rather than built.
constexpr int kMaxDepth = 32;

const Json* find(std::string_view key) {
  Json& all = values();
  auto it = all.find(key);
  return it == all.end() ? nullptr : &*it;
}

}  // namespace

void Prefs::open(const std::filesystem::path& path) {
  State& s = state();
  s.open = true;
  s.path = path.empty() ? Paths::dataFolder() / "prefs.json" : path;
  s.values = Json::object();

  std::error_code ec;
  if (!std::filesystem::exists(s.path, ec)) return;
  std::string error;
  auto text = readTextFile(s.path, &error);
  if (!text) {
    log::error("Prefs: cannot read " + error);
    return;
  }
  std::string why;
  Json loaded = json::parseWithin<Json>(*text, kMaxDepth, &why);
  if (!loaded.is_object()) {
    log::error("Prefs: " + s.path.string() + " is not a JSON object of preferences" +
               (loaded.is_discarded() ? " (" + why + ")" : ""));
    putAside(s.path);
    return;
  }
  for (auto& [key, value] : loaded.items()) {
    if (auto why = oversize(key, value))
      log::error("Prefs: dropped \"" + shownKey(key) + "\" from " + s.path.string() + ": " + *why + ", over the " +
                 std::to_string(kMaxEntryBytes) + " a preference may take");
    else if (isPrefValue(value))
      s.values[key] = value;
    else
      log::error("Prefs: " + s.path.string() + ": dropped \"" + shownKey(key) + "\", not an int, float or string");
  }
}

void Prefs::close() { state() = State{}; }

const std::filesystem::path& Prefs::path() {
  values();
  return state().path;
}

int Prefs::getInt(std::string_view key, int def) {
  const Json* v = find(key);
  return v && v->is_number_integer() ? v->get<int>() : def;
}

float Prefs::getFloat(std::string_view key, float def) {
  const Json* v = find(key);
  return v && v->is_number_float() ? static_cast<float>(v->get<double>()) : def;
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
  const Json* v = find(key);
  return v && v->is_string() ? v->get<std::string>() : std::string(def);
}

void Prefs::setInt(std::string_view key, int value) { values()[std::string(key)] = value; }

void Prefs::setFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    log::error("Prefs: refused a non-finite float for \"" + std::string(key) + "\"");
    return;
  }
  // Store the shortest text that reads back as this float, so the file says 0.1, not
  // 0.10000000149011612. That decimal as a double converts back to exactly `value`.
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  *end = '\0';
  values()[std::string(key)] = std::strtod(text, nullptr);
}

void Prefs::setString(std::string_view key, std::string_view value) {
  values()[std::string(key)] = std::string(value);
}

bool Prefs::hasKey(std::string_view key) { return find(key) != nullptr; }

void Prefs::deleteKey(std::string_view key) { values().erase(std::string(key)); }

void Prefs::deleteAll() { values() = Json::object(); }

bool Prefs::save() {
  std::string text = values().dump(2) + "\n";
  std::string error;
  if (!writeTextFileAtomic(state().path, text, &error)) {
    log::error("Prefs: save failed: " + error);
    return false;
  }
  return true;
}

}  // namespace eng
