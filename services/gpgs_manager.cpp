/*
 * Connects the game to a game-services SDK for sign-in, scores, achievements, the service's own
 * screens and one cloud copy of the game data. The SDK and the initialised and signed-in marks are
 * static, and Init has to succeed before SignIn can authenticate. A save is encoded at once, held
 * until the cloud copy has been read, merged through the OnLoaded listeners and then committed,
 * one commit at a time. A load shares the same reading path and also lifts that hold. Most SDK
 * calls answer through callbacks, so state is set before a request and the component is checked
 * again in the answer.
 */
#include "services/gpgs_manager.hpp"

#include <algorithm>

#include "data/data_manager.hpp"
#include "data/hooks.hpp"
#include "data/storage/game_data_json.hpp"
#include "data/util/date_time_converter.hpp"
#include "data/util/debug_mode.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/runtime/engine.hpp"
#include "gameplay/game_state_manager.hpp"
#include "services/local_game_service.hpp"
#include "ui/ui_manager.hpp"

namespace {
constexpr const char* kSignInPrompt = "Sign in to save or backup your process on cloud";
}

// Returns the hook's own event, so a listener added through either name is reached when
// `delivered` raises it.
eng::Event<std::shared_ptr<GameData>>& GPGSManager::OnLoaded() { return DataHooks::CloudLoaded; }

// The newest component to awake becomes the instance. The quit check looks `instance_` up on each
// call and captures no pointer, so it stays valid after this component is destroyed and then holds
// nothing back.
void GPGSManager::awake() {
  instance_ = this;
  // An SDK assigned beforehand is kept; the local service is made only when none is set.
  if (!sdk) sdk = std::make_shared<LocalGameService>();
  // A quit waits for the cloud copy it asked for.
  if (eng::Engine* engine = eng::Engine::instance())
    engine->quitWaits().push_back([] { return instance_ && instance_->cloudWorkInFlight(); });
}

void GPGSManager::onDestroy() {
  // A newer component may already have taken over; destroying the older one must not unregister
  // it.
  if (instance_ == this) instance_ = nullptr;
}

// Dropping the SDK lets the next awake create one again. The stored "authenticated" preference is
// not touched, so isAuthenticated can still be true afterwards.
void GPGSManager::ResetStatics() {
  instance_ = nullptr;
  isInit = false;
  isSignIn = false;
  sdk.reset();
}

// With initAtStart the labels are left to the sign-in; otherwise they show what isAuthenticated
// knows, and nothing is requested from the service until the button or another caller does so.
void GPGSManager::start() {
  if (initAtStart) {
    Init([this](bool ok) {
      if (ok && signInOnInitDone) SignIn({}, false);
    });
  } else if (isAuthenticated()) {
    setStatus("Hi " + sdk->UserName() + "!");
    setCaption("Sign out");
  } else {
    setStatus(kSignInPrompt);
    setCaption("Sign in");
  }
  if (signInButton) {
    // The button can outlive this component, so the listener holds a Ref and tests it on each
    // click.
    eng::Ref<GPGSManager> self(this);
    signInButton->onClick.addListener([self] {
      if (!self) return;
      // Decided at the click, so one listener serves both captions. Unlike the automatic sign-ins
      // here, the button's passes true for loadData and so asks for the cloud copy.
      if (isAuthenticated())
        self->SignOut();
      else
        self->SignIn([](bool ok) { DebugMode::Log(std::string("signInButton: ") + (ok ? "True" : "False")); }, true);
    });
  }
}

// The label is optional: without one the text is dropped, and callers need no check of their own.
void GPGSManager::setStatus(const std::string& text) {
  if (status) status->text = text;
}

void GPGSManager::setCaption(const std::string& text) {
  if (signInButtonContent) signInButtonContent->text = text;
}

void GPGSManager::setBusy(bool busy) { GameStateManager::isBusy = busy; }

// Either a live SDK session or the preference stored by an earlier sign-in is enough. After a
// restart with the preference at 1 this is true while isSignIn is still false.
bool GPGSManager::isAuthenticated() {
  return (sdk && sdk->IsAuthenticated()) || eng::Prefs::getInt("authenticated", 0) == 1;
}

// Answers before it returns. A repeat after success reports true without touching the SDK; after a
// failure isInit stays false, so the next call tries again.
void GPGSManager::Init(FlagCallback onDone) {
  if (isInit) {
    if (onDone) onDone(true);
    return;
  }
  std::string error;
  try {
    // An exception from the SDK and a refusal both end as false, so callers have a single failure
    // to handle.
    isInit = sdk && sdk->Initialize(&error);
    if (!isInit) DebugMode::LogError("[GPGSManager]: Exception: " + (sdk ? error : std::string("no game-services SDK")));
  } catch (const std::exception& e) {
    isInit = false;
    DebugMode::LogError(std::string("[GPGSManager]: Exception: ") + e.what());
  }
  DebugMode::Log(std::string("[GPGSManager]: IsInit: ") + (isInit ? "True" : "False"));
  if (onDone) onDone(isInit);
}

// Goes through initialisation, then the already-signed-in case, then authentication. Despite its
// name, onSuccess is also called with false when initialisation fails or the SDK reports a failed
// authentication.
void GPGSManager::SignIn(FlagCallback onSuccess, bool loadData) {
  if (!isInit) {
    // The retry after a late initialisation never loads the cloud copy.
    Init([this, onSuccess](bool ok) {
      // Init has set isInit by now, so this second call passes the branch above and the recursion
      // ends there.
      if (ok)
        SignIn(onSuccess, false);
      else if (onSuccess)
        onSuccess(false);
    });
    return;
  }
  // A repeated sign-in answers at once and loads nothing, whatever loadData says.
  if (isSignIn) {
    if (onSuccess) onSuccess(true);
    return;
  }
  try {
    // Marked before the request, so that an SDK answering inside Authenticate still clears the
    // mark after it was set.
    setBusy(true);
    if (signInButton) signInButton->interactable = false;
    setStatus("Authenticating...");
    eng::Ref<GPGSManager> self(this);
    sdk->Authenticate([self, loadData, onSuccess](bool success) {
      if (self) self->onSignedIn(success, loadData, onSuccess);
    });
  } catch (const std::exception& e) {
    // The sign-in never started, so nothing will clear the mark later.
    setBusy(false);
    if (signInButton) signInButton->interactable = true;
    DebugMode::LogError(std::string("[GPGSManager]: Exception: ") + e.what() + "\n");
    setStatus(e.what());
  }
}

void GPGSManager::onSignedIn(bool success, bool loadData, const FlagCallback& onSuccess) {
  // The sign-in's own screens are gone: a pause from now on is the player's.
  setBusy(false);
  if (success) {
    setStatus("Welcome " + sdk->UserName());
    DebugMode::Log("Local user's email is " + sdk->UserEmail());
    setCaption("Sign out");
    eng::Prefs::setInt("authenticated", 1);
    eng::Prefs::save();
    // Set before LoadCloud and onSuccess run, so a SignIn made from either gets an immediate true
    // and not a second authentication.
    isSignIn = true;
    if (loadData) LoadCloud({});
    if (onSuccess) onSuccess(true);
  } else {
    setStatus("Authentication failed! Please try again!");
    if (onSuccess) onSuccess(false);
  }
  if (signInButton) signInButton->interactable = true;
}

void GPGSManager::SignOut(FlagCallback onSuccess) {
  if (!isInit) {
    if (onSuccess) onSuccess(false);
    return;
  }
  setStatus("Signing out...");
  sdk->SignOut();
  setStatus(kSignInPrompt);
  setCaption("Sign in");
  if (onSuccess) onSuccess(true);
  // The stored flag has to go too: isAuthenticated accepts it alone, so a leftover 1 would still
  // count as signed in after the SDK's session has ended.
  eng::Prefs::setInt("authenticated", 0);
  eng::Prefs::save();
  isSignIn = false;
}

// Renews the session only for a player whose earlier sign-in is remembered; others are not
// prompted.
void GPGSManager::CheckAuthenticatedToSignIn() {
  if (isAuthenticated() && instance_) instance_->SignIn({}, false);
}

// With an initialised and authenticated service the score goes out at once. Otherwise
// requireSignIn decides: true signs in first, false drops the score without calling onDone.
void GPGSManager::LeaderBoardSet(const std::string& id, long long score, bool requireSignIn, FlagCallback onDone) {
  if (!instance_) return;
  if (id.empty()) {
    DebugMode::LogError("LeaderBoardSet: no leaderboard id; the score " + std::to_string(score) + " is not reported");
    return;
  }
  // Everything is captured by value because the sign-in may finish long after the caller's id has
  // gone.
  auto report = [id, score, onDone] { sdk->ReportScore(id, score, onDone); };
  if (requireSignIn && !(isInit && isAuthenticated()))
    instance_->SignIn([report](bool) { report(); }, false);
  else if (isInit && isAuthenticated())
    report();
}

void GPGSManager::AchievementIncrement(const std::string& id, int steps, bool requireSignIn,
                                       std::function<void(bool, unsigned long long)>) {
  if (!instance_) return;
  // Takes the same route as a score: at once, after a sign-in, or not at all, depending on the
  // session and requireSignIn.
  auto increment = [id, steps] { sdk->IncrementAchievement(id, steps, [](bool) {}); };
  if (requireSignIn && !(isInit && isAuthenticated()))
    instance_->SignIn([increment](bool) { increment(); }, false);
  else if (isInit && isAuthenticated())
    increment();
}

namespace {
// One of the service's own screens, after a sign-in: the game is busy while it is up. `what` names
// it in the log ("" logs nothing on closing); `open` shows it and reports its closing status.
void showServiceScreen(GPGSManager& self, std::string what,
                       std::function<void(std::function<void(std::string)> closed)> open) {
  self.SignIn(
      [what, open](bool ok) {
        if (!ok) return;
        try {
          // Marked only here because onSignedIn clears the mark just before calling back; a mark
          // set ahead of the sign-in would be lost before the screen opens.
          GameStateManager::isBusy = true;
          open([what](std::string status) {
            GameStateManager::isBusy = false;
            if (!what.empty()) DebugMode::Log(what + ": " + status);
          });
        } catch (const std::exception& e) {
          // The screen did not open, so its closing callback cannot be relied on to clear the
          // mark.
          GameStateManager::isBusy = false;
          DebugMode::LogError("[GPGSManager]: " + (what.empty() ? std::string("ShowSelectSave") : what) + ": " + e.what());
        }
      },
      false);
}
}  // namespace

void GPGSManager::ShowLeaderboardUI(const std::string& id) {
  // An explicit id wins and an empty one falls back to defaultLeaderBoard; with both empty the SDK
  // is handed the empty id.
  std::string shown = id.empty() && !defaultLeaderBoard.empty() ? defaultLeaderBoard : id;
  showServiceScreen(*this, "ShowLeaderboardUI", [shown](auto closed) { sdk->ShowLeaderboard(shown, std::move(closed)); });
}

void GPGSManager::ShowAchievementsUI() {
  showServiceScreen(*this, "ShowAchievementsUI", [](auto closed) { sdk->ShowAchievements(std::move(closed)); });
}

// The player's choice is not used.
void GPGSManager::ShowSelectSave() {
  showServiceScreen(*this, "", [](auto closed) {
    // Lists at most 5 saved games; the player may delete one but not create one.
    sdk->ShowSavedGames("Select saved game", 5, false, true,
                        [closed](std::string status, const Sdk::SavedGameMetadata&) { closed(std::move(status)); });
  });
}

// ---- developer operations ----

GameServiceSdk& GPGSManager::activeSdk() {
  // The gate for the developer operations: before a successful Init they throw to their caller and
  // do not sign in. DeleteGameData catches this and answers -1.
  if (!sdk || !isInit) throw std::runtime_error("the game-services SDK is not the active social service");
  return *sdk;
}

void GPGSManager::GetUserStats(std::function<void(int, Sdk::PlayerStats)> result) {
  activeSdk().LoadPlayerStats([result](int status, Sdk::PlayerStats stats) {
    // Both 0 and -1 are successes, the latter from the cache, and a negative day count means
    // unknown. Status -1 with 3 days logs "It has been 3 days"; status 0 with -1 days logs
    // nothing. The callback below gets the result in either case.
    if (status <= 0 && stats.daysSinceLastPlayed >= 0)
      DebugMode::Log("It has been " + std::to_string(stats.daysSinceLastPlayed) + " days");
    if (result) result(status, stats);
  });
}

// The request sent is a reveal; it carries no steps or percentage.
void GPGSManager::ResetArchivement(const std::string& id) { activeSdk().RevealAchievement(id, {}); }

void GPGSManager::ResetAllArchivement() {
  activeSdk().LoadAchievements([](std::vector<Sdk::Achievement> all) {
    // The statics may have been reset while the list was loading.
    if (!sdk) return;
    // Each reveal answers separately, and its id is copied because `all` is gone once this
    // callback returns.
    for (const auto& a : all)
      sdk->RevealAchievement(a.id, [id = a.id](bool ok) {
        DebugMode::Log("[GPGSManager] RevealAchievement: " + id + " onDone: " + (ok ? "True" : "False"));
      });
  });
}

// Progress is a percentage from 0 to 100, so 50 reports the halfway point; the overload without it
// asks for the full unlock.
void GPGSManager::UnlockAchievement(const std::string& id, double progress, FlagCallback success) {
  activeSdk().ReportProgress(id, progress, std::move(success));
}

void GPGSManager::UnlockAchievement(const std::string& id, FlagCallback success) {
  activeSdk().UnlockAchievement(id, std::move(success));
}

// Unlike AchievementIncrement, this never starts a sign-in: it throws when the service is not
// initialised, and it hands the SDK's answer to the caller.
void GPGSManager::IncrementAchievement(const std::string& id, int steps, FlagCallback success) {
  activeSdk().IncrementAchievement(id, steps, std::move(success));
}

// Takes two requests, because scores carry only user ids: the page first, then the profiles that
// give the names.
void GPGSManager::GetLeaderboard(const std::string& id) {
  eng::Ref<GPGSManager> self(this);
  activeSdk().LoadScores(id, [self](bool ok, Sdk::ScorePage lb) {
    if (!ok)
      DebugMode::Log("Error retrieving leaderboardi");
    else if (self)
      self->LoadUsersAndDisplay(lb);
  });
}

void GPGSManager::LoadUsersAndDisplay(const Sdk::ScorePage& lb) {
  std::vector<std::string> userIds;
  for (const auto& score : lb.scores) userIds.push_back(score.userId);
  // The page is copied into the callback, since the caller's reference may be gone when the
  // profiles arrive.
  activeSdk().LoadUsers(userIds, [lb](std::vector<Sdk::UserProfile> users) {
    std::string text = "Leaderboard loading: " + lb.title + " count = " + std::to_string(lb.scores.size());
    for (const auto& score : lb.scores) {
      // Matched by id and not by position, so missing or reordered profiles do no harm. A score
      // "1,200" of user "42" without a profile prints "1,200 by **unk_42**".
      auto user = std::find_if(users.begin(), users.end(), [&](const Sdk::UserProfile& u) { return u.id == score.userId; });
      text += "\n" + score.formattedValue + " by " + (user != users.end() ? user->userName : "**unk_" + score.userId + "**");
    }
    DebugMode::Log(text);
  });
}

namespace {
void logScorePage(const GameServiceSdk::ScorePage& data) {
  // The first number estimates the whole leaderboard, the second counts the scores on this page.
  DebugMode::Log(std::string("Leaderboard data valid: ") + (data.valid ? "True" : "False") + "\n approx:" +
                 std::to_string(data.approximateCount) + " have " + std::to_string(data.scores.size()));
}
}  // namespace

void GPGSManager::GetScores(const std::string& id, int rowCount, Sdk::ScoreCollection collection, Sdk::ScoreTimeSpan time) {
  activeSdk().LoadPlayerCenteredScores(id, rowCount, collection, time, logScorePage);
}

// `data` must be a page already loaded, as the SDK continues from the position it carries.
void GPGSManager::GetScoresNextPage(const Sdk::ScorePage& data, int rowCount) {
  activeSdk().LoadMoreScores(data, rowCount, logScorePage);
}

void GPGSManager::GetFriends() {
  activeSdk().LoadFriends([](bool ok, std::vector<Sdk::UserProfile> friends) {
    DebugMode::Log(std::string("Friends loaded OK: ") + (ok ? "True" : "False"));
    for (const auto& f : friends) DebugMode::Log(f.userName + " is a friend");
  });
}

// Unlike ShowSelectSave, this neither signs in nor marks the game busy, and it passes the player's
// choice to the callback.
void GPGSManager::ShowSelectUI(std::function<void(std::string, Sdk::SavedGameMetadata)> onSavedGameSelected,
                               int maxNumToDisplay, bool allowCreateNew, bool allowDelete) {
  activeSdk().ShowSavedGames("Select saved game", maxNumToDisplay, allowCreateNew, allowDelete,
                             std::move(onSavedGameSelected));
}

void GPGSManager::OpenSavedGame(const std::string& filename,
                                std::function<void(int, Sdk::SavedGameMetadata)> onSavedGameOpened) {
  // Conflicts go to the version with the longest playtime here, while the game's own save, load
  // and delete open with LastKnownGood.
  activeSdk().OpenSavedGame(filename, Sdk::ConflictPolicy::LongestPlaytime, std::move(onSavedGameOpened));
}

void GPGSManager::DeleteGameData(std::function<void(int)> onDone) {
  try {
    activeSdk().OpenSavedGame(fileName, Sdk::ConflictPolicy::LastKnownGood,
                              [onDone](int status, const Sdk::SavedGameMetadata& game) {
      // The deletion has no completion of its own, so onDone hears the status of the open: 1 means
      // that the deletion was requested.
      if (status == 1 && sdk) sdk->DeleteSavedGame(game.name);
      if (onDone) onDone(status);
    });
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("[GPGSManager] DeleteGameData: ") + e.what());
    if (onDone) onDone(-1);
  }
}

// Crops the screen's bottom-left part into a fixed 1024 by 700 image without scaling. Areas the
// screen does not cover keep the default fill, and without a capture the whole image does.
eng::Image GPGSManager::savedImage() const {
  constexpr int kWidth = 1024, kHeight = 700;
  eng::Image image = eng::Image::filled(kWidth, kHeight, {});
  auto screen = UIManager::CaptureScreen();
  if (!screen) return image;
  int width = std::min(kWidth, screen->width);
  // The third bound keeps the 1024:700 shape on narrow screens. A 1920x1080 screen gives 1024 by
  // min(700, 1080, 1312) = 700; a 512x900 screen gives 512 by min(700, 900, 350) = 350.
  int height = std::min({kHeight, screen->height, screen->width * kHeight / kWidth});
  // Both counted from the bottom-left corner, as the screen's own pixels are.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.set(x, kHeight - 1 - y, screen->at(x, screen->height - 1 - y));
  return image;
}

// No value means either a null record or a failed encoding; only the latter is logged.
std::optional<std::string> GPGSManager::ToString(const GameData* data) {
  if (!data) return std::nullopt;
  try {
    return ToJson(*data);
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("[GPGHelper] ToString: ") + e.what() + "\n");
    return std::nullopt;
  }
}

// Returns null for text that cannot be decoded, after logging the reason.
std::shared_ptr<GameData> GPGSManager::ToObject(std::string_view text) {
  std::string why;
  auto data = FromJson(text, &why);
  if (!data) DebugMode::LogError("[GPGHelper] ToObject: " + why + "\n");
  return data;
}

// Without an instance, initialisation or authentication the answer is an immediate -1 and nothing
// is held for later.
void GPGSManager::SaveCloud(const GameData& data, std::function<void(int)> onDone) {
  if (!instance_ || !isInit || !isAuthenticated()) {
    if (onDone) onDone(-1);
    return;
  }
  instance_->SaveGameData(data, std::move(onDone));
}

void GPGSManager::SaveGameData(const GameData& data, std::function<void(int)> onDone) {
  // Encoded now, so what is committed is the record as it was when the save was asked for.
  auto text = ToString(&data);
  if (!text) {
    DebugMode::LogError("SaveGameData: the record could not be encoded\n");
    if (onDone) onDone(-1);
    return;
  }
  Commit commit{std::move(*text), {}};
  // Set only while commitHeld runs the data manager's save: this newer record then takes over the
  // callers that were waiting on the held one.
  if (joinNext_) {
    commit.callbacks = std::move(*joinNext_);
    joinNext_.reset();
  }
  if (onDone) commit.callbacks.push_back(std::move(onDone));
  // Until the cloud copy has been read once, a commit could overwrite progress this device has
  // never seen.
  if (!cloudRead_) {
    // Held until the read: the newest record waits, and every caller hears how the commit went.
    if (held_) commit.callbacks.insert(commit.callbacks.begin(), held_->callbacks.begin(), held_->callbacks.end());
    held_ = std::move(commit);
    // One read serves all saves made meanwhile. If A and then B are saved during it, B's record is
    // held along with both callbacks, A's first.
    if (!reading_) readBeforeFirstCommit();
    return;
  }
  queueCommit(std::move(commit));
}

// Keeps at most one commit in flight and one waiting. If 2 and 3 arrive while 1 is being written,
// 3 replaces 2, and both callers hear the status of 3.
void GPGSManager::queueCommit(Commit commit) {
  if (!committing_) {
    startCommit(std::move(commit));
    return;
  }
  // A newer record replaces one still waiting; the replaced caller hears how the newer one went.
  if (waiting_) commit.callbacks.insert(commit.callbacks.begin(), waiting_->callbacks.begin(), waiting_->callbacks.end());
  waiting_ = std::move(commit);
}

// `held_` must be filled before this is called, because the failure path unpacks its callbacks.
void GPGSManager::readBeforeFirstCommit() {
  reading_ = true;
  eng::Ref<GPGSManager> self(this);
  readSavedGame([self](int status, std::shared_ptr<GameData> data) {
    if (!self) return;
    self->reading_ = false;
    if (status != 1) {
      // Nothing is committed over a copy not yet read; the next cloud save reads again.
      eng::log::warning("SaveGameData: the cloud copy could not be read (status " + std::to_string(status) +
                            "); nothing is committed until it is");
      // Taken out before they are called: a callback may save again, which fills `held_` anew and
      // starts another read.
      auto callbacks = std::move(self->held_->callbacks);
      self->held_.reset();
      for (auto& cb : callbacks) cb(-1);
      return;
    }
    // An empty or undecodable copy is read too: there is nothing in it to keep.
    self->cloudRead_ = true;
    // Listeners merge before commitHeld writes. With cloudRead_ already set, a save made by a
    // listener goes to the commit queue and is not held again.
    if (data) self->delivered(data);
    self->commitHeld();
  });
}

void GPGSManager::commitHeld() {
  if (!held_) return;
  Commit held = std::move(*held_);
  held_.reset();
  // After the merge the data manager saves again, so the commit carries the merged record with its
  // lists rebuilt from the merged catalogues; the held callers hear how that commit went.
  if (DataManager::instance() && DataManager::gameData) {
    // Parked here for SaveGameData, which Save is expected to reach before it returns.
    joinNext_ = std::move(held.callbacks);
    DataManager::Save(true);
    // An empty joinNext_ means the new save took the callers over. Otherwise Save did not get that
    // far, so they are taken back and the held record is committed as it was.
    if (!joinNext_) return;
    held.callbacks = std::move(*joinNext_);
    joinNext_.reset();
  }
  queueCommit(std::move(held));
}

void GPGSManager::startCommit(Commit commit) {
  committing_ = true;
  // Shared because the open and commit callbacks run after this function returns and need the same
  // text and callers.
  auto shared = std::make_shared<Commit>(std::move(commit));
  // Each outcome below must end here, or committing_ would stay true and later saves would wait
  // forever. Callers are told before commitDone, so a save made by one of them becomes the waiting
  // commit and is started next. `instance_` is used because this component may be gone by then.
  auto finish = [shared](int status) {
    for (auto& cb : shared->callbacks) cb(status);
    if (instance_) instance_->commitDone();
  };
  try {
    sdk->OpenSavedGame(fileName, Sdk::ConflictPolicy::LastKnownGood,
                       [shared, finish, name = fileName](int openStatus, const Sdk::SavedGameMetadata&) {
      if (openStatus != 1) {
        // A failed open reaches callers as -1 whatever its cause, so an authentication error (-3)
        // is not told apart; a commit's own status is passed on unchanged.
        finish(-1);
        return;
      }
      try {
        GameServiceSdk::Bytes bytes(shared->text.begin(), shared->text.end());
        std::string description = "Saved game at " + DateTimeConverter::ToText(DateTimeConverter::Now());
        sdk->CommitSavedGame(name, description, bytes, [finish](int status) {
          finish(status);
          DebugMode::Log("SaveGameData: Done");
        });
      } catch (const std::exception& e) {
        DebugMode::LogError(std::string("SaveGameData: ") + e.what() + "\n");
        finish(-1);
      }
    });
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("SaveGameData: ") + e.what() + "\n");
    finish(-1);
  }
}

void GPGSManager::commitDone() {
  committing_ = false;
  if (!waiting_) return;
  Commit next = std::move(*waiting_);
  // Emptied before the start, because a commit that finishes within the call comes back here and
  // would otherwise find the same entry again.
  waiting_.reset();
  startCommit(std::move(next));
}

void GPGSManager::LoadCloud(std::function<void(int, std::shared_ptr<GameData>)> onDone) {
  if (!instance_) {
    if (onDone) onDone(-1, nullptr);
    return;
  }
  instance_->setStatus("Checking backup your process on cloud");
  instance_->LoadGameData(std::move(onDone));
}

// Status 1 says that the bytes were read, not that they could be decoded: `done` may get 1 with
// null data, and callers must check both. Failed opens and reads keep the SDK's status, and
// exceptions become -1.
void GPGSManager::readSavedGame(std::function<void(int, std::shared_ptr<GameData>)> done) {
  try {
    // Thrown so that a missing SDK takes the same logged -1 path as an exception from the SDK.
    if (!sdk) throw std::runtime_error("no game-services SDK");
    sdk->OpenSavedGame(fileName, Sdk::ConflictPolicy::LastKnownGood,
                       [done, name = fileName](int openStatus, const Sdk::SavedGameMetadata&) {
      if (openStatus != 1) {
        done(openStatus, nullptr);
        return;
      }
      try {
        sdk->ReadSavedGame(name, [done](int readStatus, GameServiceSdk::Bytes bytes) {
          if (readStatus != 1) {
            done(readStatus, nullptr);
            return;
          }
          std::string text;
          text.reserve(bytes.size());
          for (uint8_t b : bytes) text += b > 127 ? '?' : static_cast<char>(b);
          DebugMode::Log("LoadGameData: Done \n" + text);
          done(1, ToObject(text));
        });
      } catch (const std::exception& e) {
        DebugMode::LogError(std::string("LoadGameData: ") + e.what() + "\n");
        done(-1, nullptr);
      }
    });
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("LoadGameData: ") + e.what() + "\n");
    done(-1, nullptr);
  }
}

void GPGSManager::delivered(const std::shared_ptr<GameData>& data) {
  if (!OnLoaded().empty()) OnLoaded()(data);
}

// Answers with the SDK's status when reading fails, -1 when the copy holds nothing usable, and 1
// with the data otherwise. onDone is answered even if the component has gone; only its own state
// and the listeners are then skipped.
void GPGSManager::LoadGameData(std::function<void(int, std::shared_ptr<GameData>)> onDone) {
  eng::Ref<GPGSManager> self(this);
  readSavedGame([self, onDone](int status, std::shared_ptr<GameData> data) {
    // Holding onDone by reference works because `answer` is used only before this callback
    // returns.
    auto answer = [&onDone](int s, std::shared_ptr<GameData> d) {
      if (onDone) onDone(s, std::move(d));
    };
    if (status != 1) {
      answer(status, nullptr);
      return;
    }
    // Set even for a copy that cannot be decoded, since it was read; later saves then commit
    // without another read.
    if (self) self->cloudRead_ = true;
    if (!data) {
      // Nothing usable came back: not a success, and nothing for the merge.
      answer(-1, nullptr);
      return;
    }
    // Listeners run first and share the same object, so onDone sees any change they make to it.
    if (self) self->delivered(data);
    answer(1, data);
    if (self) self->setStatus("Evething is Ok! Les't play " + sdk->UserName() + "!");
  });
}
