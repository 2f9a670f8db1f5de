#pragma once
#include <array>
#include <string_view>
#include <utility>

#include "data/util/enum_extend.hpp"

// The graphics quality the game runs at.
enum class Quality : int { Unknown = -1, Low = 0, Normal = 1, High = 2, Ultra = 3 };

template <>
struct EnumNames<Quality> {
  static constexpr std::array<std::pair<Quality, std::string_view>, 5> values{{
      {Quality::Unknown, "Unknown"}, {Quality::Low, "Low"}, {Quality::Normal, "Normal"},
      {Quality::High, "High"}, {Quality::Ultra, "Ultra"},
  }};
};
