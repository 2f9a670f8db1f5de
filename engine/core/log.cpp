/*
 * Sends each log line to standard error and then to every registered sink, all under one mutex, so
 * lines from different threads do not interleave. LogCapture is such a sink: it stores lines in a
 * heap state with its own mutex, which its query methods lock as well.
 */
#include "engine/core/log.hpp"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace eng {

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "info";
}

namespace {
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<int, log::Sink>> sinks;
  int next = 1;
  std::atomic<bool> echo{true};
};
Registry& registry() {
  // Built on first use, so logging already works during static initialisation of other files.
  static Registry r;
  return r;
}
}  // namespace

namespace log {
void write(LogLevel level, std::string_view text) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.echo.load()) {
    std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(text.size()), text.data());
  }
  // Sinks run with the registry mutex held, and it is not recursive: a sink must not log, nor add
  // or remove sinks.
  for (auto& [token, sink] : r.sinks) sink(level, text);
}
int addSink(Sink sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.sinks.emplace_back(r.next, std::move(sink));
  return r.next++;
}
void removeSink(int token) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.sinks, [&](auto& p) { return p.first == token; });
}
void setEcho(bool on) { registry().echo = on; }
}  // namespace log

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<Line> lines;
};

LogCapture::LogCapture() : state_(new State) {
  token_ = log::addSink([s = state_](LogLevel l, std::string_view t) {
    std::lock_guard lock(s->mutex);
    s->lines.push_back({l, std::string(t)});
  });
}
LogCapture::~LogCapture() {
  // Must come before the delete. removeSink waits for a write in progress, and after it no sink
  // call can reach state_.
  log::removeSink(token_);
  delete state_;
}
std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard lock(state_->mutex);
  return state_->lines;
}
bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }
int LogCapture::count(std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  // Counts lines, not occurrences: a line holding the fragment twice adds 1, and an empty fragment
  // matches every line.
  int n = 0;
  for (auto& l : state_->lines)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}
void LogCapture::clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace eng
