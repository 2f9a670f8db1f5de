#pragma once
// The MIDI tool's log: only errors and warnings reach standard error, as "level: text".
#include <cstdio>
#include <string_view>

#include "engine/core/log.hpp"

class QuietLog {
 public:
  QuietLog() {
    eng::log::setEcho(false);
    sink_ = eng::log::addSink([](eng::LogLevel level, std::string_view text) {
      if (level != eng::LogLevel::Info)
        std::fprintf(stderr, "%s: %.*s\n", eng::toString(level), static_cast<int>(text.size()), text.data());
    });
  }
  ~QuietLog() { eng::log::removeSink(sink_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  int sink_ = 0;
};
