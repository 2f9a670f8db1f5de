#pragma once
// Key-value preferences kept in a JSON file in the data folder. Main thread only.
//
// Each key keeps the type it was last set with. Reading a key as another type gives the
// default (getFloat of an int key returns `def`); setting it with another type replaces it.
// Changes stay in memory until save(), which writes the whole file atomically.
//
// Any accessor opens the default file (dataFolder()/prefs.json) if nothing is open yet.
// A file that does not parse is logged, kept aside as prefs.json.bad-<n>, and we start empty.
// An entry whose key or text is over 16 KiB is logged and dropped at load.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct Prefs {
  static int getInt(std::string_view key, int def = 0);
  static float getFloat(std::string_view key, float def = 0.f);
  static std::string getString(std::string_view key, std::string_view def = "");
  static void setInt(std::string_view key, int value);
  static void setFloat(std::string_view key, float value);  // not finite: refused, logged
  static void setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();
  // False (and an error log line) if the file could not be written; the old file stays.
  static bool save();

  // Loads `path` (empty: dataFolder()/prefs.json), dropping whatever was open unsaved.
  static void open(const std::filesystem::path& path = {});
  // Forgets the open file and its unsaved changes; the next access opens the default again.
  static void close();
  static const std::filesystem::path& path();
};

}  // namespace eng
