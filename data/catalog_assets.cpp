/*
 * Converts the item catalogues and the game config between JSON asset files and their records.
 * Loading parses the file, refuses unknown keys, fills the catalogue's unlock settings, then
 * builds each list item in two passes: record_json for the record's own fields and Extras for
 * those specific to the item type. Saving runs the same two passes in reverse and writes one
 * document. A fault caught while loading becomes one logged line and a null result, so callers get
 * a whole catalogue or none. The key sets, readers and writers must be changed together.
 */
#include "data/catalog_assets.hpp"

#include <cstdio>
#include <set>

#include "data/storage/record_json.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"
#include "engine/platform/paths.hpp"

namespace catalog_assets {

namespace {
using Json = nlohmann::ordered_json;

// ---- colours as "#rrggbb" or "#rrggbbaa" ----

eng::Color parseColor(const Json& j, const std::string& where) {
  // Alpha is optional and stays 255 for the seven-character form. The where argument is the path
  // of the value inside the file and leads each error text.
  if (!j.is_string()) throw std::runtime_error(where + ": expected a colour text like \"#ff8800\"");
  std::string s = j.get<std::string>();
  unsigned r = 0, g = 0, b = 0, a = 255;
  int n = 0;
  // The %n count is not part of sscanf's result, hence 3 here and 4 below. Checking it catches a
  // last pair that is only half read: "#ff880g" yields three numbers but stops at 6, so it is
  // refused. The two empty branches mean the text was accepted.
  if (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x%n", &r, &g, &b, &n) == 3 && n == 7) {
  } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x%n", &r, &g, &b, &a, &n) == 4 && n == 9) {
  } else {
    throw std::runtime_error(where + ": \"" + s + "\" is not a colour like \"#ff8800\"");
  }
  return eng::Color::rgba8(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                           static_cast<uint8_t>(a));
}
// Alpha is written even for an opaque colour, a form parseColor accepts as well. Nine characters
// and the terminator fit the buffer.
Json colorJson(eng::Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", eng::toByte(c.r), eng::toByte(c.g), eng::toByte(c.b), eng::toByte(c.a));
  return buf;
}
std::string stringAt(const Json& j, const std::string& where) {
  if (!j.is_string()) throw std::runtime_error(where + ": expected a text");
  return j.get<std::string>();
}

// ---- the extras of each item type ----

template <class T>
struct Extras {
  // An item type without its own specialisation has no extras: nothing more is read or written,
  // and its allowed keys are just those of its record.
  static void read(T&, const Json&, const std::string&) {}
  static void write(const T&, Json&) {}
  static std::set<std::string> keys() { return {}; }
};

template <>
struct Extras<WeaponData> {
  // Each key is optional, and an absent one leaves the value the weapon was constructed with. A
  // value of the wrong form throws, which makes load give up the whole file.
  static void read(WeaponData& w, const Json& j, const std::string& where) {
    if (auto it = j.find("mainSprite"); it != j.end()) w.mainSpriteName = stringAt(*it, where + ".mainSprite");
    if (auto it = j.find("animationType"); it != j.end())
      w.animationType = static_cast<AnimationType>(record_json::whole<int32_t>(*it, where + ".animationType"));
    if (auto it = j.find("coliderSize"); it != j.end()) {
      if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw std::runtime_error(where + ".coliderSize: expected [x, y]");
      w.coliderSize = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    if (auto it = j.find("colorParticle"); it != j.end()) w.colorParticle = parseColor(*it, where + ".colorParticle");
    if (auto it = j.find("colorTrail"); it != j.end()) {
      // Two colours are required; entries after the second are ignored.
      if (!it->is_array() || it->size() < 2) throw std::runtime_error(where + ".colorTrail: expected [start, end] colours");
      eng::Color a = parseColor((*it)[0], where + ".colorTrail[0]");
      eng::Color b = parseColor((*it)[1], where + ".colorTrail[1]");
      // Colour and opacity go into separate key lists, at times 0 and 1. The colour keys are
      // forced to alpha 1, so the opacity comes from the alpha keys alone.
      w.colorTrail.colorKeys = {{a.withAlpha(1), 0}, {b.withAlpha(1), 1}};
      w.colorTrail.alphaKeys = {{a.a, 0}, {b.a, 1}};
    }
    if (auto it = j.find("speed"); it != j.end()) record_json::fieldFromJson(w.speed, *it, where + ".speed");
    if (auto it = j.find("rewardValue"); it != j.end()) record_json::fieldFromJson(w.rewardValue, *it, where + ".rewardValue");
  }
  static void write(const WeaponData& w, Json& j) {
    j["mainSprite"] = w.mainSpriteName;
    j["animationType"] = static_cast<int32_t>(w.animationType);
    j["coliderSize"] = Json::array({record_json::floatJson(w.coliderSize.x), record_json::floatJson(w.coliderSize.y)});
    j["colorParticle"] = colorJson(w.colorParticle);
    // Only the two ends of the gradient are sampled, so keys between them are not kept in the
    // file.
    j["colorTrail"] = Json::array({colorJson(w.colorTrail.evaluate(0)), colorJson(w.colorTrail.evaluate(1))});
    j["speed"] = record_json::floatJson(w.speed);
    j["rewardValue"] = w.rewardValue;
  }
  // Must name every key that read handles: load checks the keys before reading, so a key left out
  // here would be refused as unknown.
  static std::set<std::string> keys() {
    return {"mainSprite", "animationType", "coliderSize", "colorParticle", "colorTrail", "speed", "rewardValue"};
  }
};

template <>
struct Extras<SkinData> {
  // Sprite and script are kept as names; nothing is loaded or looked up here.
  static void read(SkinData& s, const Json& j, const std::string& where) {
    if (auto it = j.find("mainSprite"); it != j.end()) s.mainSpriteName = stringAt(*it, where + ".mainSprite");
    if (auto it = j.find("fruitScript"); it != j.end()) s.fruitScriptName = stringAt(*it, where + ".fruitScript");
  }
  static void write(const SkinData& s, Json& j) {
    j["mainSprite"] = s.mainSpriteName;
    j["fruitScript"] = s.fruitScriptName;
  }
  static std::set<std::string> keys() { return {"mainSprite", "fruitScript"}; }
};

template <>
struct Extras<CocktailData> {
  static void read(CocktailData& c, const Json& j, const std::string& where) {
    if (auto it = j.find("mainSprite"); it != j.end()) c.mainSpriteName = stringAt(*it, where + ".mainSprite");
    if (auto it = j.find("fruitIdList"); it != j.end()) record_json::fieldFromJson(c.fruitIdList, *it, where + ".fruitIdList");
    if (auto it = j.find("rewardType"); it != j.end()) record_json::fieldFromJson(c.rewardType, *it, where + ".rewardType");
    if (auto it = j.find("rewardValue"); it != j.end()) record_json::fieldFromJson(c.rewardValue, *it, where + ".rewardValue");
  }
  static void write(const CocktailData& c, Json& j) {
    j["mainSprite"] = c.mainSpriteName;
    // An unset list is written as null, which keeps it apart from an empty one.
    j["fruitIdList"] = c.fruitIdList ? Json(*c.fruitIdList) : Json(nullptr);
    j["rewardType"] = static_cast<int32_t>(c.rewardType);
    j["rewardValue"] = c.rewardValue;
  }
  static std::set<std::string> keys() { return {"mainSprite", "fruitIdList", "rewardType", "rewardValue"}; }
};

// Collects the keys an object of this record may have. A default-constructed probe is walked
// through T::fields only for the field names; its values are ignored, and fields without the kJson
// form are skipped. The extras of the type are added at the end, none for a type such as
// GameConfig.
template <class T>
std::set<std::string> recordKeys() {
  std::set<std::string> keys;
  T probe;
  auto visit = [&](const char* name, const auto&, unsigned forms) {
    if (forms & kJson) keys.insert(name);
  };
  T::fields(visit, probe);
  for (auto& k : Extras<T>::keys()) keys.insert(k);
  return keys;
}

// Throws at the first key not allowed, so a misspelt name is an error instead of a setting that
// quietly keeps its default.
void checkKeys(const Json& j, const std::set<std::string>& allowed, const std::string& where) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!allowed.count(it.key())) throw std::runtime_error(where + ": unknown key \"" + it.key() + "\"");
}

// Has to match the keys that load reads and save writes. A setting added to save but not here
// would produce files that load refuses.
const std::set<std::string> kCatalogueKeys = {"unlockCoinBase",  "unlockCoinScale", "unlockAdsBase",  "unlockAdsScale",
                                              "unlockLevelBase", "unlockLevelScale", "unlockStarBase", "unlockStarScale",
                                              "useRandom",       "list"};

// Reports a fault in an asset file: one error line naming the file, also handed to the caller.
struct Reporter {
  // Held by reference, so a Reporter must not outlive the path it was made with.
  const std::filesystem::path& file;
  std::string* error;
  // Returns a null pointer so that a loader can write "return fail(...)" and hand back an empty
  // shared_ptr. The error text is optional; the log line is written either way.
  std::nullptr_t operator()(const std::string& why) const {
    std::string line = "[Catalog] " + file.filename().string() + ": " + why;
    eng::log::error(line);
    if (error) *error = line;
    return nullptr;
  }
};

// The file's JSON object, or none after reporting why not.
std::optional<Json> readObject(const Reporter& fail) {
  auto text = eng::readTextFile(fail.file);
  if (!text) {
    fail("cannot read the file");
    return std::nullopt;
  }
  // The false argument turns off parse exceptions. Broken JSON then comes back as a discarded
  // value and is reported like a document whose top level is not an object.
  Json doc = Json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    fail("not a JSON object");
    return std::nullopt;
  }
  return doc;
}

// Serves all four catalogues; the item type is taken from what C's list points to. A
// default-constructed C must already own a list, since items are pushed straight into it.
template <class C>
std::shared_ptr<C> load(const std::filesystem::path& file, std::string* error) {
  using T = typename std::decay_t<decltype(*std::declval<C>().list)>::value_type::element_type;
  Reporter fail{file, error};
  auto parsed = readObject(fail);
  if (!parsed) return nullptr;
  const Json& doc = *parsed;
  try {
    checkKeys(doc, kCatalogueKeys, file.filename().string());
    auto c = std::make_shared<C>();
    // A missing setting keeps the default from C's constructor. A bad value is reported under its
    // key name.
    auto num = [&](const char* key, auto& field) {
      if (auto it = doc.find(key); it != doc.end()) record_json::fieldFromJson(field, *it, key);
    };
    num("unlockCoinBase", c->unlockCoinBase);
    num("unlockCoinScale", c->unlockCoinScale);
    num("unlockAdsBase", c->unlockAdsBase);
    num("unlockAdsScale", c->unlockAdsScale);
    num("unlockLevelBase", c->unlockLevelBase);
    num("unlockLevelScale", c->unlockLevelScale);
    num("unlockStarBase", c->unlockStarBase);
    num("unlockStarScale", c->unlockStarScale);
    num("useRandom", c->useRandom);
    auto list = doc.find("list");
    // Unlike the settings, the list is required, though it may be empty.
    if (list == doc.end() || !list->is_array()) return fail("needs a \"list\" array");
    const auto keys = recordKeys<T>();
    // One faulty item rejects the whole catalogue. Its position is carried in the message, so the
    // third item is reported as list[2].
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& j = (*list)[i];
      std::string where = "list[" + std::to_string(i) + "]";
      if (!j.is_object()) throw std::runtime_error(where + ": expected an object");
      checkKeys(j, keys, where);
      auto item = std::make_shared<T>();
      // Both passes read the same object. The keys were checked against the union of the two sets,
      // so neither pass has to complain about the other's keys.
      record_json::fromJson(*item, j, where);
      Extras<T>::read(*item, j, where);
      c->list->push_back(std::move(item));
    }
    return c;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

// Settings come first and the list last, an order that ordered_json keeps in the file. The
// catalogue's list is dereferenced, so it must exist.
template <class C>
bool save(const C& c, const std::filesystem::path& file) {
  Json doc = Json::object();
  doc["unlockCoinBase"] = c.unlockCoinBase;
  doc["unlockCoinScale"] = record_json::floatJson(c.unlockCoinScale);
  doc["unlockAdsBase"] = c.unlockAdsBase;
  doc["unlockAdsScale"] = record_json::floatJson(c.unlockAdsScale);
  doc["unlockLevelBase"] = c.unlockLevelBase;
  doc["unlockLevelScale"] = record_json::floatJson(c.unlockLevelScale);
  doc["unlockStarBase"] = c.unlockStarBase;
  doc["unlockStarScale"] = record_json::floatJson(c.unlockStarScale);
  doc["useRandom"] = c.useRandom;
  Json list = Json::array();
  for (const auto& item : *c.list) {
    Json j = record_json::toJson(*item);
    // The extras go into the object that already holds the record's fields and follow them in the
    // file; a key present in both would take the extra's value.
    Extras<std::decay_t<decltype(*item)>>::write(*item, j);
    list.push_back(std::move(j));
  }
  doc["list"] = std::move(list);
  std::string error;
  // A failed write is logged with its reason, and the caller learns only that it failed.
  if (!eng::writeTextFileAtomic(file, doc.dump(2) + "\n", &error)) {
    eng::log::error("[Catalog] cannot write " + file.string() + ": " + error);
    return false;
  }
  return true;
}
}  // namespace

// The four loaders return null on a reported failure. If e is given, it receives the same line
// that was logged.
std::shared_ptr<StageDatas> LoadStages(const std::filesystem::path& f, std::string* e) { return load<StageDatas>(f, e); }
std::shared_ptr<SkinDatas> LoadSkins(const std::filesystem::path& f, std::string* e) { return load<SkinDatas>(f, e); }
std::shared_ptr<WeaponDatas> LoadWeapons(const std::filesystem::path& f, std::string* e) { return load<WeaponDatas>(f, e); }
std::shared_ptr<CocktailDatas> LoadCocktails(const std::filesystem::path& f, std::string* e) {
  return load<CocktailDatas>(f, e);
}

// The settings sit directly in the top-level object, with no list, so the allowed keys are the
// record's own.
std::shared_ptr<ConfigData> LoadConfig(const std::filesystem::path& file, std::string* error) {
  Reporter fail{file, error};
  auto parsed = readObject(fail);
  if (!parsed) return nullptr;
  const Json& doc = *parsed;
  try {
    checkKeys(doc, recordKeys<GameConfig>(), file.filename().string());
    auto c = std::make_shared<ConfigData>();
    record_json::fromJson(*c->config, doc, "config");
    return c;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

bool Save(const StageDatas& c, const std::filesystem::path& f) { return save(c, f); }
bool Save(const SkinDatas& c, const std::filesystem::path& f) { return save(c, f); }
bool Save(const WeaponDatas& c, const std::filesystem::path& f) { return save(c, f); }
bool Save(const CocktailDatas& c, const std::filesystem::path& f) { return save(c, f); }

// Takes the bare name without extension: "stages" gives data/stages.json under the assets folder.
std::filesystem::path DataFile(const std::string& name) { return eng::Paths::assetsFolder() / "data" / (name + ".json"); }

}  // namespace catalog_assets
