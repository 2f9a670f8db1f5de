// The language table: the device's language on first start, the stored choice, the fall-back to
// English, keys and letter-case styles, and the authored language files.
#include <gtest/gtest.h>

#include <fstream>

#include "data/util/localization.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/prefs.hpp"
#include "engine/platform/resources.hpp"
#include "tests/support/harness.hpp"

using namespace eng;

namespace {

// Builds the text of a language file by hand. Nothing is escaped, so keys and values must not
// contain quotes or backslashes. A list of pairs is used and not a map, because one of the
// languages below needs the same key twice.
std::string file(std::initializer_list<std::pair<const char*, const char*>> items) {
  std::string s = "{\"items\": [";
  bool first = true;
  for (auto& [k, v] : items) {
    s += std::string(first ? "" : ",") + "{\"key\": \"" + k + "\", \"value\": \"" + v + "\"}";
    first = false;
  }
  return s + "]}";
}

// A scene with a language manager (not yet started) and one label, over a resource folder of
// our own languages.
struct LangScene {
  // Members are destroyed in reverse order, so the folder declared first outlives the scene that
  // reads from it.
  test::TempDir res{"lang"};
  test::Harness h;
  UILocalizedText* label = nullptr;
  Text* text = nullptr;
  std::vector<bool> loads;
  // The manager is created but loads nothing until the first frame. A test can therefore set the
  // preference and the device language between building this scene and calling frames(1); setting
  // the device earlier would be undone by the reset in here.
  explicit LangScene(std::vector<std::pair<std::string, std::string>> files, bool withManager = true) {
    LocalizedManager::ResetStatics();
    Device::reset();
    for (auto& [name, body] : files) std::ofstream(res.path / (name + ".json")) << body;
    Resources::setRoot(res.path);
    if (withManager) h.scene().create("Localize").addComponent<LocalizedManager>();
    auto& go = h.scene().create("Label");
    text = &go.addComponent<Text>();
    label = &go.addComponent<UILocalizedText>();
    label->SetKey("On");
    // Each load adds its outcome, so the vector shows how many loads ran, in which order and
    // whether they succeeded.
    LocalizedManager::onSetLocalized.add([this](bool ok) { loads.push_back(ok); });
  }
  ~LangScene() {
    // The resource root is put back here, before the members are destroyed, so it does not go on
    // pointing at a deleted folder.
    Resources::setRoot({});
    LocalizedManager::ResetStatics();
    Device::reset();
  }
};

// The set is uneven on purpose: Vietnamese repeats a key, German is not valid JSON, Russian and
// Chinese have a single key, and French and Italian are absent.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"en-UK", file({{"On", "On"}, {"Off", "Off"}, {"base_Quality_1", "Normal"}})},
    {"pt-BR", file({{"On", "Ligado"}, {"Off", "Desligado"}})},
    {"vi-VN", file({{"On", "Bật"}, {"On", "Mở"}, {"Off", "Tắt"}})},
    {"ru-RU", file({{"On", "Вкл"}})},
    {"zh-Hant", file({{"On", "開"}})},
    {"de-DE", "{ not json"},
};

}  // namespace

TEST(Localization, FirstStartFollowsTheDeviceThenTheStoredChoice) {
  struct Case {
    const char* language;
    const char* region;
    const char* code;
    const char* shown;
  };
  // Portuguese matches directly, Vietnamese is found without a region, and zh with TW leads to the
  // traditional script. Italian and French have no file, so English is loaded and its code is what
  // gets stored.
  for (Case c : {Case{"pt", "BR", "pt-BR", "Ligado"}, Case{"it", "IT", "en-UK", "On"}, Case{"vi", "", "vi-VN", "Bật"},
                 Case{"zh", "TW", "zh-Hant", "開"}, Case{"fr", "FR", "en-UK", "On"}}) {
    SCOPED_TRACE(c.language);
    // Each row needs a scene of its own, since a code stored by the row before would win over the
    // device language.
    LangScene s(kFiles);
    Device::setLanguage(c.language);
    Device::setRegion(c.region);
    s.h.frames(1);
    EXPECT_EQ(Prefs::getString("localize"), c.code) << "French has no file here, so English stands in";
    EXPECT_EQ(s.text->text, c.shown);
  }

  // The stored choice wins over the device on the next start.
  LangScene s(kFiles);
  Prefs::setString("localize", "pt-BR");
  Device::setLanguage("vi");
  s.h.frames(1);
  EXPECT_EQ(LocalizedManager::stringCode, "pt-BR");
  EXPECT_EQ(s.text->text, "Ligado");
}

TEST(Localization, FallsBackToEnglishForAMissingOrBrokenFile) {
  // The two codes fail in different ways, one for want of a file and one on its content, and must
  // end the same. The preference is rewritten to English too, so the next start does not try the
  // failing language again.
  for (const char* code : {"fr-FR", "de-DE"}) {
    SCOPED_TRACE(code);
    LogCapture log;
    LangScene s(kFiles);
    Prefs::setString("localize", code);
    s.h.frames(1);
    EXPECT_EQ(Prefs::getString("localize"), "en-UK");
    EXPECT_EQ(LocalizedManager::stringCode, "en-UK");
    EXPECT_EQ(s.text->text, "On");
    EXPECT_EQ(s.loads, (std::vector<bool>{true, false})) << "English loads, then the failed load reports";
    EXPECT_TRUE(log.contains(code == std::string("fr-FR") ? "Cannot find file! fr-FR.json" : "de-DE.json is not a language file"));
  }

  // Without English as well, every label reads "...".
  LangScene s({});
  // With an empty folder there is nothing left to fall back on, so the table stays empty and the
  // label shows the placeholder.
  s.h.frames(1);
  EXPECT_EQ(s.text->text, "...");
  EXPECT_TRUE(LocalizedManager::localizedData.empty());
}

TEST(Localization, KeysStylesAndLabels) {
  LogCapture log;
  LangScene s(kFiles);
  Prefs::setString("localize", "vi-VN");
  s.h.frames(1);
  EXPECT_EQ(s.text->text, "Bật") << "a duplicate key keeps its first wording";
  EXPECT_TRUE(log.contains("On is EXIT"));
  // A key that is not in the table comes back as readable text without its "base_" prefix, and the
  // log names the language that lacks it.
  EXPECT_EQ(LocalizedManager::Key("base_Quality_2"), "Quality_2");
  EXPECT_TRUE(log.contains("[LocalizationHelper] Quality_2 not found vi-VN"));

  struct Case {
    TextStyle style;
    const char* key;
    const char* shown;
  };
  for (Case c : {Case{TextStyle::Normal, "Off", "Tắt"}, Case{TextStyle::ToLower, "On", "bật"},
                 Case{TextStyle::ToUpper, "Off", "TẮT"}}) {
    s.label->textStyle = c.style;
    // The key is emptied first so that the next SetKey is a real change and applies the new style,
    // whatever key the label held before.
    s.label->SetKey("");
    s.label->SetKey(c.key);
    EXPECT_EQ(s.text->text, c.shown);
  }
  // The label still has the upper-case style of the last row. The text mixes Vietnamese, Cyrillic
  // and accented Latin letters, which a conversion of ASCII letters alone would leave in lower
  // case.
  s.label->SetText("Đồ họa Русский Ünïcode");
  EXPECT_EQ(s.text->text, "ĐỒ HỌA РУССКИЙ ÜNÏCODE");

  // A label made later registers itself when enabled; a new language refreshes every label.
  auto& go = s.h.scene().create("Later");
  Text& later = go.addComponent<Text>();
  go.addComponent<UILocalizedText>().SetKey("Off");
  EXPECT_EQ(later.text, "Tắt");
  LocalizedManager::SetLocalized("pt-BR");
  EXPECT_EQ(later.text, "Desligado");
  // The label keeps its key "Off" and its upper-case style, so a new language replaces the free
  // text set above with that key's wording.
  EXPECT_EQ(s.text->text, "DESLIGADO");
  s.h.scene().destroy(go);
  s.h.frames(1);
  EXPECT_EQ(LocalizedManager::registeredCount(), 1u) << "a destroyed label is forgotten";
}

TEST(Localization, WithoutAManagerLabelsShowDots) {
  LangScene s(kFiles, false);
  s.h.frames(1);
  EXPECT_EQ(s.text->text, "...");
  EXPECT_EQ(LocalizedManager::Key("On"), "...");
}

TEST(Localization, StepsThroughTheLanguagesWrapping) {
  LangScene s(kFiles);
  Prefs::setString("localize", "en-UK");
  s.h.frames(1);
  // Stepping from the first entry by -1 leads to the last. Both ends have a file in this set, as
  // does ru-RU below; without one the fall-back to English would hide where the step went.
  LocalizedManager::NextLanguage(-1);
  EXPECT_EQ(LocalizedManager::stringCode, "zh-Hant") << "the first entry wraps to the last";
  EXPECT_EQ(s.text->text, "開");
  LocalizedManager::NextLanguage(1);
  EXPECT_EQ(LocalizedManager::stringCode, "en-UK") << "and the last to the first";
  // The language is changed here without NextLanguage, so the next step shows whether the position
  // in the list follows: one after pt-BR is ru-RU.
  LocalizedManager::SetLocalized("pt-BR");
  ASSERT_NE(LocalizedManager::Current(), nullptr);
  EXPECT_EQ(LocalizedManager::Current()->code, "pt-BR") << "follows the loaded language";
  LocalizedManager::NextLanguage(1);
  EXPECT_EQ(LocalizedManager::stringCode, "ru-RU") << "from the language on screen, not the first one read";
}

TEST(Localization, TheAuthoredLanguageFilesCoverEveryLanguageWithTheSameKeys) {
  // No resource root is set in this test, so the project's own language files are read. Loading at
  // start is turned off so that the explicit loads below are the ones that count.
  test::Harness h;
  LocalizedManager::ResetStatics();
  h.scene().create("Localize").addComponentWith<LocalizedManager>([](LocalizedManager& m) { m.loadAtStart = false; });
  LogCapture log;
  LocalizedManager::LoadLocalized("en-UK");
  // This is a copy because each later load replaces the static table, and English must stay
  // available for comparison.
  auto english = LocalizedManager::localizedData;
  ASSERT_GE(english.size(), 6u);
  for (const char* key : {"On", "Off", "base_Quality_0", "base_Quality_1", "base_Quality_2", "base_Quality_3"})
    EXPECT_EQ(english.count(key), 1u) << key;
  for (const auto& lang : LocalizedManager::languages()) {
    SCOPED_TRACE(lang.code);
    LocalizedManager::LoadLocalized(lang.code);
    ASSERT_EQ(LocalizedManager::localizedData.size(), english.size());
    // Indexing the map adds an empty text for an absent key, so a missing key fails here just like
    // an empty value. The size is compared before this loop, as these additions would change it.
    for (auto& [k, v] : english) EXPECT_FALSE(LocalizedManager::localizedData[k].empty()) << k;
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  EXPECT_EQ(LanguageHeper::ToCountryCode(SystemLanguage::Czech), "HK");
  // A code that belongs to no known language ends at the default, US.
  EXPECT_EQ(LanguageHeper::ToCountryCode(LanguageHeper::FromCode("xx")), "US");
  LocalizedManager::ResetStatics();
}
