// The app's wiring of the hook slots (each slot a later subsystem answers is filled, and the reset
// for tests leaves every slot on its empty form), and the library chain the slots keep pointing down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "app/hooks_wiring.hpp"
#include "audio/audio_hooks.hpp"
#include "data/hooks.hpp"
#include "gameplay/gameplay_hooks.hpp"
#include "screens/screen_hooks.hpp"
#include "services/notifi_helper.hpp"
#include "ui/ui_hooks.hpp"

namespace {

// Three separate tests share this file. The first walks a table of slot probes twice, after wiring
// and again after the reset, so one list serves both directions. The second empties the slots and
// calls them directly, pinning the answer a caller gets when nothing is plugged in. The third
// leaves the slots alone and reads the source tree from disk, matching include lines against a
// table of permitted folders. The slots are process-wide state, so each hook test sets the state
// it needs first and leaves the slots reset behind it.
struct Slot {
  const char* name;
  // A function pointer rather than a stored bool: the slot is read anew at each call, so the same
  // row can report true after wiring and false after the reset. The lambdas in the table capture
  // nothing, which is what lets them convert to this type.
  bool (*filled)();
  bool wired;  // false: no subsystem answers it yet, and its empty form stands
};

// The list is kept by hand, and both loops see only what is in it, so a new slot needs a row here.
// The last row is tested through its conversion to bool instead of filled().
const Slot kSlots[] = {
    {"DataHooks::IsBusy", [] { return DataHooks::IsBusy.filled(); }, true},
    {"DataHooks::BundleVersion", [] { return DataHooks::BundleVersion.filled(); }, true},
    {"DataHooks::SaveCloud", [] { return DataHooks::SaveCloud.filled(); }, true},
    {"DataHooks::LoadCloud", [] { return DataHooks::LoadCloud.filled(); }, true},
    {"DataHooks::ShowMessage", [] { return DataHooks::ShowMessage.filled(); }, true},
    {"DataHooks::ShowLoadingToast", [] { return DataHooks::ShowLoadingToast.filled(); }, true},
    {"DataHooks::Share", [] { return DataHooks::Share.filled(); }, true},
    {"DataHooks::LogDownload", [] { return DataHooks::LogDownload.filled(); }, true},
    {"UIHooks::PlaySound", [] { return UIHooks::PlaySound.filled(); }, true},
    {"UIHooks::LogScreen", [] { return UIHooks::LogScreen.filled(); }, true},
    {"UIHooks::AndroidShare", [] { return UIHooks::AndroidShare.filled(); }, true},
    {"UIHooks::QualityInt", [] { return UIHooks::QualityInt.filled(); }, true},
    {"UIHooks::LogEvent", [] { return UIHooks::LogEvent.filled(); }, true},
    {"AudioHooks::CurrentState", [] { return AudioHooks::CurrentState.filled(); }, true},
    {"AudioHooks::CurrentQuality", [] { return AudioHooks::CurrentQuality.filled(); }, true},
    {"GameplayHooks::LogState", [] { return GameplayHooks::LogState.filled(); }, true},
    {"GameplayHooks::LevelStart", [] { return GameplayHooks::LevelStart.filled(); }, true},
    {"GameplayHooks::LevelComplete", [] { return GameplayHooks::LevelComplete.filled(); }, true},
    {"GameplayHooks::LogLevelUp", [] { return GameplayHooks::LogLevelUp.filled(); }, true},
    {"GameplayHooks::AchievementIncrement", [] { return GameplayHooks::AchievementIncrement.filled(); }, true},
    {"GameplayHooks::KeepTimeScale", [] { return GameplayHooks::KeepTimeScale.filled(); }, true},
    {"ScreenHooks::SignInSilently", [] { return ScreenHooks::SignInSilently.filled(); }, true},
    {"ScreenHooks::RemoteSetDefaults", [] { return ScreenHooks::RemoteSetDefaults.filled(); }, true},
    {"ScreenHooks::RemoteCheckStatus", [] { return ScreenHooks::RemoteCheckStatus.filled(); }, true},
    {"ScreenHooks::RemoteFetch", [] { return ScreenHooks::RemoteFetch.filled(); }, true},
    {"ScreenHooks::RemoteGetValueString", [] { return ScreenHooks::RemoteGetValueString.filled(); }, true},
    {"ScreenHooks::RemoteGetValueInt", [] { return ScreenHooks::RemoteGetValueInt.filled(); }, true},
    {"ScreenHooks::RemoteGetValueFloat", [] { return ScreenHooks::RemoteGetValueFloat.filled(); }, true},
    {"ScreenHooks::LastPushMessage", [] { return ScreenHooks::LastPushMessage.filled(); }, true},
    {"ScreenHooks::LogEvent", [] { return ScreenHooks::LogEvent.filled(); }, true},
    {"ScreenHooks::LogOpen", [] { return ScreenHooks::LogOpen.filled(); }, true},
    {"ScreenHooks::LogLoadGame", [] { return ScreenHooks::LogLoadGame.filled(); }, true},
    {"ScreenHooks::LogInstallReferrer", [] { return ScreenHooks::LogInstallReferrer.filled(); }, true},
    {"ScreenHooks::CheckNotifiData", [] { return ScreenHooks::CheckNotifiData.filled(); }, true},
    {"ScreenHooks::GiftStatus", [] { return ScreenHooks::GiftStatus.filled(); }, true},
    {"ScreenHooks::GiftIsAnimation", [] { return ScreenHooks::GiftIsAnimation.filled(); }, true},
    {"ScreenHooks::GiftHide", [] { return ScreenHooks::GiftHide.filled(); }, true},
    {"ScreenHooks::GiftShow", [] { return ScreenHooks::GiftShow.filled(); }, true},
    {"ScreenHooks::GiftSetHourly", [] { return ScreenHooks::GiftSetHourly.filled(); }, true},
    {"ScreenHooks::ShowResult", [] { return ScreenHooks::ShowResult.filled(); }, true},
    {"ScreenHooks::ShowInterstitial", [] { return ScreenHooks::ShowInterstitial.filled(); }, true},
    {"ScreenHooks::ShowVideoReward", [] { return ScreenHooks::ShowVideoReward.filled(); }, true},
    {"ScreenHooks::AdSetStatus", [] { return ScreenHooks::AdSetStatus.filled(); }, true},
    {"ScreenHooks::LeaderBoardSet", [] { return ScreenHooks::LeaderBoardSet.filled(); }, true},
    {"ScreenHooks::ShowWeaponGallery", [] { return ScreenHooks::ShowWeaponGallery.filled(); }, true},
    {"ScreenHooks::ShowAdLoading", [] { return ScreenHooks::ShowAdLoading.filled(); }, true},
    {"ScreenHooks::ShowAdFail", [] { return ScreenHooks::ShowAdFail.filled(); }, true},
    {"ScreenHooks::LogItem", [] { return ScreenHooks::LogItem.filled(); }, true},
    {"ScreenHooks::NotiTitle", [] { return ScreenHooks::NotiTitle.filled(); }, true},
    {"ScreenHooks::NotiMessage", [] { return ScreenHooks::NotiMessage.filled(); }, true},
    {"NotifiHelper::HourlyGift", [] { return static_cast<bool>(NotifiHelper::HourlyGift); }, true},
};

}  // namespace

TEST(HookWiring, WiresEachAnsweredSlotAndResetEmptiesThemAll) {
  app::wireHooks();
  // Compared with the row's flag, not with true, so a row marked false also fails once its slot
  // gets filled. EXPECT lets the loop go on and name every slot that disagrees.
  for (const Slot& s : kSlots) EXPECT_EQ(s.filled(), s.wired) << s.name;
  app::resetHooks();
  for (const Slot& s : kSlots) EXPECT_FALSE(s.filled()) << s.name;
}

TEST(HookWiring, EmptySlotsAnswerAsIfTheLaterSubsystemWereAbsent) {
  // Tests can be filtered or shuffled, so this one does not count on the reset at the end of the
  // test above.
  app::resetHooks();
  EXPECT_FALSE(DataHooks::IsBusy());
  EXPECT_EQ(DataHooks::BundleVersion(), 0);
  // Both start at 0, so the -1 expected below can only come from the callbacks, and only if they
  // ran before the calls returned.
  int saved = 0, read = 0;
  // Starts non-null on purpose: the later check for nullptr then proves that the load callback
  // replaced it. A pointer that began empty would pass even if the callback never ran.
  std::shared_ptr<GameData> data = std::make_shared<GameData>();
  DataHooks::SaveCloud(GameData{}, [&](int status) { saved = status; });
  DataHooks::LoadCloud([&](int status, std::shared_ptr<GameData> d) {
    read = status;
    data = std::move(d);
  });
  EXPECT_EQ(saved, -1);
  EXPECT_EQ(read, -1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(UIHooks::QualityInt(), 0);
  // Unlike the other empty slots called here, this one throws, so a caller that may run without a
  // share service has to expect std::runtime_error.
  EXPECT_THROW(UIHooks::AndroidShare("t", "s", "m", "", "text/plain"), std::runtime_error);
  EXPECT_EQ(AudioHooks::CurrentState(), GameState::None);
  EXPECT_EQ(AudioHooks::CurrentQuality(), Quality::Unknown);
  // Nothing is compared for these two calls; they must simply return, since an escaping exception
  // would fail the test.
  UIHooks::PlaySound("sfx_click");
  GameplayHooks::AchievementIncrement("id", 1, false);
  // Without the remote service a fetch answers at once and every key is absent.
  FirebaseStatus answer = FirebaseStatus::Getting;
  ScreenHooks::RemoteFetch([&](FirebaseStatus st) { answer = st; }, 12);
  EXPECT_EQ(answer, FirebaseStatus::UnAvailable);
  EXPECT_EQ(ScreenHooks::RemoteGetValueString("testingAB"), "");
  // Both number getters answer -9999 for an absent key, so that value cannot also serve as a real
  // setting.
  EXPECT_EQ(ScreenHooks::RemoteGetValueInt("playAtFirstInstall"), -9999);
  EXPECT_FLOAT_EQ(ScreenHooks::RemoteGetValueFloat("gameLevelSpeed"), -9999);
  EXPECT_FALSE(ScreenHooks::LastPushMessage());
  EXPECT_EQ(ScreenHooks::GiftStatus(), UIAnimStatus::IsHide);
  // The opposite of the cloud and fetch slots, which do call back with a failure status: code that
  // must go on either way cannot wait for this callback.
  bool records = false;
  ScreenHooks::CheckNotifiData([&](NotiRecords) { records = true; }, true, true, true);
  EXPECT_FALSE(records) << "a notification service that cannot read its records never calls back";
}

// Includes point only down the library chain; a call up goes through a hook slot instead.
TEST(Layering, NoIncludePointsUpTheLibraryChain) {
  namespace fs = std::filesystem;
  // The folders are looked up beside the assets folder. With the path "/src/assets" the root is
  // "/src".
  const fs::path root = fs::path(SB_SOURCE_ASSETS).parent_path();
  // What each folder may include besides itself.
  const std::map<std::string, std::set<std::string>> below = {
      {"engine", {}},
      {"data", {"engine"}},
      {"charts", {"engine", "data"}},
      {"ui", {"engine", "data"}},
      {"audio", {"engine", "data", "ui"}},
      {"gameplay", {"engine", "data", "ui", "audio"}},
      {"screens", {"engine", "data", "ui", "audio", "gameplay"}},
      {"services", {"engine", "data", "ui", "audio", "gameplay", "screens"}},
  };
  // Captures the first folder of a quoted include: "ui/ui_hooks.hpp" gives "ui". Angle-bracket
  // includes and quoted names without a folder do not match.
  const std::regex include(R"re(#include "(\w+)/)re");
  int files = 0;
  for (const auto& [folder, allowed] : below) {
    // The directory iterator throws on a missing path, so an absent folder is skipped here and
    // left to the file count at the end.
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      auto ext = entry.path().extension();
      if (ext != ".hpp" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        std::string target = m[1];
        // Names outside the table, such as a test folder, are passed over, so a new library folder
        // is covered only once it has a row.
        if (target == folder || !below.count(target)) continue;
        // For example, a file in ui that includes "gameplay/x.hpp" fails, because ui allows only
        // engine and data. No row lists charts, so no other folder in the table may include it.
        EXPECT_TRUE(allowed.count(target)) << fs::relative(entry.path(), root).string() << " includes " << target;
      }
    }
  }
  // Guards against an empty pass: with a wrong root every folder would be skipped and no include
  // would ever be checked.
  EXPECT_GT(files, 100);
}
