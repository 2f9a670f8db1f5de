#pragma once
// The save record and the item types of the catalogues.
//
// Field names, order and defaults are those of the stored forms (the save file and the cloud
// JSON), misspellings included: they are what files already on players' devices hold. Each type
// lists its own fields through `fields`, in declaration order, with the forms that hold them; the
// save file and the JSON form are written from these lists. The binary form lists a class's own
// fields before its base's; the JSON form lists the base's first, through `jsonFields` where a
// record has a base.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/util/enum_extend.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"

namespace eng {
struct Sprite;
class GameObject;
class Scene;
class Transform;
}  // namespace eng

// A nullable text: null and "" are different values in both stored forms.
using Text = std::optional<std::string>;
inline bool IsNullOrEmpty(const Text& t) { return !t || t->empty(); }
inline const std::string& TextOr(const Text& t, const std::string& fallback) { return t ? *t : fallback; }

// A growable list of shared references, as the stored forms keep lists: the same object may sit in
// several lists, and the change counter travels with the file.
template <class T>
struct List {
  std::vector<std::shared_ptr<T>> items;
  int32_t version = 0;
  int32_t capacity = 0;  // what the stored array length was; 0 lets the writer choose

  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  void add(std::shared_ptr<T> item) {
    items.push_back(std::move(item));
    ++version;
  }
  void clear() {
    items.clear();
    ++version;
  }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
};
template <class T>
using ListRef = std::shared_ptr<List<T>>;
template <class T>
ListRef<T> NewList() {
  return std::make_shared<List<T>>();
}

// Field kinds the stored forms' writers tell apart.
template <class F>
struct ListOf : std::false_type {};
template <class T>
struct ListOf<ListRef<T>> : std::true_type {
  using Element = T;
};
template <class F>
struct RecordOf : std::false_type {};
template <class T>
struct RecordOf<std::shared_ptr<T>> : std::true_type {
  using Type = T;
};

// Which stored forms hold a field.
enum FieldForm : unsigned { kBinary = 1, kJson = 2, kBoth = 3 };

// ---- enumerations (numbers are part of both forms) ----

enum class UnlockType : int32_t { Ads = 0, Coin = 1, Level = 3, Star = 4, Lucky = 5, None = 6 };
enum class Rarity : int32_t { Common = 0, Rare = 1, Special = 2, Unique = 3 };
enum class RewardType : int32_t { Coin = 0, Diamond = 1, LiveInfinite = 2, Lives = 3, Skin = 4, Weapon = 5, Lucky = 6 };
enum class MidiType : int32_t { Default = -1, SuperEasy = 0, Easy = 1, Normal = 2, Advanced = 3, SuperHard = 4 };
enum class AnimationType : int32_t { Rotate = 0, Jump = 1 };
enum class RebornType : int32_t { Continue = 0, Checkpoint = 1 };
enum class RebornBy : int32_t { Free = 0, Coin = 1, Diamond = 2, Ads = 3 };

template <> struct EnumNames<UnlockType> {
  static constexpr std::array<std::pair<UnlockType, std::string_view>, 6> values{{
      {UnlockType::Ads, "Ads"}, {UnlockType::Coin, "Coin"}, {UnlockType::Level, "Level"},
      {UnlockType::Star, "Star"}, {UnlockType::Lucky, "Lucky"}, {UnlockType::None, "None"}}};
};
template <> struct EnumNames<Rarity> {
  static constexpr std::array<std::pair<Rarity, std::string_view>, 4> values{{
      {Rarity::Common, "Common"}, {Rarity::Rare, "Rare"}, {Rarity::Special, "Special"}, {Rarity::Unique, "Unique"}}};
};
template <> struct EnumNames<RewardType> {
  static constexpr std::array<std::pair<RewardType, std::string_view>, 7> values{{
      {RewardType::Coin, "Coin"}, {RewardType::Diamond, "Diamond"}, {RewardType::LiveInfinite, "LiveInfinite"},
      {RewardType::Lives, "Lives"}, {RewardType::Skin, "Skin"}, {RewardType::Weapon, "Weapon"}, {RewardType::Lucky, "Lucky"}}};
};
template <> struct EnumNames<MidiType> {
  static constexpr std::array<std::pair<MidiType, std::string_view>, 6> values{{
      {MidiType::Default, "Default"}, {MidiType::SuperEasy, "SuperEasy"}, {MidiType::Easy, "Easy"},
      {MidiType::Normal, "Normal"}, {MidiType::Advanced, "Advanced"}, {MidiType::SuperHard, "SuperHard"}}};
};
template <> struct EnumNames<AnimationType> {
  static constexpr std::array<std::pair<AnimationType, std::string_view>, 2> values{{
      {AnimationType::Rotate, "Rotate"}, {AnimationType::Jump, "Jump"}}};
};
template <> struct EnumNames<RebornType> {
  static constexpr std::array<std::pair<RebornType, std::string_view>, 2> values{{
      {RebornType::Continue, "Continue"}, {RebornType::Checkpoint, "Checkpoint"}}};
};
template <> struct EnumNames<RebornBy> {
  static constexpr std::array<std::pair<RebornBy, std::string_view>, 4> values{{
      {RebornBy::Free, "Free"}, {RebornBy::Coin, "Coin"}, {RebornBy::Diamond, "Diamond"}, {RebornBy::Ads, "Ads"}}};
};

// ---- configuration ----

struct AdsConfig {
  int32_t timeBetweenRebornByAds = 45;
  int32_t timePlayToShowAds = 15;
  int32_t timePlayRedueToShowAds = 30;
  int32_t rebornTypeCheck = 1;

  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("timeBetweenRebornByAds", s.timeBetweenRebornByAds, kBoth);
    v("timePlayToShowAds", s.timePlayToShowAds, kBoth);
    v("timePlayRedueToShowAds", s.timePlayRedueToShowAds, kBoth);
    v("rebornTypeCheck", s.rebornTypeCheck, kBoth);
  }
  template <class V, class S>
  static void fields(V& v, S& s) { ownFields(v, s); }
};

struct RemoteConfig : AdsConfig {
  float gameLevelSpeed = 5.0f;
  int32_t playAtFirstInstall = 0;
  Text testingAB = std::string();

  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("gameLevelSpeed", s.gameLevelSpeed, kBoth);
    v("playAtFirstInstall", s.playAtFirstInstall, kBoth);
    v("testingAB", s.testingAB, kBoth);
  }
  template <class V, class S>
  static void fields(V& v, S& s) {
    ownFields(v, s);
    AdsConfig::ownFields(v, s);
  }
  template <class V, class S>
  static void jsonFields(V& v, S& s) {
    AdsConfig::ownFields(v, s);
    ownFields(v, s);
  }
};

struct GameConfig : RemoteConfig {
  static constexpr const char* kClassName = "GameConfig";
  RebornType rebornType = RebornType::Continue;
  RebornBy rebornBy = RebornBy::Ads;
  int32_t suggestUpdateVersion = 0;
  int32_t notiLocalHourly = 1;
  int32_t notiLocalHappyTime = 1;
  int32_t liveAtReborn = 0;
  int32_t liveAtStart = 0;

  template <class V, class S>
  static void fields(V& v, S& s) {
    ownFields(v, s);
    RemoteConfig::fields(v, s);
  }
  template <class V, class S>
  static void jsonFields(V& v, S& s) {
    RemoteConfig::jsonFields(v, s);
    ownFields(v, s);
  }
  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("rebornType", s.rebornType, kBoth);
    v("rebornBy", s.rebornBy, kBoth);
    v("suggestUpdateVersion", s.suggestUpdateVersion, kBoth);
    v("notiLocalHourly", s.notiLocalHourly, kBoth);
    v("notiLocalHappyTime", s.notiLocalHappyTime, kBoth);
    v("liveAtReborn", s.liveAtReborn, kBoth);
    v("liveAtStart", s.liveAtStart, kBoth);
  }
};

// The configuration the authors set in the game's data asset.
struct ConfigData {
  std::shared_ptr<GameConfig> config = std::make_shared<GameConfig>();
};

// ---- the player ----

struct UserBase {
  Text id;
  Text email;
  Text name;

  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("id", s.id, kBoth);
    v("email", s.email, kBoth);
    v("name", s.name, kBoth);
  }
};

class UserAnalysic : public UserBase {
 public:
  int32_t versionInstall = 0;
  int32_t versionCurrent = 0;
  int32_t session = 0;
  int64_t totalPlay = 0;
  int64_t totalTimePlay = 0;
  int64_t totalAdInterstitial = 0;
  int64_t totalAdRewarded = 0;
  int64_t totalAdBanner = 0;

  // The player's A/B group: drawn among "A", "B" and "C" on first read; once set, never replaced.
  std::string ABTesting();
  void setABTesting(const Text& offered);

  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("versionInstall", s.versionInstall, kBoth);
    v("versionCurrent", s.versionCurrent, kBoth);
    v("session", s.session, kBoth);
    v("totalPlay", s.totalPlay, kBoth);
    v("totalTimePlay", s.totalTimePlay, kBoth);
    v("totalAdInterstitial", s.totalAdInterstitial, kBoth);
    v("totalAdRewarded", s.totalAdRewarded, kBoth);
    v("totalAdBanner", s.totalAdBanner, kBoth);
    // Private in its class, so the binary form names it after the class that declares it.
    v("UserAnalysic+abTesting", s.abTesting, kBinary);
  }

 protected:
  Text abTesting;
};

class UserData : public UserAnalysic {
 public:
  static constexpr const char* kClassName = "UserData";
  UserData();

  int32_t live = 15;
  int32_t liveCountDown = 0;
  float latencyUser = 0;
  int32_t level = 1;
  int32_t totalCoinEarn = 0;
  int32_t totalCoinSpend = 0;
  int32_t totalDiamondEarn = 0;
  int32_t totalDiamondSpend = 0;
  int32_t totalStarEarn = 0;
  int32_t totalStarSpend = 0;

  // (size of the change, always positive; the new amount)
  using MoneyChangedDelegate = eng::Event<int, int>;
  static inline MoneyChangedDelegate OnCoinChanged;
  static inline MoneyChangedDelegate OnDiamondChanged;
  static inline MoneyChangedDelegate OnStarChanged;

  int totalCoin() const { return coin; }
  void setTotalCoin(int value);
  int totalDiamond() const { return diamond; }
  void setTotalDiamond(int value);
  // A stored 0 means "not summed yet": the stage catalogue's star sum is stored (without booking
  // it as earned) and answered, so the next set books only the change from that sum.
  int totalStar();
  void setTotalStar(int value);
  int totalStageUnlocked() const;

  // Answered by the data manager from the stage catalogue.
  static inline std::function<int()> StageStarSum;
  static inline std::function<int()> StageUnlockedCount;

  std::chrono::system_clock::time_point LastTimeUpdate() const;
  void setLastTimeUpdate(std::chrono::system_clock::time_point t);
  std::chrono::system_clock::time_point FistTimeOpen() const;
  void setFistTimeOpen(std::chrono::system_clock::time_point t);
  const Text& lastTimeUpdateText() const { return lastTimeUpdate; }
  const Text& fistTimeOpenText() const { return fistTimeOpen; }

  template <class V, class S>
  static void fields(V& v, S& s) {
    ownFields(v, s);
    UserAnalysic::ownFields(v, s);
    UserBase::ownFields(v, s);
  }
  template <class V, class S>
  static void jsonFields(V& v, S& s) {
    UserBase::ownFields(v, s);
    UserAnalysic::ownFields(v, s);
    ownFields(v, s);
  }
  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("live", s.live, kBoth);
    v("liveCountDown", s.liveCountDown, kBoth);
    v("latencyUser", s.latencyUser, kBoth);
    v("level", s.level, kBoth);
    v("lastTimeUpdate", s.lastTimeUpdate, kBinary);
    v("fistTimeOpen", s.fistTimeOpen, kBinary);
    v("coin", s.coin, kBoth);
    v("totalCoinEarn", s.totalCoinEarn, kBoth);
    v("totalCoinSpend", s.totalCoinSpend, kBoth);
    v("diamond", s.diamond, kBoth);
    v("totalDiamondEarn", s.totalDiamondEarn, kBoth);
    v("totalDiamondSpend", s.totalDiamondSpend, kBoth);
    v("star", s.star, kBoth);
    v("totalStarEarn", s.totalStarEarn, kBoth);
    v("totalStarSpend", s.totalStarSpend, kBoth);
  }

 private:
  Text lastTimeUpdate;
  Text fistTimeOpen;
  int32_t coin = 0;
  int32_t diamond = 0;
  int32_t star = 0;
};

// ---- items ----

struct ItemSave {
  static constexpr const char* kClassName = "ItemSave";
  Text name;
  Text id;
  Text description;
  UnlockType unlockType = UnlockType::Level;
  int32_t unlockPrice = 1;  // -1: not available yet ("coming soon")
  bool isUnlocked = false;
  bool isSelected = false;
  int32_t count = 0;
  int32_t countHit = 0;
  int32_t unlockPay = 0;

  virtual ~ItemSave() = default;

  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("name", s.name, kBoth);
    v("id", s.id, kBoth);
    v("description", s.description, kBoth);
    v("unlockType", s.unlockType, kBoth);
    v("unlockPrice", s.unlockPrice, kBoth);
    v("isUnlocked", s.isUnlocked, kBoth);
    v("isSelected", s.isSelected, kBoth);
    v("count", s.count, kBoth);
    v("countHit", s.countHit, kBoth);
    v("unlockPay", s.unlockPay, kBoth);
  }
  template <class V, class S>
  static void fields(V& v, S& s) { ownFields(v, s); }
};

struct ItemData : ItemSave {
  int32_t index = 0;
  bool isSuggestion = false;
  Rarity rarity = Rarity::Common;

  ItemData() = default;
  ItemData(int index, Text id, Text name, Text description, bool isSelected, bool isUnlocked, bool isSuggestion,
           int unlockPrice, UnlockType unlockType, Rarity rarity);
  // Whether the player's totals meet the price (the item texts' affordability test).
  bool isCanUnlock() const;

  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("index", s.index, kBoth);
    v("isSuggestion", s.isSuggestion, kBoth);
    v("rarity", s.rarity, kBoth);
  }
  template <class V, class S>
  static void fields(V& v, S& s) {
    ownFields(v, s);
    ItemSave::ownFields(v, s);
  }
  template <class V, class S>
  static void jsonFields(V& v, S& s) {
    ItemSave::ownFields(v, s);
    ownFields(v, s);
  }
};

struct TrackData {
  static constexpr const char* kClassName = "TrackData";
  Text urlMid;
  Text urlMp3;

  template <class V, class S>
  static void fields(V& v, S& s) {
    v("urlMid", s.urlMid, kBoth);
    v("urlMp3", s.urlMp3, kBoth);
  }
};

struct StageData : ItemData {
  static constexpr const char* kClassName = "StageData";
  int32_t totalPlay = 0;
  int32_t star = 0;
  int32_t process = 0;
  int32_t score = 0;
  int32_t arcurate = 0;
  int32_t combo = 0;
  int64_t totalTimePlay = 0;
  int32_t totalRestart = 0;
  int32_t totalReborn = 0;
  int32_t totalPass = 0;
  int32_t totalFail = 0;
  int32_t totalComplete = 0;
  bool publish = true;
  UnlockType unlockBy = UnlockType::Star;
  Text screenId = std::string("Main");  // in neither stored form
  MidiType midiType = MidiType::Default;
  ListRef<TrackData> trackDatas;

  template <class V, class S>
  static void fields(V& v, S& s) {
    ownFields(v, s);
    ItemData::fields(v, s);
  }
  template <class V, class S>
  static void jsonFields(V& v, S& s) {
    ItemData::jsonFields(v, s);
    ownFields(v, s);
  }
  template <class V, class S>
  static void ownFields(V& v, S& s) {
    v("totalPlay", s.totalPlay, kBoth);
    v("star", s.star, kBoth);
    v("process", s.process, kBoth);
    v("score", s.score, kBoth);
    v("arcurate", s.arcurate, kBoth);
    v("combo", s.combo, kBoth);
    v("totalTimePlay", s.totalTimePlay, kBoth);
    v("totalRestart", s.totalRestart, kBoth);
    v("totalReborn", s.totalReborn, kBoth);
    v("totalPass", s.totalPass, kBoth);
    v("totalFail", s.totalFail, kBoth);
    v("totalComplete", s.totalComplete, kBoth);
    v("publish", s.publish, kBoth);
    v("unlockBy", s.unlockBy, kBoth);
    v("midiType", s.midiType, kBoth);
    v("trackDatas", s.trackDatas, kBoth);
  }
};

// A colour gradient as designers set it: colour keys and alpha keys over 0..1.
struct Gradient {
  struct ColorKey { eng::Color color; float time; };
  struct AlphaKey { float alpha; float time; };
  std::vector<ColorKey> colorKeys{{eng::Color::white(), 0}, {eng::Color::white(), 1}};
  std::vector<AlphaKey> alphaKeys{{1, 0}, {0, 1}};
  eng::Color evaluate(float t) const;
};

struct WeaponData : ItemData {
  std::shared_ptr<eng::Sprite> mainSprite;
  std::string mainSpriteName;  // the catalogue's name for the sprite, resolved at assembly
  AnimationType animationType = AnimationType::Rotate;
  eng::Vec2 coliderSize{0.5f, 0.5f};
  eng::Color colorParticle = eng::Color::white();
  Gradient colorTrail;
  float speed = 0.75f;  // flight time of a throw, seconds
  int32_t rewardValue = 1;
};

// A fruit template: makes the fruit object a skin shows. Every fruit made from it reports the
// template's `fruitId`; skins that name the same template share it.
struct FruitTemplate {
  using Make = std::function<eng::GameObject&(eng::Scene&, eng::Transform*, const Text& fruitId)>;
  Text fruitId;
  Make make;

  eng::GameObject& Instantiate(eng::Scene& scene, eng::Transform* parent) const { return make(scene, parent, fruitId); }
};

struct SkinData : ItemData {
  std::shared_ptr<eng::Sprite> mainSprite;
  std::string mainSpriteName;
  std::string fruitScriptName;  // which fruit template the catalogue names
  std::shared_ptr<FruitTemplate> fruitScript;  // set when the scene is assembled
};

struct CocktailData : ItemData {
  std::shared_ptr<eng::Sprite> mainSprite;
  std::string mainSpriteName;
  Text fruitIdList;
  RewardType rewardType = RewardType::Coin;
  int32_t rewardValue = 3;
};

// ---- the whole record ----

struct GameData {
  static constexpr const char* kClassName = "GameData";
  std::shared_ptr<GameConfig> config = std::make_shared<GameConfig>();
  std::shared_ptr<UserData> user = std::make_shared<UserData>();
  ListRef<StageData> stages = NewList<StageData>();
  ListRef<ItemSave> skins = NewList<ItemSave>();
  ListRef<ItemSave> themes = NewList<ItemSave>();
  ListRef<ItemSave> weapons = NewList<ItemSave>();
  ListRef<ItemSave> cocktails = NewList<ItemSave>();

  template <class V, class S>
  static void fields(V& v, S& s) {
    v("config", s.config, kBoth);
    v("user", s.user, kBoth);
    v("stages", s.stages, kBoth);
    v("skins", s.skins, kBoth);
    v("themes", s.themes, kBoth);
    v("weapons", s.weapons, kBoth);
    v("cocktails", s.cocktails, kBoth);
  }
};

// ---- stage publishing tools ----

struct StageCloud {
  int32_t index = 1;
  Text name;
  Text id;
  Text description;
  bool publish = true;
  int32_t unlockPrice = 1;
  MidiType midiType = MidiType::Default;
  UnlockType unlockType = UnlockType::Level;
  ListRef<TrackData> trackDatas;
};

struct CloudStages {
  Text time_created;
  ListRef<StageCloud> list;
  explicit CloudStages(const std::vector<std::shared_ptr<StageData>>& stages);
  static StageData& UpdateToStageData(StageData& stageData, const StageCloud& i);
};
