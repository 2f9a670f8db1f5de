// Every file of the data folder damaged in every way, one at a time, under a real start of the
// game: nothing crashes or hangs, an error line names the file, a file that is not the save gives
// its defaults, and the save's progress comes through unchanged. A damaged save is moved aside
// whole; a FIFO or a folder in its place is refused at once and left as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <random>

#include "data/data_manager.hpp"
#include "data/storage/game_data_nrbf.hpp"
#include "engine/io/json_checks.hpp"
#include "engine/io/nrbf.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/prefs.hpp"
#include "services/ads/sim/sim_ad_network.hpp"
#include "services/local_game_service.hpp"
#include "services/local_notifier.hpp"
#include "tests/services/services_support.hpp"

namespace fs = std::filesystem;

namespace {

enum class Damage { Empty, Truncated, RandomBytes, WrongTypes, DeepNesting, HugeValue, Directory, Fifo, Symlink };

const char* nameOf(Damage d) {
  switch (d) {
    case Damage::Empty: return "Empty";
    case Damage::Truncated: return "Truncated";
    case Damage::RandomBytes: return "RandomBytes";
    case Damage::WrongTypes: return "WrongTypes";
    case Damage::DeepNesting: return "DeepNesting";
    case Damage::HugeValue: return "HugeValue";
    case Damage::Directory: return "Directory";
    case Damage::Fifo: return "Fifo";
    case Damage::Symlink: return "Symlink";
  }
  return "?";
}

// Whatever a damaged file holds, "sb_probe" is the key it tries to plant.
constexpr const char* kProbe = "sb_probe";

// A service of the game's own to ask, signed in, for the two files only it reads.
std::shared_ptr<LocalGameService> signedIn(test::Harness& h) {
  auto service = std::make_shared<LocalGameService>();
  service->Initialize(nullptr);
  service->Authenticate(nullptr);
  h.frames(2);
  return service;
}

// What the service wrote back is never deeper than the flat map it reads.
void expectWrittenFlat(const fs::path& file) {
  if (!fs::is_regular_file(file)) return;
  auto text = eng::readTextFile(file).value_or("");
  EXPECT_EQ(eng::json::checkDepth(text, 1), eng::json::DepthCheck::None) << text.substr(0, 200);
  EXPECT_LT(text.size(), 4096u);
}

struct DataFile {
  const char* name;
  std::string healthy;     // cut in half for Truncated
  std::string wrongTypes;  // the right shape with values of the wrong type
  std::string hugeValue;   // a value past what its reader takes
  // Checks, while the game still runs, that the file's reader went on with its defaults.
  std::function<void(test::Harness&)> expectDefaults;
};

std::string hugeText() { return std::string(2 << 20, '7'); }

const std::vector<DataFile>& dataFiles() {
  static const std::vector<DataFile> files = {
      {"prefs.json", R"({"musicVolume": 0.5, "lang": "en"})", R"({"sb_probe": [1, 2]})",
       R"({"sb_probe": 99999999999})", [](test::Harness&) { EXPECT_FALSE(eng::Prefs::hasKey(kProbe)); }},
      {"achievements.json", R"({"a": 3, "b": 4})", R"({"sb_probe": "seven", "a": {"b": 1}})",
       R"({"sb_probe": 1e400})",
       [](test::Harness& h) {
         auto service = signedIn(h);
         EXPECT_EQ(LocalGameService::AchievementSteps(kProbe), 0);
         bool done = false;
         service->IncrementAchievement(kProbe, 2, [&](bool ok) { done = ok; });
         h.frames(2);
         // A folder in the file's place cannot be written over; anything else is.
         bool writable = !fs::is_directory(eng::Paths::dataFolder() / "achievements.json");
         EXPECT_EQ(done, writable);
         EXPECT_EQ(LocalGameService::AchievementSteps(kProbe), writable ? 2 : 0) << "the increment is not lost";
         expectWrittenFlat(eng::Paths::dataFolder() / "achievements.json");
       }},
      {"leaderboard.json", R"({"a": 30, "b": 40})", R"({"sb_probe": null, "a": [30]})",
       R"({"sb_probe": 99999999999999999999999})",
       [](test::Harness& h) {
         auto service = signedIn(h);
         service->ReportScore(kProbe, 5, nullptr);
         h.frames(2);
         bool writable = !fs::is_directory(eng::Paths::dataFolder() / "leaderboard.json");
         EXPECT_EQ(LocalGameService::LeaderboardScore(kProbe), writable ? 5 : 0);
         expectWrittenFlat(eng::Paths::dataFolder() / "leaderboard.json");
       }},
      {"ads.json", SimAdsConfig{}.toJson(), R"({"fillRate": "sb_probe", "show": 3, "offline": "yes"})",
       R"({"loadLatency": 1e300})",
       [](test::Harness& h) {
         EXPECT_EQ(SimAdsConfig::loadOrCreate(eng::Paths::dataFolder() / "ads.json").toJson(), SimAdsConfig{}.toJson());
       }},
      {"remote_config.json", R"({"fetchTime": "2030-01-01T11:00:00", "values": {"sb_probe": "cached"}})",
       R"({"fetchTime": 5, "values": ["sb_probe"]})",
       R"({"fetchTime": "2030-01-01T11:00:00", "values": {"sb_probe": ")" + hugeText() + R"("}})",
       [](test::Harness&) {
         EXPECT_EQ(FirebaseHelper::RemoteGetValueString(kProbe), "");
         EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("timePlayToShowAds"), 15) << "the packaged document";
       }},
      {"notifications.json", R"({"scheduled": [{"id": 7, "name": "sb_probe", "due": "2030-01-02T00:00:00"}]})",
       R"({"scheduled": [{"id": "7", "name": "sb_probe", "due": 5}], "records": []})",
       R"({"scheduled": [{"id": 99999999999, "name": "sb_probe", "due": "2030-01-02T00:00:00"}]})",
       [](test::Harness&) {
         ASSERT_NE(LocalNotifier::instance(), nullptr);
         for (auto& e : LocalNotifier::instance()->scheduled()) EXPECT_NE(e.name, kProbe);
       }},
      {"device_id", "0123456789abcdef0123456789abcdef\n", "12345", "0123456789abcdef" + hugeText(),
       [](test::Harness& h) {
         std::string id = eng::Device::deviceUniqueIdentifier();
         EXPECT_EQ(id.size(), 32u) << "a new id";
         auto text = eng::readTextFile(eng::Paths::dataFolder() / "device_id").value_or("");
         if (fs::is_regular_file(eng::Paths::dataFolder() / "device_id")) {
           EXPECT_EQ(text, id + "\n");
         }
       }},
  };
  return files;
}

std::string randomBytes() {
  std::mt19937 rng(22);
  std::string out(512, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

std::string deepObject() {
  constexpr int kDepth = 100000;
  std::string out;
  out.reserve(kDepth * 8);
  for (int i = 0; i < kDepth; ++i) out += R"({"a":)";
  out += "1";
  out += std::string(kDepth, '}');
  return out;
}

// The save everything else is checked against.
GameData progress() {
  GameData g;
  g.user->level = 7;
  g.user->setTotalCoin(1234);
  g.user->totalTimePlay = 3600;
  return g;
}

std::string bytesOf(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The content a damage writes, or none for the damages that are no content.
std::optional<std::string> contentFor(Damage d, const std::string& healthy, const std::string& wrongTypes,
                                      const std::string& hugeValue) {
  switch (d) {
    case Damage::Empty: return std::string();
    case Damage::Truncated: return healthy.substr(0, healthy.size() / 2);
    case Damage::RandomBytes: return randomBytes();
    case Damage::WrongTypes: return wrongTypes;
    case Damage::DeepNesting: return deepObject();
    case Damage::HugeValue: return hugeValue;
    default: return std::nullopt;
  }
}

// Puts the damage in place of `file`; a link points outside the data folder at `target`.
void damage(Damage d, const fs::path& file, const std::optional<std::string>& content, const fs::path& target) {
  fs::remove(file);
  if (content) {
    ASSERT_TRUE(eng::writeTextFileAtomic(file, *content));
  } else if (d == Damage::Directory) {
    fs::create_directories(file / "inside");
  } else if (d == Damage::Fifo) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  } else if (d == Damage::Symlink) {
    fs::create_symlink(target, file);
  }
}

constexpr const char* kOutside = "kept outside the data folder\n";

// Starts the game on `dir`, runs its start-up and the checks, and quits through the quit path.
void playStart(const fs::path& dir, const std::function<void(test::Harness&)>& check) {
  test::Harness h(svc::options(dir));
  app::resetStatics();
  eng::http::overrideReachability(eng::http::Reachability::ReachableViaLocalAreaNetwork);
  app::buildScene(h.engine(), {});
  svc::settle(h, [] { return !svc::events(analytics_journal::kEngine, "loadgame").empty(); }, 8);
  EXPECT_FALSE(svc::events(analytics_journal::kEngine, "loadgame").empty()) << "the start reached its end";
  ASSERT_NE(DataManager::UserData(), nullptr);
  if (check) check(h);
  eng::http::overrideReachability(std::nullopt);
}

bool errorNames(const eng::LogCapture& logs, const std::string& name) {
  for (auto& line : logs.lines())
    if (line.level >= eng::LogLevel::Error && line.text.find(name) != std::string::npos) return true;
  return false;
}

std::string allErrors(const eng::LogCapture& logs) {
  std::string out;
  for (auto& line : logs.lines())
    if (line.level >= eng::LogLevel::Error) out += line.text.substr(0, 300) + "\n";
  return out;
}

struct Row {
  size_t file;
  Damage damage;
};

class DamagedDataFile : public testing::TestWithParam<Row> {};

}  // namespace

TEST_P(DamagedDataFile, StartsWithItsDefaultsAndKeepsTheSave) {
  const DataFile& f = dataFiles()[GetParam().file];
  const Damage d = GetParam().damage;
  test::TempDir dir("damaged"), outside("outside");
  ASSERT_TRUE(eng::writeFileAtomic(dir.path / "GameData.gd", GameDataToNrbf(progress())));
  ASSERT_TRUE(eng::writeTextFileAtomic(outside.path / "target", kOutside));
  damage(d, dir.path / f.name, contentFor(d, f.healthy, f.wrongTypes, f.hugeValue), outside.path / "target");

  eng::LogCapture logs;
  playStart(dir.path, [&](test::Harness& h) {
    EXPECT_EQ(DataManager::UserData()->level, 7);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 1234);
    f.expectDefaults(h);
  });
  EXPECT_TRUE(errorNames(logs, f.name)) << "no error line names " << f.name << ":\n" << allErrors(logs);
  EXPECT_EQ(eng::readTextFile(outside.path / "target"), kOutside) << "a link's target is never written";

  auto saved = eng::readFile(dir.path / "GameData.gd");
  ASSERT_TRUE(saved);
  auto record = GameDataFromNrbf(*saved);
  ASSERT_TRUE(record && record->user);
  EXPECT_EQ(record->user->level, 7);
  EXPECT_EQ(record->user->totalCoin(), 1234);
  EXPECT_GE(record->user->totalTimePlay, 3600);
}

std::vector<Row> allRows() {
  std::vector<Row> rows;
  for (size_t f = 0; f < dataFiles().size(); ++f)
    for (Damage d : {Damage::Empty, Damage::Truncated, Damage::RandomBytes, Damage::WrongTypes, Damage::DeepNesting,
                     Damage::HugeValue, Damage::Directory, Damage::Fifo, Damage::Symlink})
      rows.push_back({f, d});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EachFileEachDamage, DamagedDataFile, testing::ValuesIn(allRows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           std::string name = dataFiles()[info.param.file].name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + nameOf(info.param.damage);
                         });

// The save itself: damaged content is moved aside byte for byte and a new record starts (the
// landed bad-save handling); a FIFO in its place is refused at once instead of holding the start.
class DamagedSave : public testing::TestWithParam<Damage> {};

TEST_P(DamagedSave, IsKeptAsideWholeAndNeverHoldsTheStart) {
  const Damage d = GetParam();
  test::TempDir dir("damaged-save"), outside("outside");
  ASSERT_TRUE(eng::writeTextFileAtomic(outside.path / "target", kOutside));
  std::string healthy = bytesOf(GameDataToNrbf(progress()));
  eng::nrbf::Graph notARecord;
  notARecord.root = notARecord.addString("a text where the record should be");
  std::string hugeValue = healthy.substr(0, 64) + std::string(4 << 20, '\x7f');
  auto content = contentFor(d, healthy, bytesOf(eng::nrbf::write(notARecord)), hugeValue);
  damage(d, dir.path / "GameData.gd", content, outside.path / "target");

  eng::LogCapture logs;
  playStart(dir.path, nullptr);
  EXPECT_TRUE(errorNames(logs, "GameData")) << allErrors(logs);
  EXPECT_EQ(eng::readTextFile(outside.path / "target"), kOutside) << "a link's target is never written";
  if (content) {
    EXPECT_EQ(eng::readTextFile(dir.path / "GameData.gd.unreadable-1"), *content) << "kept whole";
  }
  if (d == Damage::Fifo || d == Damage::Directory) {
    // Not a damaged save but one that cannot be opened: it stays where it is, the run plays on a
    // record in memory that is no first start, and quitting writes nothing over it.
    EXPECT_TRUE(logs.contains(d == Damage::Fifo ? "not a regular file (a FIFO)" : "a directory")) << allErrors(logs);
    EXPECT_TRUE(logs.contains("playing on with a record in memory"));
    EXPECT_FALSE(DataManager::IsFirstTime);
    EXPECT_FALSE(fs::exists(dir.path / "GameData.gd.unreadable-1"));
    struct stat st {};
    ASSERT_EQ(::lstat((dir.path / "GameData.gd").c_str(), &st), 0);
    EXPECT_TRUE(d == Damage::Fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    if (d == Damage::Directory) {
      EXPECT_TRUE(fs::is_directory(dir.path / "GameData.gd" / "inside"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedSave,
                         testing::Values(Damage::Empty, Damage::Truncated, Damage::RandomBytes, Damage::WrongTypes,
                                         Damage::DeepNesting, Damage::HugeValue, Damage::Directory, Damage::Fifo,
                                         Damage::Symlink),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(nameOf(info.param)); });
