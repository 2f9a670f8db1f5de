#pragma once
// The engine log: every line goes to standard error with its level. Tests can capture lines.
// Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error, Exception };

const char* toString(LogLevel level);

namespace log {
void write(LogLevel level, std::string_view text);
inline void info(std::string_view t) { write(LogLevel::Info, t); }
inline void warning(std::string_view t) { write(LogLevel::Warning, t); }
inline void error(std::string_view t) { write(LogLevel::Error, t); }
inline void exception(std::string_view t) { write(LogLevel::Exception, t); }

// Lines also go to every sink (tests, the in-app panel); returns a token for removeSink.
using Sink = std::function<void(LogLevel, std::string_view)>;
int addSink(Sink sink);
void removeSink(int token);
// Standard error is on by default; quiet tests switch it off.
void setEcho(bool on);
}  // namespace log

// Collects log lines while alive; for tests.
class LogCapture {
 public:
  struct Line { LogLevel level; std::string text; };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<Line> lines() const;
  bool contains(std::string_view fragment) const;
  int count(std::string_view fragment) const;
  void clear();
 private:
  struct State;
  State* state_;
  int token_;
};

}  // namespace eng
