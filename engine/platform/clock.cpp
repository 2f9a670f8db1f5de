/*
 * Gives the calendar time from one shared State, either the machine's local time plus an offset or
 * a fixed point, and converts time points to and from ISO text. A fixed point wins over the
 * offset, and advance moves whichever of the two is in use. parseIso checks only the shape of the
 * text and leaves the ranges to fromCivil. State has no lock, so calls that change it must not
 * overlap with others.
 */
#include "engine/platform/clock.hpp"

#include <cstdio>
#include <ctime>

namespace eng {
namespace {

using Clock = std::chrono::system_clock;

struct State {
  std::optional<WallClock::TimePoint> fixed;
  Clock::duration offset{};  // added to the real clock
};

State& state() {
  static State s;
  return s;
}

// Drops what is finer than a system clock tick, rounding toward zero.
Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

WallClock::TimePoint localNow() {
  const auto real = Clock::now();
  const std::time_t t = Clock::to_time_t(real);
  std::tm local{};
  localtime_r(&t, &local);
  // Shifts the instant by the zone's offset at that moment, daylight saving included: 12:00 UTC in
  // a zone seven hours ahead becomes a point that reads 19:00 in UTC maths.
  return real + std::chrono::seconds(local.tm_gmtoff);
}

// Reads exactly `width` digits at `pos`.
bool digits(std::string_view text, size_t pos, size_t width, int& out) {
  // Makes the loop's indexing valid, so callers may pass a position past the end of a short text.
  if (pos + width > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

WallClock::TimePoint WallClock::now() {
  const State& s = state();
  return s.fixed ? *s.fixed : localNow() + s.offset;
}

void WallClock::set(TimePoint tp) { state().fixed = tp; }

void WallClock::advance(double secs) {
  State& s = state();
  if (s.fixed) *s.fixed += seconds(secs);
  else s.offset += seconds(secs);
}

void WallClock::useReal() { state() = State{}; }

bool WallClock::isSet() { return state().fixed.has_value(); }

std::optional<WallClock::TimePoint> WallClock::parseIso(std::string_view text) {
  using namespace std::chrono;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The order matters: the size test comes before text[4] and text[7] are read, because digits has
  // proved only four characters by then.
  if (!digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !digits(text, 5, 2, mo) ||
      text[7] != '-' || !digits(text, 8, 2, d))
    return std::nullopt;
  if (text.size() != 10) {
    if (text.size() != 19 || (text[10] != 'T' && text[10] != ' ') || !digits(text, 11, 2, h) ||
        text[13] != ':' || !digits(text, 14, 2, mi) || text[16] != ':' || !digits(text, 17, 2, s))
      return std::nullopt;
  }
  return fromCivil(y, mo, d, h, mi, s);
}

std::optional<WallClock::TimePoint> WallClock::fromCivil(int y, int mo, int d, int h, int mi, int s) {
  using namespace std::chrono;
  // Checked before the conversion to nanoseconds, which would overflow.
  if (y < kFirstYear || y > kLastYear || mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // The range check above lets 30 February through; ok() refuses it. A leap second written as 60
  // is refused as well.
  if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  return TimePoint(sys_days(date)) + hours(h) + minutes(mi) + std::chrono::seconds(s);
}

std::string WallClock::formatIso(TimePoint tp) {
  using namespace std::chrono;
  // floor rounds to the earlier second before 1970 too: half a second before the epoch prints as
  // 1969-12-31T23:59:59, where a plain cast would give 1970.
  const auto secs = floor<std::chrono::seconds>(tp);
  const auto dayStart = floor<days>(secs);
  const year_month_day date(dayStart);
  const hh_mm_ss time(secs - dayStart);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace eng
