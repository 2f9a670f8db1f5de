#pragma once
// The sound effects asked for while their clips are missing: each request logs the name as a
// missing file, so a log capture hears every request, in order.
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace test {

inline std::vector<std::string> soundsAskedFor(const eng::LogCapture& logs) {
  static const std::string mark = "There is no sound file with the name [";
  std::vector<std::string> names;
  for (const auto& line : logs.lines()) {
    size_t at = line.text.find(mark);
    if (at == std::string::npos) continue;
    size_t from = at + mark.size();
    names.push_back(line.text.substr(from, line.text.find(']', from) - from));
  }
  return names;
}

}  // namespace test
