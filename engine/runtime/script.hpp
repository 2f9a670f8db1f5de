#pragma once
// Timed input for headless runs and demos, read from JSON:
//   [{"t": 2.5, "tap": [270, 700]}, {"t": 3, "down": [270, 700]}, {"t": 3.2, "move": [300, 500]},
//    {"t": 3.4, "up": [300, 500]}, {"t": 5, "back": true}, {"t": 6, "pause": true},
//    {"t": 7, "resume": true}, {"t": 8, "capture": "shot.png"}, {"t": 9, "quit": true},
//    {"t": 10, "drag": [[400, 500], [100, 500]], "seconds": 0.25}]
// A drag presses at the first point, moves along the line once a frame for `seconds` (0.25 when
// left out) and releases at the second point a frame later.
// Times are real seconds since start; positions are window pixels from the top-left corner, as
// measured on a screenshot.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

struct ScriptEvent {
  enum class Kind { Tap, Down, Move, Up, Back, Pause, Resume, Capture, Quit };
  double t = 0;
  Kind kind = Kind::Tap;
  Vec2 pos;
  std::string file;
};

class Script {
 public:
  // Parses the text; a malformed script gives nullopt and the reason in `error`.
  static std::optional<Script> parse(const std::string& json, std::string* error = nullptr);
  static std::optional<Script> load(const std::filesystem::path& file, std::string* error = nullptr);

  // The events due at or before realTime that have not been taken yet, in order.
  std::vector<ScriptEvent> take(double realTime);
  bool finished() const { return next_ >= events_.size(); }
  size_t size() const { return events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace eng
