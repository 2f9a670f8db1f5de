#pragma once
// Social login is not built: every operation answers at once with a failure or nothing, and keeps
// the signature a built one would have.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/object.hpp"

class FacebookHelper : public eng::Component {
 public:
  struct User {
    std::string id;
    std::string name;
    std::string email;
  };

  bool initAtStart = true;  // no effect

  static void Init(std::function<void(bool)> status, std::function<void()> onShow = {},
                   std::function<void()> onHide = {}) {
    if (status) status(false);
  }
  static void LogIn(std::function<void(bool)> status) {
    if (status) status(false);
  }
  static void GetUserInfo(std::function<void(std::optional<User>)> status) {
    if (status) status(std::nullopt);
  }
  static void ShareLink(std::function<void(std::optional<std::string>)> status, const std::string& url,
                        const std::string& title, const std::string& description, const std::string& urlPhoto) {
    if (status) status(std::nullopt);
  }
  static void Log(const std::string& eventName, const std::map<std::string, std::string>& parameters) {}
};
