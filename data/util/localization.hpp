#pragma once
// The language table: `LocalizedManager` chooses the language (the stored choice, else the
// device's), loads its JSON file from the packaged resources and refreshes every registered
// `UILocalizedText` label. `LanguageHeper` maps a system language to a country code.
//
// A language file is a text resource named by the code ("en-UK"), holding
//   {"items": [{"key": "On", "value": "On"}, ...]}
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/scene.hpp"
#include "engine/gui/widgets.hpp"

struct LocalizationCode {
  std::string code;
  std::string name;
  LocalizationCode(std::string _code, std::string _name) : code(std::move(_code)), name(std::move(_name)) {}
};

struct LocalizationItem {
  std::string key;
  std::string value;
};
struct LocalizationData {
  std::vector<LocalizationItem> items;
};

// The device languages the game tells apart.
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
  Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
  Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
  ChineseTraditional, Unknown,
};

struct LanguageHeper {
  // The device's language, from its locale (Device::language and Device::region).
  static SystemLanguage DeviceLanguage();
  // An ISO 639-1 code and an optional region ("zh", "TW") as a system language.
  static SystemLanguage FromCode(std::string_view language, std::string_view region = "");
  static std::string ToCountryCode(SystemLanguage language);
};

enum class TextStyle { Normal = 0, ToLower = 1, ToUpper = 2 };

// UTF-8 letter case for Latin, Vietnamese, Greek and Cyrillic letters; other text is kept.
std::string toLowerUtf8(std::string_view s);
std::string toUpperUtf8(std::string_view s);

class UILocalizedText;

class LocalizedManager : public eng::Component {
 public:
  bool dontDestroyOnLoad = false;
  bool loadAtStart = true;

  static inline std::string stringCode;
  static inline std::map<std::string, std::string> localizedData;
  static inline eng::Event<bool> onSetLocalized;
  static const std::vector<LocalizationCode>& languages();

  static LocalizedManager* instance() { return instance_; }

  // Chooses a language (empty: the device's) and loads it.
  static void SetLocalized(const std::string& code);
  // Loads the language file named fileName (empty: the stored choice, else "en-UK").
  static void LoadLocalized(std::string fileName);
  // The wording of a key: "..." without a manager or while the table is empty; a missing key
  // answers itself without "base_" and logs an error.
  static std::string Key(const std::string& key);
  static void UpdateText(UILocalizedText& ui);
  static void UpdateAllText();
  // Steps through languages() by `next`, wrapping, and loads that language.
  static void NextLanguage(int next);
  // The entry of languages() for the loaded code; none when the code is not listed.
  static const LocalizationCode* Current();
  static void SetCurrent(const LocalizationCode& code);

  static void Register(UILocalizedText& ui);
  static size_t registeredCount();

  void awake() override;
  void start() override;
  void onDestroy() override;

  static void ResetStatics();

 private:
  static inline LocalizedManager* instance_ = nullptr;
};

// A label bound to a language key, shown in its letter-case style.
class UILocalizedText : public eng::Component {
 public:
  eng::Ref<eng::Text> uiText;
  TextStyle textStyle = TextStyle::Normal;

  const std::string& Key() const { return key_; }
  void SetKey(const std::string& key);
  // Shows a text of one's own, in the label's style, without a key.
  void SetText(std::string_view text);
  // The key as the scene sets it, before the label is live.
  std::string& keyField() { return key_; }

  // The text in the label's style.
  std::string Styled(std::string_view text) const;

  void awake() override;
  void onEnable() override;
  void start() override;

 private:
  std::string key_;
};
