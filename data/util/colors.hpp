#pragma once
// Colour themes: one playfield theme (`ColorData`), the data asset that lists them (`Colors`), and
// one interface background theme (`ColorGradient`). The lists are authored in assets/data.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

struct ColorData {
  eng::Color accentColor;
  eng::Color foregroundColor;
  eng::Color backgroundColor;
  ColorData() = default;
  ColorData(eng::Color accent, eng::Color fore, eng::Color background)
      : accentColor(accent), foregroundColor(fore), backgroundColor(background) {}
};

class Colors {
 public:
  ColorData defaultColor{eng::Color::rgba8(0, 255, 255, 255), eng::Color::rgba8(255, 255, 255, 200),
                         eng::Color::rgba8(25, 75, 128, 255)};
  // Absent until authored or first read.
  std::optional<std::vector<ColorData>> list;

  // The themes; an asset without a list gets one holding only the default, kept from then on.
  std::vector<ColorData>& List() {
    if (!list) list = std::vector<ColorData>{defaultColor};
    return *list;
  }
  void SetList(std::vector<ColorData> themes) { list = std::move(themes); }

  // JSON: {"defaultColor": theme, "list": [theme, ...]}, a theme being
  // {"accentColor": "#RRGGBBAA", "foregroundColor": ..., "backgroundColor": ...} ("#RRGGBB" is opaque).
  // Broken text or entries log an error; what could not be read keeps its default.
  static Colors FromJson(std::string_view text, std::string_view origin = "colors");
  static Colors Load(const std::filesystem::path& file);
  // assets/data/colors.json, the game's playfield themes.
  static Colors LoadDefault();
};

struct ColorGradient {
  eng::Color mainColor{0, 0, 1, 1};
  eng::Color accentColor{1, 0, 0, 1};
};

// "#RRGGBB" or "#RRGGBBAA" (the "#" optional); nothing for anything else.
std::optional<eng::Color> parseHexColor(std::string_view text);
