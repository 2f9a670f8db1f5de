/*
 * Converts between stored date texts and time points, and formats the time left until a moment.
 * Parsing works on a string view that small helpers shorten from the front as they match;
 * parseSlashed chains them, and TryParse falls back to ISO when it fails. ToDateTime and Make
 * replace a missing result with DefaultDate, so their callers always get a date.
 */
#include "data/util/date_time_converter.hpp"

#include <cctype>
#include <cstdio>

#include "engine/platform/clock.hpp"

namespace {
using namespace std::chrono;

// Reads digits into n; false when there are none or too many.
bool number(std::string_view& s, int& n, int maxDigits) {
  // Digits are consumed even when the result is false, so a caller must give up then. With
  // maxDigits 2, "123" yields 12 and fails on the 3 that is left.
  int digits = 0;
  n = 0;
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.front())) && digits < maxDigits) {
    n = n * 10 + (s.front() - '0');
    s.remove_prefix(1);
    ++digits;
  }
  return digits > 0 && (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front())));
}
bool expect(std::string_view& s, char c) {
  // A mismatch consumes nothing, which lets parseSlashed use this to probe for the optional
  // seconds.
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}
void skipSpaces(std::string_view& s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
}
bool ieq(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::optional<DateTime> build(int y, int mo, int d, int h, int mi, int sec) {
  return eng::WallClock::fromCivil(y, mo, d, h, mi, sec);
}

// M/d/yyyy with H:mm:ss (24 h) or h:mm:ss AM|PM (12 h); the time may be left out.
std::optional<DateTime> parseSlashed(std::string_view s) {
  // The time parts start at zero, so a date alone means midnight.
  int mo, d, y, h = 0, mi = 0, sec = 0;
  if (!number(s, mo, 2) || !expect(s, '/') || !number(s, d, 2) || !expect(s, '/') || !number(s, y, 4)) return std::nullopt;
  skipSpaces(s);
  if (!s.empty()) {
    if (!number(s, h, 2) || !expect(s, ':') || !number(s, mi, 2)) return std::nullopt;
    // Without a second colon the seconds stay 0; a colon with no digits after it rejects the text.
    if (expect(s, ':') && !number(s, sec, 2)) return std::nullopt;
    skipSpaces(s);
    if (!s.empty()) {
      bool pm = ieq(s, "PM"), am = ieq(s, "AM");
      if (!pm && !am) return std::nullopt;
      // A marker means the 12-hour clock, so hour 0 or 13 is refused here. 12 AM becomes 0, 12 PM
      // stays 12 and 1 PM becomes 13.
      if (h < 1 || h > 12) return std::nullopt;
      if (am && h == 12) h = 0;
      if (pm && h != 12) h += 12;
    }
  }
  return build(y, mo, d, h, mi, sec);
}
}  // namespace

DateTime DateTimeConverter::DefaultDate() { return *build(1999, 1, 1, 0, 0, 0); }

DateTime DateTimeConverter::Make(int y, int mo, int d, int h, int mi, int s) {
  auto t = build(y, mo, d, h, mi, s);
  return t ? *t : DefaultDate();
}

std::optional<DateTime> DateTimeConverter::TryParse(std::string_view time) {
  while (!time.empty() && std::isspace(static_cast<unsigned char>(time.front()))) time.remove_prefix(1);
  while (!time.empty() && std::isspace(static_cast<unsigned char>(time.back()))) time.remove_suffix(1);
  if (time.empty()) return std::nullopt;
  // parseSlashed shortens its own copy of the view, so the ISO parser still gets the whole trimmed
  // text.
  if (auto t = parseSlashed(time)) return t;
  return eng::WallClock::parseIso(time);
}

DateTime DateTimeConverter::ToDateTime(std::string_view time) {
  auto t = TryParse(time);
  return t ? *t : DefaultDate();
}

std::string DateTimeConverter::ToText(DateTime time) {
  // Rounding down, not towards zero, keeps the time of day non-negative for moments before 1970
  // too.
  auto day = floor<days>(time);
  year_month_day ymd{day};
  hh_mm_ss hms{floor<seconds>(time - day)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buf;
}

DateTime DateTimeConverter::Now() { return eng::WallClock::now(); }

std::string DateTimeConverter::ToCountDown(DateTime pointTime) { return ToCountDown(pointTime, Now()); }

std::string DateTimeConverter::ToCountDown(DateTime pointTime, DateTime now) {
  // Tested before rounding to seconds: with half a second left the text is "00:00", and "" appears
  // only once the moment is reached.
  if (pointTime - now <= DateTime::duration::zero()) return "";
  long long total = floor<seconds>(pointTime - now).count();
  // 90061 seconds is a day, an hour, a minute and a second; the remainder by 24 drops the day and
  // leaves "01:01:01".
  int h = static_cast<int>((total / 3600) % 24), m = static_cast<int>((total / 60) % 60), s = static_cast<int>(total % 60);
  char buf[16];
  if (h == 0)
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}
