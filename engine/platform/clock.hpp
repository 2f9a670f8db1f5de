#pragma once
// The calendar clock (daily rewards, timers across restarts). Headless runs set it and move it
// in step with simulated time, so dates are the same on every machine.
//
// The time point holds the local wall time as if it were UTC: read with UTC calendar maths
// (std::chrono::floor<days>, gmtime) it gives the local date and time. Nothing here depends
// on the machine's time zone once the clock is set.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct WallClock {
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint now();
  // Freezes the clock at `tp`; it then moves only through advance().
  static void set(TimePoint tp);
  // Moves the clock forward (or back, negative); on the real clock it adds an offset.
  static void advance(double seconds);
  // Back to the machine's clock, with no offset.
  static void useReal();
  static bool isSet();

  // "2030-01-01T12:00:00" (or a space for the T, or a date alone for midnight); nothing for
  // anything else, including impossible dates and years outside kFirstYear..kLastYear.
  static std::optional<TimePoint> parseIso(std::string_view text);
  // A calendar date and time of day; nothing when it is not a real one or its year lies outside
  // the years a time point holds whole (nanoseconds in 64 bits reach from late 1677 to early 2262).
  static std::optional<TimePoint> fromCivil(int year, int month, int day, int hour, int minute, int second);
  static constexpr int kFirstYear = 1678;
  static constexpr int kLastYear = 2261;
  // "2030-01-01T12:00:00", whole seconds.
  static std::string formatIso(TimePoint tp);
};

}  // namespace eng
