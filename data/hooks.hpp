#pragma once
// What the data subsystem needs of later ones, filled by them when they are built: the bundle
// version (interface root) and the cloud copy (game service).
#include <functional>
#include <memory>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/hook.hpp"
#include "engine/core/log.hpp"

struct DataHooks {
  // The game's busy mark: set while the game service's own screens pause the app.
  static inline std::function<bool()> IsBusy;
  static inline std::function<int()> BundleVersion;
  // Raised by the game service with each cloud copy it reads (none when it did not decode).
  static inline eng::Event<std::shared_ptr<GameData>> CloudLoaded;
  static inline std::function<void(const GameData&, std::function<void(int)>)> SaveCloud;
  static inline std::function<void(std::function<void(int, std::shared_ptr<GameData>)>)> LoadCloud;
  // The confirm dialog (title, message, confirm label, on confirm, cancel label or "" for none, on
  // cancel, back key may close): filled by the dialog; empty: the error "PopupMes NULL", as the
  // dialog itself says when it is missing.
  static inline eng::Hook<void(const std::string&, const std::string&, const std::string&, std::function<void()>,
                               const std::string&, std::function<void()>, bool)>
      ShowMessage{[](const std::string&, const std::string&, const std::string&, std::function<void()>,
                     const std::string&, std::function<void()>, bool) { eng::log::error("PopupMes NULL"); }};
};
