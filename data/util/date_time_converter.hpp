#pragma once
// Date texts of the save record and count-down texts of timers.
//
// Stored dates use one fixed form whatever the device's language: "MM/dd/yyyy HH:mm:ss", the .NET
// invariant culture's general form, so files move between platforms and read the same everywhere.
// Reading also takes the en-US form ("1/1/1999 12:00:00 AM") that earlier files may hold, and ISO.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Local wall time, held as if it were UTC (see WallClock).
using DateTime = std::chrono::system_clock::time_point;

struct DateTimeConverter {
  // 1999-01-01 00:00:00, which an unreadable, empty or absent text gives.
  static DateTime DefaultDate();
  static DateTime ToDateTime(std::string_view time);
  static DateTime ToDateTime(const char* time) { return time ? ToDateTime(std::string_view(time)) : DefaultDate(); }
  static std::optional<DateTime> TryParse(std::string_view time);
  // The stored form.
  static std::string ToText(DateTime time);
  // "mm:ss" or "hh:mm:ss" until pointTime (days dropped), or "" once it has passed.
  static std::string ToCountDown(DateTime pointTime);
  static std::string ToCountDown(DateTime pointTime, DateTime now);
  static DateTime Now();
  static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};
