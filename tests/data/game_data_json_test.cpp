// The JSON form of the save record, as the cloud copy holds it.
#include "data/storage/game_data_json.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "tests/data/record_support.hpp"

// Each record's inherited members come first, as the cloud copy lists them; unset texts are "".
TEST(GameDataJson, ANewRecord) {
  // Comparing the whole text pins the key order, the number format (5.0 for a float, 1 for an
  // integer) and each default. Adding a member, moving one or changing a default fails here, which
  // shows that the stored form has changed.
  EXPECT_EQ(ToJson(GameData()),
            R"({"config":{"timeBetweenRebornByAds":45,"timePlayToShowAds":15,"timePlayRedueToShowAds":30,)"
            R"("rebornTypeCheck":1,"gameLevelSpeed":5.0,"playAtFirstInstall":0,"testingAB":"","rebornType":0,)"
            R"("rebornBy":3,"suggestUpdateVersion":0,"notiLocalHourly":1,"notiLocalHappyTime":1,"liveAtReborn":0,)"
            R"("liveAtStart":0},"user":{"id":"","email":"","name":"","versionInstall":0,"versionCurrent":0,)"
            R"("session":0,"totalPlay":0,"totalTimePlay":0,"totalAdInterstitial":0,"totalAdRewarded":0,)"
            R"("totalAdBanner":0,"live":15,"liveCountDown":0,"latencyUser":0.0,"level":1,"coin":0,"totalCoinEarn":0,)"
            R"("totalCoinSpend":0,"diamond":0,"totalDiamondEarn":0,"totalDiamondSpend":0,"star":0,"totalStarEarn":0,)"
            R"("totalStarSpend":0},"stages":[],"skins":[],"themes":[],"weapons":[],"cocktails":[]})");
}

TEST(GameDataJson, UnsetTextsReadFromNullOrStrings) {
  // Null reads as no value and "" as a set but empty text, yet both are written as "". The
  // difference is therefore lost after one write: the track's missing urlMid and its null urlMp3
  // come out alike.
  auto record = FromJson(R"({"user":{"id":null,"email":"","name":"Ann"},"stages":[{"id":null,"trackDatas":[{"urlMp3":null}]}]})");
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->user->id.has_value());
  EXPECT_EQ(record->user->email, Text(""));
  EXPECT_EQ(record->user->name, Text("Ann"));
  EXPECT_FALSE(record->stages->items[0]->id.has_value());
  EXPECT_NE(ToJson(*record).find(R"("trackDatas":[{"urlMid":"","urlMp3":""}])"), std::string::npos) << ToJson(*record);
}

TEST(GameDataJson, HoldsOnlyItsOwnFields) {
  std::string text = ToJson(*test::sampleRecord());
  for (const char* absent : {"lastTimeUpdate", "fistTimeOpen", "abTesting", "screenId", "capacity"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  // The sample holds awkward values: a latency that is not a number is written as null, a missing
  // track stays as null in its list, and 1099511627776 is 2 to the power 40, so the play time
  // needs more than 32 bits.
  for (const char* present : {R"("coin":400)", R"("diamond":-5)", R"("star":12)", R"("gameLevelSpeed":0.1,)",
                              R"("latencyUser":null)", R"("trackDatas":[{"urlMid":"tracks/x.mid","urlMp3":""},null])",
                              R"("id":"id-\u20ac")", R"("email":"")", R"("midiType":4)", R"("totalTimePlay":1099511627776)"})
    EXPECT_NE(text.find(present), std::string::npos) << present;
  for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "the text is ASCII";
}

TEST(GameDataJson, TextThatIsNotUtf8IsWrittenReplaced) {
  // A save file may hold any bytes in a text; the JSON form must still come out.
  GameData g;
  // The bytes 0xff and 0xfe never occur in UTF-8. Each is replaced by its own U+FFFD, so three
  // bytes become "a" and two marks, and writing does not throw.
  g.user->name = std::string("a\xff\xfe", 3);
  EXPECT_NE(ToJson(g).find(R"("name":"a\ufffd\ufffd")"), std::string::npos);
}

TEST(GameDataJson, ReadsBackWhatItWrites) {
  auto sample = test::sampleRecord();
  auto back = FromJson(ToJson(*sample));
  ASSERT_NE(back, nullptr);
  // The records are compared through their text, because they hold pointers, and a latency that is
  // not a number would never equal itself. That value is checked with isnan below.
  EXPECT_EQ(ToJson(*back), ToJson(*sample));
  EXPECT_EQ(back->user->totalCoin(), 400);
  EXPECT_TRUE(std::isnan(back->user->latencyUser));
  EXPECT_EQ(*back->user->name, "\xf0\x9f\x8d\x8d \"pine\"\n");
  // What the form does not hold keeps the record's own defaults.
  GameData fresh;
  EXPECT_EQ(back->user->lastTimeUpdateText(), fresh.user->lastTimeUpdateText());
  EXPECT_EQ(back->stages->items[0]->screenId, Text("Main"));
  EXPECT_NE(back->stages->items[0]->trackDatas, back->stages->items[1]->trackDatas) << "JSON keeps no sharing";
}

TEST(GameDataJson, MissingKeysKeepDefaultsAndUnknownOnesAreSkipped) {
  auto record = FromJson(R"({"user":{"level":9,"future":[1,2]},"later":{}})");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->user->level, 9);
  EXPECT_EQ(record->user->live, 15);
  EXPECT_EQ(record->config->rebornBy, RebornBy::Ads);
  ASSERT_NE(record->stages, nullptr);
  EXPECT_TRUE(record->stages->empty());

  // A key given as null empties the member, while a missing key leaves the default object, such as
  // the empty stage list above. Code that reads a parsed record must therefore be ready for null
  // members.
  auto nulls = FromJson(R"({"config":null,"stages":null})");
  ASSERT_NE(nulls, nullptr);
  EXPECT_EQ(nulls->config, nullptr);
  EXPECT_EQ(nulls->stages, nullptr);
}

TEST(GameDataJson, BadTextGivesNoneAndALine) {
  // One wrong value anywhere rejects the whole record, even deep inside a track. Numbers are not
  // bent to fit: 3000000000 is over the 32-bit limit of 2147483647 and is refused instead of
  // wrapping, and 1.5 is not cut to 1.
  const char* cases[] = {
      "",
      "{",
      "not json",
      "[]",
      "null",
      R"({"user":5})",
      R"({"user":{"level":"9"}})",
      R"({"user":{"level":3000000000}})",
      R"({"user":{"live":1.5}})",
      R"({"user":{"name":7}})",
      R"({"config":{"rebornType":true}})",
      R"({"stages":{}})",
      R"({"stages":[5]})",
      R"({"stages":[{"trackDatas":[{"urlMid":[]}]}]})",
  };
  // A reader that calls itself for each of these 100000 nested arrays could run out of stack; the
  // text has to end as an ordinary error.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::vector<std::string> texts(std::begin(cases), std::end(cases));
  texts.push_back(deep);
  for (const std::string& text : texts) {
    // Cutting the label at 60 characters keeps a failure message readable for the nested text,
    // which is 200000 characters long.
    SCOPED_TRACE(text.substr(0, 60));
    eng::LogCapture log;
    std::string error;
    EXPECT_EQ(FromJson(text, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.contains("[GameData] FromJson: " + error));
  }
}
