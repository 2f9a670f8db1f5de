/*
 * Turns a language choice into the words shown on labels. A choice enters through SetLocalized,
 * which stores it in the preferences, and passes to LoadLocalized, which fills localizedData from
 * the JSON text, fires onSetLocalized and refreshes the registered labels. Key answers from that
 * table, and UpdateText hands the wording to the label, which applies its letter case before
 * showing it. The code, the table, the label list and gCurrent are static state shared by all
 * callers. Labels may become active before a table is loaded, because both outcomes of a load end
 * in UpdateAllText.
 */
#include "data/util/localization.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/platform/resources.hpp"

namespace {

constexpr const char* kPrefKey = "localize";
constexpr const char* kDefaultCode = "en-UK";

// ---- UTF-8 letter case

bool decode(std::string_view s, size_t& i, char32_t& cp) {
  auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the number of continuation bytes: 110 means one, 1110 two, 11110
  // three. A stray continuation byte (10xxxxxx) matches none of them and gives -1.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
  cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((d >> 6) != 2) return false;
    // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives
    // 0xE9, which is é.
    cp = (cp << 6) | (d & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return true;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Blocks where upper and lower case alternate: the upper one is even (or odd where noted).
bool inPairs(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

// Maps one code point to one code point by fixed ranges, without a locale. Whatever falls outside
// the ranges comes back unchanged, so digits, punctuation and CJK text pass through. A change here
// needs its mirror in upperCp.
char32_t lowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  // In these blocks a capital is even and its small letter is the next number, so 0x102 (Ă)
  // becomes 0x103 (ă) and 0x103 stays. The gap after 0x481 skips a sign and combining marks, which
  // have no case.
  if (inPairs(c, 0x100, 0x137) || inPairs(c, 0x14A, 0x177) || inPairs(c, 0x1E00, 0x1E95) || inPairs(c, 0x1EA0, 0x1EFF) ||
      inPairs(c, 0x460, 0x481) || inPairs(c, 0x48A, 0x4BF))
    return (c % 2 == 0) ? c + 1 : c;
  // Here the parity is reversed: 0x139 (Ĺ) is odd and its small letter is 0x13A.
  if (inPairs(c, 0x139, 0x148) || inPairs(c, 0x179, 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x1A0 || c == 0x1AF) return c + 1;  // Ơ, Ư
  // 0x3A2 is an unassigned slot in the Greek capitals, so it is left alone. The accented vowels
  // below lie outside the regular run and need their own offsets.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t upperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0x80) return c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (inPairs(c, 0x100, 0x137) || inPairs(c, 0x14A, 0x177) || inPairs(c, 0x1E00, 0x1E95) || inPairs(c, 0x1EA0, 0x1EFF) ||
      inPairs(c, 0x460, 0x481) || inPairs(c, 0x48A, 0x4BF))
    return (c % 2 == 1) ? c - 1 : c;
  if (inPairs(c, 0x139, 0x148) || inPairs(c, 0x179, 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  if (c == 0x1A1 || c == 0x1B0) return c - 1;
  // 0x3C2 is the final sigma. Subtracting 32 would land on the unassigned 0x3A2, so it is kept as
  // it is.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Runs f over each decoded code point and re-encodes the result. A byte that does not decode is
// copied alone and reading resumes at the next one, so damaged text loses nothing and the loop
// moves forward on each pass.
template <class F>
std::string mapCase(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t at = i;
    char32_t cp = 0;
    if (decode(s, i, cp)) {
      encode(f(cp), out);
    } else {
      out += s[at];  // not UTF-8: keep the byte as it is
      i = at + 1;
    }
  }
  return out;
}

std::string trim(std::string_view s) {
  const char* ws = " \t\r\n";
  auto b = s.find_first_not_of(ws);
  // Text made only of white space, or no text, has no first character to keep. Without this
  // return, b would be npos and the length below would be meaningless.
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(ws);
  return std::string(s.substr(b, e - b + 1));
}

// Removes each "base_" (5 characters) wherever it stands, searching from the start after every
// cut. A prefix formed by a cut is therefore removed too: "babase_se_X" becomes "base_X" and then
// "X".
std::string withoutBase(std::string key) {
  for (size_t at; (at = key.find("base_")) != std::string::npos;) key.erase(at, 5);
  return key;
}

// The codes returned here are both resource names and entries of languages(). A new case needs a
// matching entry there, or Current() finds nothing and NextLanguage does not step. Languages
// without a case, such as Italian, get the default code.
const char* codeFor(SystemLanguage l) {
  switch (l) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return "zh-Hans";
    case SystemLanguage::ChineseTraditional: return "zh-Hant";
    case SystemLanguage::French: return "fr-FR";
    case SystemLanguage::German: return "de-DE";
    case SystemLanguage::Indonesian: return "id-ID";
    case SystemLanguage::Japanese: return "ja-JP";
    case SystemLanguage::Korean: return "ko-KR";
    case SystemLanguage::Portuguese: return "pt-BR";
    case SystemLanguage::Russian: return "ru-RU";
    case SystemLanguage::Spanish: return "es-ES";
    case SystemLanguage::Vietnamese: return "vi-VN";
    default: return kDefaultCode;
  }
}

// Labels are held by Ref and there is no call to take one out. Register, UpdateAllText and
// registeredCount drop the refs that test false instead.
std::vector<eng::Ref<UILocalizedText>>& labels() {
  static std::vector<eng::Ref<UILocalizedText>> list;
  return list;
}

// Points into the constant list in languages(), whose entries do not move, so the pointer stays
// valid. It is null until a lookup succeeds.
const LocalizationCode* gCurrent = nullptr;

}  // namespace

std::string toLowerUtf8(std::string_view s) { return mapCase(s, lowerCp); }
std::string toUpperUtf8(std::string_view s) { return mapCase(s, upperCp); }

// ---- LanguageHeper

SystemLanguage LanguageHeper::FromCode(std::string_view language, std::string_view region) {
  // The table keys are lower case and matched whole, so "EN" is found after this step but a
  // combined tag such as "en-US" would give Unknown. The region has to come in separately.
  std::string l = toLowerUtf8(language);
  static const std::map<std::string, SystemLanguage, std::less<>> table = {
      {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
      {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian},
      {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
      {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
      {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
      {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak}, {"sl", SystemLanguage::Slovenian},
      {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish}, {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
  };
  // Chinese is the one language where the region decides the result. TW, HK and MO give
  // Traditional; any other region, or none, gives Simplified.
  if (l == "zh") {
    std::string r = toUpperUtf8(region);
    return (r == "TW" || r == "HK" || r == "MO") ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
  }
  auto it = table.find(l);
  return it == table.end() ? SystemLanguage::Unknown : it->second;
}

SystemLanguage LanguageHeper::DeviceLanguage() { return FromCode(eng::Device::language(), eng::Device::region()); }

std::string LanguageHeper::ToCountryCode(SystemLanguage l) {
  using L = SystemLanguage;
  switch (l) {
    case L::Afrikaans: return "ZA";
    case L::Arabic: return "SA";
    case L::Basque: return "US";
    case L::Belarusian: return "BY";
    case L::Bulgarian: return "BJ";
    case L::Catalan: return "ES";
    case L::Chinese: return "CN";
    case L::Czech: return "HK";
    case L::Danish: return "DK";
    case L::Dutch: return "BE";
    case L::English: return "US";
    case L::Estonian: return "EE";
    case L::Faroese: return "FU";
    case L::Finnish: return "FI";
    case L::French: return "FR";
    case L::German: return "DE";
    case L::Greek: return "JR";
    case L::Hebrew: return "IL";
    case L::Hungarian: return "HU";
    case L::Icelandic: return "IS";
    case L::Indonesian: return "ID";
    case L::Italian: return "IT";
    case L::Japanese: return "JP";
    case L::Korean: return "KR";
    case L::Latvian: return "LV";
    case L::Lithuanian: return "LT";
    case L::Norwegian: return "NO";
    case L::Polish: return "PL";
    case L::Portuguese: return "PT";
    case L::Romanian: return "RO";
    case L::Russian: return "RU";
    case L::SerboCroatian: return "SP";
    case L::Slovak: return "SK";
    case L::Slovenian: return "SI";
    case L::Spanish: return "ES";
    case L::Swedish: return "SE";
    case L::Thai: return "TH";
    case L::Turkish: return "TR";
    case L::Ukrainian: return "UA";
    case L::Vietnamese: return "VN";
    case L::ChineseSimplified: return "CN";
    case L::ChineseTraditional: return "CN";
    case L::Unknown: return "US";
  }
  // The switch names every enumerator and has no default, so a compiler can warn when one is added
  // without a case. This line serves only a value outside the enumeration.
  return "US";
}

// ---- LocalizedManager

const std::vector<LocalizationCode>& LocalizedManager::languages() {
  static const std::vector<LocalizationCode> list = {
      {"en-UK", "English"},   {"de-DE", "Deutsch"},   {"es-ES", "Español"}, {"fr-FR", "Français"},
      {"id-ID", "Indonesian"}, {"ja-JP", "日本"},      {"ko-KR", "한국어"},  {"pt-BR", "Português"},
      {"ru-RU", "Русский"},   {"vi-VN", "Tiếng Việt"}, {"zh-Hans", "中国"},  {"zh-Hant", "中國"},
  };
  return list;
}

void LocalizedManager::awake() {
  // The first manager to wake stays the instance; a later one leaves it in place. onDestroy
  // mirrors this by clearing the pointer only when the destroyed manager is the one it holds.
  if (!instance_) instance_ = this;
}

void LocalizedManager::start() {
  if (!loadAtStart) return;
  // With nothing stored this is empty, which makes SetLocalized store the device's code and
  // LoadLocalized read it back from the preferences.
  stringCode = eng::Prefs::getString(kPrefKey, "");
  SetLocalized(stringCode);
}

void LocalizedManager::onDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void LocalizedManager::SetLocalized(const std::string& code) {
  if (!code.empty()) {
    stringCode = code;
    eng::Prefs::setString(kPrefKey, code);
  } else {
    eng::Prefs::setString(kPrefKey, codeFor(LanguageHeper::DeviceLanguage()));
  }
  eng::Prefs::save();
  LoadLocalized(stringCode);
}

// The name is taken by value because SetLocalized passes the static stringCode, which can be
// assigned while this runs. A name that is not empty does not update stringCode here; SetLocalized
// has done that before calling.
void LocalizedManager::LoadLocalized(std::string fileName) {
  if (fileName.empty()) {
    fileName = eng::Prefs::getString(kPrefKey, kDefaultCode);
    if (fileName.empty()) fileName = kDefaultCode;
    stringCode = fileName;
  }
  // The old table goes before the new one is read, so wordings of two languages do not mix. Until
  // a file has been read, Key answers "...".
  localizedData = {};

  std::optional<std::string> text;
  if (eng::Resources::findPath(fileName)) text = eng::Resources::loadText(fileName);
  bool readable = false;
  if (text) {
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the next
    // line tests. The tests there run in order, since "items" may be looked up only once the root
    // is known to be an object.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("items") || !j["items"].is_array()) {
      // A broken file is treated like a missing one, so the player still gets English.
      eng::log::error("[LocalizationHelper] SetLocalized: " + fileName + ".json is not a language file");
    } else {
      readable = true;
      for (const auto& item : j["items"]) {
        // Each member is checked with contains before it is read, because indexing a const JSON
        // object by an absent key is undefined. A faulty item is logged and skipped, and the rest
        // of the file still loads.
        if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("value") ||
            !item["value"].is_string()) {
          eng::log::error("[LocalizationHelper] SetLocalized: an item of " + fileName + " lacks a text key or value: " +
                          item.dump());
          continue;
        }
        auto key = item["key"].get<std::string>();
        // The first item with a given key wins; later duplicates are logged and dropped.
        if (localizedData.count(key)) {
          eng::log::error(key + " is EXIT");
          continue;
        }
        localizedData.emplace(std::move(key), item["value"].get<std::string>());
      }
    }
  }
  if (readable) {
    // Listeners run while the table is already complete but before the registered labels are
    // rewritten.
    onSetLocalized(true);
    UpdateAllText();
    return;
  }
  if (!text) eng::log::warning("Cannot find file! " + fileName + ".json");
  eng::Prefs::setString(kPrefKey, kDefaultCode);
  eng::Prefs::save();
  // The comparison ends the recursion when the default file itself cannot be read. For an absent
  // "ru-RU", the inner call loads "en-UK" and reports true, then this outer call reports false for
  // the language that was asked for.
  if (fileName != kDefaultCode) SetLocalized(kDefaultCode);
  onSetLocalized(false);
  UpdateAllText();
}

// Tries the key exactly as given first, so a table key with spaces at its ends can still match,
// and only then the trimmed form. A miss returns visible text: "base_shop" shows as "shop".
std::string LocalizedManager::Key(const std::string& key) {
  if (!instance_ || localizedData.empty()) return "...";
  if (auto it = localizedData.find(key); it != localizedData.end()) return it->second;
  if (auto it = localizedData.find(trim(key)); it != localizedData.end()) return it->second;
  std::string shown = withoutBase(key);
  eng::log::error("[LocalizationHelper] " + shown + " not found " + stringCode);
  return shown;
}

void LocalizedManager::UpdateText(UILocalizedText& ui) {
  // A label without a key is passed over, so text set directly through SetText survives a change
  // of language. An empty wording likewise leaves the present text standing.
  if (ui.Key().empty() || !ui.uiText) return;
  std::string wording = Key(ui.Key());
  if (wording.empty()) return;
  ui.SetText(wording);
}

void LocalizedManager::UpdateAllText() {
  auto& list = labels();
  std::erase_if(list, [](const eng::Ref<UILocalizedText>& r) { return !r; });
  // The loop walks a copy, so a label that registers during the refresh cannot invalidate the
  // iteration. Each ref is tested again in case its label went away meanwhile.
  auto copy = list;
  for (auto& r : copy)
    if (r) UpdateText(*r);
}

// Labels call this from both onEnable and start, so an address already in the list is ignored and
// a label is refreshed once per load.
void LocalizedManager::Register(UILocalizedText& ui) {
  auto& list = labels();
  std::erase_if(list, [](const eng::Ref<UILocalizedText>& r) { return !r; });
  for (auto& r : list)
    if (r.get() == &ui) return;
  list.emplace_back(&ui);
}

size_t LocalizedManager::registeredCount() {
  auto& list = labels();
  std::erase_if(list, [](const eng::Ref<UILocalizedText>& r) { return !r; });
  return list.size();
}

const LocalizationCode* LocalizedManager::Current() {
  // Follows the loaded code, so stepping languages starts from the one on screen.
  if (!gCurrent || gCurrent->code != stringCode) {
    gCurrent = nullptr;
    for (auto& l : languages())
      if (l.code == stringCode) gCurrent = &l;
  }
  return gCurrent;
}

void LocalizedManager::SetCurrent(const LocalizationCode& code) {
  gCurrent = nullptr;
  // Matches by code and points at the listed entry, not at the caller's object, which may not live
  // long enough.
  for (auto& l : languages())
    if (l.code == code.code) gCurrent = &l;
}

void LocalizedManager::NextLanguage(int next) {
  const auto& list = languages();
  const LocalizationCode* cur = Current();
  if (list.empty() || !cur) return;
  int n = static_cast<int>(list.size());
  int at = static_cast<int>(cur - list.data()) + next;
  // Running past an end lands on the opposite end, whatever the size of the step. With 12
  // languages, index 10 plus 5 gives 15 and becomes 0, while index 0 minus 1 becomes 11.
  if (at >= n) at = 0;
  if (at < 0) at = n - 1;
  gCurrent = &list[static_cast<size_t>(at)];
  SetLocalized(gCurrent->code);
}

// Static state outlives any scene, so it must be emptied by hand for a fresh start. The stored
// preference is not touched, and the next start() reads it again.
void LocalizedManager::ResetStatics() {
  instance_ = nullptr;
  stringCode.clear();
  localizedData.clear();
  onSetLocalized.clear();
  labels().clear();
  gCurrent = nullptr;
}

// ---- UILocalizedText

void UILocalizedText::awake() {
  // A text component assigned beforehand is kept; only an unset one is looked up on the same
  // object.
  if (!uiText) uiText = getComponent<eng::Text>();
}

void UILocalizedText::onEnable() {
  LocalizedManager::Register(*this);
  // If no table is loaded yet this shows "...", and the registration just made lets the later load
  // replace it.
  LocalizedManager::UpdateText(*this);
}

void UILocalizedText::start() { LocalizedManager::Register(*this); }

void UILocalizedText::SetKey(const std::string& key) {
  // An unchanged key does no work. A change to an empty key is stored, but UpdateText then leaves
  // the old text on screen.
  if (key == key_) return;
  key_ = key;
  LocalizedManager::UpdateText(*this);
}

std::string UILocalizedText::Styled(std::string_view text) const {
  switch (textStyle) {
    case TextStyle::ToLower: return toLowerUtf8(text);
    case TextStyle::ToUpper: return toUpperUtf8(text);
    case TextStyle::Normal: break;
  }
  return std::string(text);
}

void UILocalizedText::SetText(std::string_view text) {
  if (!uiText) return;
  std::string shown = Styled(text);
  // The text is written only when it differs, so a refresh with the same wording does not touch
  // the component. A later change of textStyle shows at the next SetText.
  if (uiText->text != shown) uiText->text = std::move(shown);
}
