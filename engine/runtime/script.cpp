#include "engine/runtime/script.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/files.hpp"

namespace eng {

namespace {
bool readPos(const nlohmann::json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}
}  // namespace

std::optional<Script> Script::parse(const std::string& text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Script> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return fail("the script must be a JSON array of events");
  Script s;
  int index = 0;
  for (const auto& e : doc) {
    std::string where = "event " + std::to_string(index++);
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number()) return fail(where + ": needs a number \"t\"");
    ScriptEvent ev;
    ev.t = e["t"].get<double>();
    bool known = false;
    const std::pair<const char*, ScriptEvent::Kind> pointer[] = {
        {"tap", ScriptEvent::Kind::Tap}, {"down", ScriptEvent::Kind::Down},
        {"move", ScriptEvent::Kind::Move}, {"up", ScriptEvent::Kind::Up}};
    for (auto& [key, kind] : pointer) {
      if (!e.contains(key)) continue;
      if (!readPos(e[key], ev.pos)) return fail(where + ": \"" + key + "\" needs [x, y]");
      ev.kind = kind;
      known = true;
    }
    const std::pair<const char*, ScriptEvent::Kind> flags[] = {
        {"back", ScriptEvent::Kind::Back}, {"pause", ScriptEvent::Kind::Pause},
        {"resume", ScriptEvent::Kind::Resume}, {"quit", ScriptEvent::Kind::Quit}};
    for (auto& [key, kind] : flags) {
      if (!e.contains(key)) continue;
      ev.kind = kind;
      known = true;
    }
    if (e.contains("capture")) {
      if (!e["capture"].is_string()) return fail(where + ": \"capture\" needs a file name");
      ev.kind = ScriptEvent::Kind::Capture;
      ev.file = e["capture"].get<std::string>();
      known = true;
    }
    if (e.contains("drag")) {
      // A drag is a press, a move every 60th of a second along the line, and a release.
      const auto& d = e["drag"];
      Vec2 from, to;
      if (!d.is_array() || d.size() != 2 || !readPos(d[0], from) || !readPos(d[1], to))
        return fail(where + ": \"drag\" needs [[x, y], [x, y]]");
      double seconds = e.value("seconds", 0.25);
      if (!(seconds > 0) || seconds > 60) return fail(where + ": \"seconds\" must lie in (0, 60]");
      int steps = std::max(1, static_cast<int>(std::lround(seconds * 60)));
      s.events_.push_back({ev.t, ScriptEvent::Kind::Down, from, {}});
      for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        s.events_.push_back({ev.t + seconds * f, ScriptEvent::Kind::Move, from + (to - from) * f, {}});
      }
      s.events_.push_back({ev.t + seconds + 1.0 / 60, ScriptEvent::Kind::Up, to, {}});
      continue;
    }
    if (!known) return fail(where + ": no known action");
    s.events_.push_back(ev);
  }
  std::stable_sort(s.events_.begin(), s.events_.end(), [](auto& a, auto& b) { return a.t < b.t; });
  return s;
}

std::optional<Script> Script::load(const std::filesystem::path& file, std::string* error) {
  auto text = readTextFile(file);
  if (!text) {
    if (error) *error = "cannot read " + file.string();
    return std::nullopt;
  }
  return parse(*text, error);
}

std::vector<ScriptEvent> Script::take(double realTime) {
  std::vector<ScriptEvent> due;
  while (next_ < events_.size() && events_[next_].t <= realTime + 1e-9) due.push_back(events_[next_++]);
  return due;
}

}  // namespace eng
