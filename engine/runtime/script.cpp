/*
 * Reads a JSON list of timed input into a flat list of events sorted by time, which `take` then
 * hands out through a cursor that only moves forward. Parsing is strict: the first bad event
 * rejects the whole script with a reason that names its index, counted from 0. A drag does not
 * survive as an event of its own; it is expanded into down, move and up events before the sort.
 */
#include "engine/runtime/script.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/files.hpp"

namespace eng {

namespace {
// A position: two finite numbers.
bool readPos(const nlohmann::json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  double x = v[0].get<double>(), y = v[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// {"quit": false} and {"quit": 1} are both refused, rather than read as a flag that does nothing.
bool isTrue(const nlohmann::json& v) { return v.is_boolean() && v.get<bool>(); }

using Kind = ScriptEvent::Kind;
constexpr std::pair<const char*, Kind> kPointer[] = {
    {"tap", Kind::Tap}, {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}};
constexpr std::pair<const char*, Kind> kFlags[] = {
    {"back", Kind::Back}, {"pause", Kind::Pause}, {"resume", Kind::Resume}, {"quit", Kind::Quit}};

// Searches the same tables that `parse` uses, so a new pointer or flag action needs only a table
// row. "capture" and "drag" are named here because their values have other shapes and `parse`
// handles them separately.
bool knownAction(const std::string& key) {
  if (key == "capture" || key == "drag") return true;
  for (auto& [k, kind] : kPointer)
    if (key == k) return true;
  for (auto& [k, kind] : kFlags)
    if (key == k) return true;
  return false;
}
}  // namespace

std::optional<Script> Script::parse(const std::string& text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Script> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("the script is not valid JSON (numbers too large to hold are refused too)");
  if (!doc.is_array()) return fail("the script must be a JSON array of events");
  Script s;
  int index = 0;
  for (const auto& e : doc) {
    std::string where = "event " + std::to_string(index++);
    if (!e.is_object()) return fail(where + ": must be an object");
    if (!e.contains("t") || !e["t"].is_number()) return fail(where + ": needs a number \"t\"");
    ScriptEvent ev;
    ev.t = e["t"].get<double>();
    if (!std::isfinite(ev.t) || ev.t < 0) return fail(where + ": \"t\" must be a finite time of 0 or more");
    // Exactly one action, and no field the runner would silently ignore.
    std::string action;
    for (const auto& [key, value] : e.items()) {
      // "seconds" is passed over here because the action may not be known yet; the check after the
      // loop ties it to a drag.
      if (key == "t" || key == "seconds") continue;
      if (!knownAction(key)) return fail(where + ": unknown field \"" + key + "\"");
      if (!action.empty()) return fail(where + ": two actions, \"" + action + "\" and \"" + key + "\"");
      action = key;
    }
    if (action.empty()) return fail(where + ": no known action");
    if (e.contains("seconds") && action != "drag") return fail(where + ": \"seconds\" belongs to a drag");
    const nlohmann::json& value = e[action];
    for (auto& [key, kind] : kPointer) {
      if (action != key) continue;
      if (!readPos(value, ev.pos)) return fail(where + ": \"" + key + "\" needs [x, y] of finite numbers");
      ev.kind = kind;
    }
    for (auto& [key, kind] : kFlags) {
      if (action != key) continue;
      if (!isTrue(value)) return fail(where + ": \"" + key + "\" must be true");
      ev.kind = kind;
    }
    if (action == "capture") {
      if (!value.is_string() || value.get<std::string>().empty())
        return fail(where + ": \"capture\" needs a file name");
      ev.kind = ScriptEvent::Kind::Capture;
      ev.file = value.get<std::string>();
    }
    if (action == "drag") {
      // A drag is a press, a move every 60th of a second along the line, and a release.
      Vec2 from, to;
      if (!value.is_array() || value.size() != 2 || !readPos(value[0], from) || !readPos(value[1], to))
        return fail(where + ": \"drag\" needs [[x, y], [x, y]] of finite numbers");
      double seconds = 0.25;
      if (e.contains("seconds")) {
        if (!e["seconds"].is_number()) return fail(where + ": \"seconds\" must be a number");
        seconds = e["seconds"].get<double>();
      }
      if (!(seconds > 0) || seconds > 60) return fail(where + ": \"seconds\" must lie in (0, 60]");
      // 0.25 s gives 15 steps. Very short drags round to 0 and are raised to 1, which also keeps
      // the division below from dividing by zero.
      int steps = std::max(1, static_cast<int>(std::lround(seconds * 60)));
      s.events_.push_back({ev.t, ScriptEvent::Kind::Down, from, {}});
      // Counting from 1 to `steps` makes the last move land on the end point. A 0.25 s drag at t =
      // 10 from x = 400 to x = 100 moves 20 pixels per step, reaches 100 at 10.25 and is released
      // a 60th of a second later.
      for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        s.events_.push_back({ev.t + seconds * f, ScriptEvent::Kind::Move, from + (to - from) * f, {}});
      }
      s.events_.push_back({ev.t + seconds + 1.0 / 60, ScriptEvent::Kind::Up, to, {}});
      // The drag has already added its events; going on would also add the unfilled `ev`, whose
      // default kind is a tap.
      continue;
    }
    s.events_.push_back(ev);
  }
  // Events may be written in any order, and a drag can overlap later ones, but `take` stops at the
  // first event not yet due. The sort is stable so that a down and an up with equal times stay in
  // written order.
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

// The small tolerance absorbs rounding in an accumulated clock: ten steps of 0.1 add up to just
// under 1, yet an event at t = 1 is still due. After a long step, several events come back
// together.
std::vector<ScriptEvent> Script::take(double realTime) {
  std::vector<ScriptEvent> due;
  while (next_ < events_.size() && events_[next_].t <= realTime + 1e-9) due.push_back(events_[next_++]);
  return due;
}

}  // namespace eng
