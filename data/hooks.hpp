#pragma once
// What the data subsystem needs of later ones. The app fills the slots (app/hooks_wiring.cpp);
// an empty slot answers as if the later subsystem were not there.
#include <functional>
#include <memory>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/hook.hpp"
#include "engine/core/log.hpp"

struct DataHooks {
  using CloudSaved = std::function<void(int status)>;
  using CloudRead = std::function<void(int status, std::shared_ptr<GameData> data)>;
  static void NoCloudSave(const GameData&, CloudSaved done) { if (done) done(-1); }
  static void NoCloudRead(CloudRead done) { if (done) done(-1, nullptr); }

  static inline eng::Hook<bool()> IsBusy{};                 // game state manager (the game service's screens paused us); empty: false
  static inline eng::Hook<int()> BundleVersion{};           // interface root; empty: 0
  static inline eng::Hook<void(const GameData&, CloudSaved)> SaveCloud{NoCloudSave};  // game service; empty: answers -1
  static inline eng::Hook<void(CloudRead)> LoadCloud{NoCloudRead};  // game service; empty: answers -1 and no data
  // Raised by the game service with each cloud copy it reads (none when it did not decode).
  static inline eng::Event<std::shared_ptr<GameData>> CloudLoaded;
  // The confirm dialog (title, message, confirm label, on confirm, cancel label or "" for none, on
  // cancel, back key may close): filled by the dialog; empty: the error "PopupMes NULL", as the
  // dialog itself says when it is missing.
  static inline eng::Hook<void(const std::string&, const std::string&, const std::string&, std::function<void()>,
                               const std::string&, std::function<void()>, bool)>
      ShowMessage{[](const std::string&, const std::string&, const std::string&, std::function<void()>,
                     const std::string&, std::function<void()>, bool) { eng::log::error("PopupMes NULL"); }};
};
