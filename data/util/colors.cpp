/*
 * Reads colour themes from JSON text into a Colors object. LoadDefault picks the path, Load reads
 * the file, FromJson walks the document, and readTheme fills one theme through parseHexColor.
 * Failures are logged and never thrown on purpose; the built-in defaults fill the gaps.
 */
#include "data/util/colors.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

using eng::Color;

std::optional<Color> parseHexColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts opaque, so six digits leave it at 255 and eight overwrite it.
  uint8_t c[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char ch = text[k];
      int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
      if (d < 0) return std::nullopt;
      // The high digit comes first: "19" gives 1, then 1 * 16 + 9 = 25.
      v = v * 16 + d;
    }
    c[i / 2] = static_cast<uint8_t>(v);
  }
  return Color::rgba8(c[0], c[1], c[2], c[3]);
}

namespace {

// Fills `out` in place, so the caller must put the fallback colours there first. An absent field
// keeps its fallback and is no error; a malformed one also keeps it but makes the result false,
// while the other fields are still read.
bool readTheme(const nlohmann::json& j, ColorData& out, const std::string& where) {
  if (!j.is_object()) {
    eng::log::error("[Colors] " + where + " is not a theme object");
    return false;
  }
  bool ok = true;
  auto field = [&](const char* name, Color& dst) {
    auto it = j.find(name);
    if (it == j.end()) return;
    auto c = it->is_string() ? parseHexColor(it->get<std::string>()) : std::nullopt;
    if (c) {
      dst = *c;
    } else {
      eng::log::error("[Colors] " + where + "." + name + " is not a colour like \"#RRGGBBAA\"");
      ok = false;
    }
  };
  field("accentColor", out.accentColor);
  field("foregroundColor", out.foregroundColor);
  field("backgroundColor", out.backgroundColor);
  return ok;
}

}  // namespace

Colors Colors::FromJson(std::string_view text, std::string_view origin) {
  Colors colors;
  const std::string tag(origin);
  // The false argument turns parse exceptions off; broken text comes back as a discarded value,
  // which the next test catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    eng::log::error("[Colors] " + tag + " is not a JSON object; the default theme stands alone");
    return colors;
  }
  // This must come before the list, whose themes start as copies of defaultColor. The result is
  // ignored because good fields count even beside a bad one.
  if (auto it = j.find("defaultColor"); it != j.end()) readTheme(*it, colors.defaultColor, tag + ".defaultColor");
  if (auto it = j.find("list"); it != j.end()) {
    if (!it->is_array()) {
      eng::log::error("[Colors] " + tag + ".list is not an array");
      return colors;
    }
    std::vector<ColorData> themes;
    for (size_t i = 0; i < it->size(); ++i) {
      ColorData theme = colors.defaultColor;
      // One malformed field drops the whole theme, so later themes move up and the indices in
      // `list` can differ from those in the file.
      if (readTheme((*it)[i], theme, tag + ".list[" + std::to_string(i) + "]")) themes.push_back(theme);
    }
    // Set even when no theme was kept: List() adds the default only where the list is absent, not
    // where it is empty.
    colors.list = std::move(themes);
  }
  return colors;
}

Colors Colors::Load(const std::filesystem::path& file) {
  std::string why;
  auto text = eng::readTextFile(file, &why);
  if (!text) {
    eng::log::error("[Colors] cannot read " + file.string() + ": " + why);
    return Colors{};
  }
  return FromJson(*text, file.filename().string());
}

Colors Colors::LoadDefault() { return Load(eng::Paths::assetsFolder() / "data" / "colors.json"); }
