#pragma once
// Enum values from their names. C++ has no reflection, so each enum lists its names once through
// EnumNames<T>; the same table gives the names that logs and analytics print.
#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

template <class T>
struct EnumNames;  // specialise: static constexpr std::array<std::pair<T, std::string_view>, N> values

template <class T>
std::string_view enumName(T value) {
  for (const auto& [v, name] : EnumNames<T>::values)
    if (v == value) return name;
  return {};
}

// The name of a value, or its number when it has none (as the platform prints undefined values).
template <class T>
std::string enumText(T value) {
  auto n = enumName(value);
  return n.empty() ? std::to_string(static_cast<long long>(value)) : std::string(n);
}

struct EnumExtend {
  // The value that `name` names, ignoring letter case and surrounding spaces; a number gives the
  // value with that number. Anything else throws std::invalid_argument, as the platform's parser does.
  template <class T>
  static T ToEnum(const char* name) {
    if (!name) throw std::invalid_argument("Value cannot be null. (Parameter 'value')");
    return ToEnum<T>(std::string_view(name));
  }
  template <class T>
  static T ToEnum(std::string_view name) {
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
    if (name.empty())
      throw std::invalid_argument("Must specify valid information for parsing in the string.");
    for (const auto& [v, n] : EnumNames<T>::values)
      if (equalsIgnoreCase(n, name)) return v;
    long long number = 0;
    const char* first = name.data();
    if (*first == '+') ++first;
    auto [end, ec] = std::from_chars(first, name.data() + name.size(), number);
    if (ec == std::errc() && end == name.data() + name.size()) return static_cast<T>(number);
    throw std::invalid_argument("Requested value '" + std::string(name) + "' was not found.");
  }

 private:
  static bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  }
};
