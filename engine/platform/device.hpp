#pragma once
// Device and app facts, with overrides so tests can play another device.
// Device::reset() drops every override and record and goes back to headless.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class Platform { Linux, Android, IOS, Windows, MacOS };

struct Device {
  static int systemMemoryMB();
  static std::string language();  // lower-case code: "en", "vi"; "en" when the locale says nothing
  static std::string region();    // upper-case code: "GB"; "" when unknown
  static std::string productName();
  static std::string version();
  static Platform platform();
  static std::string deviceModel();
  // Made once and kept in dataFolder()/device_id, so it survives restarts.
  static std::string deviceUniqueIdentifier();

  // Only http, https and mailto links are opened; others are refused with an error log line.
  // Headless (the default) records the link; otherwise xdg-open gets it as its one argument.
  static bool openUrl(std::string_view url);
  static void vibrate();

  static void setHeadless(bool headless);
  static bool isHeadless();

  // Test overrides.
  static void setSystemMemoryMB(int mb);
  static void setLanguage(std::string code);
  static void setRegion(std::string code);
  static void setPlatform(Platform p);
  static void setDeviceModel(std::string model);
  static void reset();

  // Records, for tests.
  static const std::vector<std::string>& openedUrls();
  static int vibrationCount();
};

}  // namespace eng
