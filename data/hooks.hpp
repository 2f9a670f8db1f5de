#pragma once
// What the data subsystem needs of later ones. The app fills the slots (app/hooks_wiring.cpp);
// an empty slot answers as if the later subsystem were not there.
#include <functional>
#include <memory>
#include <string>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/hook.hpp"
#include "engine/core/log.hpp"

struct DataHooks {
  using Str = const std::string&;
  using CloudSaved = std::function<void(int status)>;
  using CloudRead = std::function<void(int status, std::shared_ptr<GameData> data)>;
  using Action = std::function<void()>;
  // The confirm dialog: title, message, confirm label, on confirm, cancel label ("" for none), on
  // cancel, whether the back key may close it.
  using MessageFn = void(Str title, Str message, Str confirm, Action onConfirm, Str cancel, Action onCancel, bool canHide);
  using ShareFn = void(Str title, Str subject, Str message, Str filePath, Str fileType, Str link);
  static void NoCloudSave(const GameData&, CloudSaved done) { if (done) done(-1); }
  static void NoCloudRead(CloudRead done) { if (done) done(-1, nullptr); }
  static void NoDialog(Str, Str, Str, Action, Str, Action, bool) { eng::log::error("PopupMes NULL"); }

  static inline eng::Hook<bool()> IsBusy{};                 // game state manager (the game service's screens paused us); empty: false
  static inline eng::Hook<int()> BundleVersion{};           // interface root; empty: 0
  static inline eng::Hook<void(const GameData&, CloudSaved)> SaveCloud{NoCloudSave};  // game service; empty: answers -1
  static inline eng::Hook<void(CloudRead)> LoadCloud{NoCloudRead};  // game service; empty: answers -1 and no data
  static inline eng::Hook<MessageFn> ShowMessage{NoDialog};  // confirm dialog; empty: the error "PopupMes NULL", as the dialog says when missing
  static inline eng::Hook<void(Str message, float seconds)> ShowLoadingToast{};  // toast bar; empty: nothing shows
  static inline eng::Hook<ShareFn> Share{};                  // interface root's share sheet; empty: nothing is shared
  static inline eng::Hook<void(Str action, Str url, Str error)> LogDownload{};  // analytics, failed loads; empty: nothing
  // Raised by the game service with each cloud copy it reads (none when it did not decode).
  static inline eng::Event<std::shared_ptr<GameData>> CloudLoaded;
};
