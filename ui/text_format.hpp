#pragma once
// Numbers written through the format strings that designers put in the scene: "{0}" stands for the
// value, "{0:N0}" for the value with thousands separators; an empty format is the plain number.
#include <string>
#include <string_view>

namespace ui {

inline std::string groupThousands(long long v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<size_t>(i)];
  }
  return v < 0 ? "-" + out : out;
}

inline std::string formatNumber(std::string_view format, long long v) {
  if (format.empty()) return std::to_string(v);
  std::string out;
  for (size_t i = 0; i < format.size();) {
    if (format.substr(i, 3) == "{0}") {
      out += std::to_string(v);
      i += 3;
    } else if (format.substr(i, 6) == "{0:N0}") {
      out += groupThousands(v);
      i += 6;
    } else {
      out += format[i++];
    }
  }
  return out;
}

}  // namespace ui
