// Attribution: the player's numbers as attribution events, the counters and their milestones
// across a restart; the install referrer decoded; the social login that is not built.
#include <gtest/gtest.h>

#include "engine/platform/clock.hpp"
#include "engine/platform/prefs.hpp"
#include "services/appsflyer_helper.hpp"
#include "services/facebook_helper.hpp"
#include "services/referrer_helper.hpp"
#include "tests/services/services_support.hpp"

using E = AppsflyerHelper::eventId;

namespace {
// Services with the attribution component in its scene. Building it twice on the same directory
// plays a restart: the second one loads the counts that the first one saved.
struct Attribution : svc::Services {
  explicit Attribution(const std::filesystem::path& dir = {}) : Services(dir) {
    h.scene().create("AppsflyerHelper").addComponent<AppsflyerHelper>();
    h.frames(1);  // its first frame loads the counters
  }
};

// Each attribution event in the order sent, with its parameters as compact JSON text, so that
// name, key and value can be compared in one step.
std::vector<std::pair<std::string, std::string>> sent() {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& j : svc::journal(analytics_journal::kAttribution)) out.emplace_back(j["event"], j["params"].dump());
  return out;
}
}  // namespace

TEST(Attribution, MilestonesFollowTheCountsAndSurviveARestart) {
  test::TempDir dir;
  {
    Attribution s(dir.path);
    EXPECT_EQ(AppsflyerHelper::TAG, "[AppsflyerHelper] ");
    // Stops at four, one short of the first milestone. The end of this scope is the end of the
    // first run.
    for (int i = 0; i < 4; ++i) AppsflyerHelper::Log(E::ad_interstitial_show);
    AppsflyerHelper::Log(E::session);
  }
  Attribution s(dir.path);
  // Removes only the journal. The counts live in the preferences, so the numbering still goes on
  // from the first run.
  std::filesystem::remove(analytics_journal::path());  // only what this run sends
  eng::LogCapture logs;
  for (int i = 0; i < 6; ++i) AppsflyerHelper::Log(E::ad_interstitial_show);  // counts 5 to 10
  AppsflyerHelper::Log(E::session);
  auto lines = sent();
  std::vector<std::string> names;
  for (auto& [n, v] : lines) names.push_back(n);
  // Six shows give six plain events, plus an extra one right after the fifth and the tenth. With
  // the session event that makes nine.
  EXPECT_EQ(names, (std::vector<std::string>{"ad_interstitial_show", "ad_interstitial_show_5", "ad_interstitial_show",
                                             "ad_interstitial_show", "ad_interstitial_show", "ad_interstitial_show",
                                             "ad_interstitial_show", "ad_interstitial_show_10", "session"}));
  // A milestone has the count in its event name, but its parameter is still keyed by the plain
  // name.
  EXPECT_EQ(lines[1].second, R"({"ad_interstitial_show":"5"})");
  // The first run counted one session, so this one is the second.
  EXPECT_EQ(lines.back().second, R"({"session":"2"})");
  // Between milestones the suffixed name is logged and not sent: count 6 leaves this line and only
  // the plain event.
  EXPECT_TRUE(logs.contains("[AppsflyerHelper] Log ad_interstitial_show_6 RETURN 6"));
  EXPECT_EQ(eng::Prefs::getInt("ad_interstitial_show"), 10);
}

TEST(Attribution, BannersCountToTenThenEveryTenUnderN) {
  Attribution s;
  // Set just below a step, so that one event each takes the counters to 20 and 15.
  eng::Prefs::setInt("ad_banner_show", 19);
  eng::Prefs::setInt("ad_videorewared_show", 14);
  // The fixture's first frame has already loaded the counters, so values written to the
  // preferences afterwards need this reload to be seen.
  AppsflyerHelper::LoadEvent();
  AppsflyerHelper::Log(E::ad_banner_show);
  AppsflyerHelper::Log(E::ad_videorewared_show);
  AppsflyerHelper::Log(E::level_up);
  // Past ten the milestone's name ends in "_n" in place of the number, and the count is found only
  // in the value. level_up at 1 reaches no milestone and sends its plain event alone.
  EXPECT_EQ(sent(), (std::vector<std::pair<std::string, std::string>>{
                        {"ad_banner_show", R"({"ad_banner_show":"20"})"},
                        {"ad_banner_show_n", R"({"ad_banner_show":"20"})"},
                        {"ad_videorewared_show", R"({"ad_videorewared_show":"15"})"},
                        {"ad_videorewared_show_n", R"({"ad_videorewared_show":"15"})"},
                        {"level_up", R"({"level_up":"1"})"},
                    }));
}

TEST(Attribution, WithoutLoadedCountersNothingIsCounted) {
  // The plain services, with no AppsflyerHelper in the scene, so no frame ever loads the counters.
  // SetEvent then answers 0 and Log sends nothing.
  svc::Services s;
  EXPECT_EQ(AppsflyerHelper::SetEvent(E::session, true), 0);
  AppsflyerHelper::Log(E::session);
  EXPECT_TRUE(sent().empty());
}

TEST(Attribution, TheUserEventCarriesThePlayersNumbers) {
  Attribution s;
  auto user = std::make_shared<UserData>();
  user->session = 3;
  user->setTotalCoin(120);
  user->totalCoinSpend = 80;
  // 36 hours divided by 24 gives the "1.5" days expected below. The short time the test takes does
  // not change the rounded text.
  user->setFistTimeOpen(eng::WallClock::now() - std::chrono::hours(36));
  user->versionCurrent = 9;
  eng::LogCapture logs;
  AppsflyerHelper::LogUser("Quit", user);
  // Without a user no event is sent, so the journal keeps one line.
  AppsflyerHelper::LogUser("Quit", nullptr);
  auto lines = svc::journal(analytics_journal::kAttribution);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "quit");
  std::vector<std::string> keys;
  for (auto& [k, v] : lines[0]["params"].items()) keys.push_back(k);
  // Compares the order of the keys as well as their names, so adding or moving a parameter means
  // changing this list.
  EXPECT_EQ(keys, (std::vector<std::string>{"session", "total_play", "total_time_play", "total_coin",
                                            "total_spend_coin", "total_ad_banner", "total_ad_rewarded",
                                            "total_ad_interstitial", "total_days_plays", "current_version",
                                            "install_version", "ab_testing"}));
  // Numbers are sent as text.
  EXPECT_EQ(lines[0]["params"]["total_coin"], "120");
  EXPECT_EQ(lines[0]["params"]["total_days_plays"], "1.5");
  EXPECT_TRUE(logs.contains("[AppsflyerHelper] LogUser Quit"));
}

TEST(Referrer, TheStoreReferrerDecodesIntoUtmInfo) {
  svc::Services s;
  EXPECT_FALSE(ReferrerHelper::GetJson().has_value());  // no native helper: nothing, quietly
  s.h.scene().create("Referrer").addComponent<ReferrerHelper>();
  auto client = std::make_shared<LocalReferrerClient>();
  ReferrerHelper::SetClient(client);
  eng::LogCapture logs;
  // With the component and a client in place, an empty answer is logged. The call above, made
  // before either existed, gave nothing as well.
  EXPECT_FALSE(ReferrerHelper::GetJson().has_value());
  EXPECT_TRUE(logs.contains("Referrer GetJson NULL"));
  // Hands the sample campaign to the client, so the next GetJson has something to decode.
  ReferrerHelper::instance()->Test();
  auto utm = ReferrerHelper::GetJson();
  ASSERT_TRUE(utm.has_value());
  EXPECT_EQ(utm->utmSource, "google");
  EXPECT_EQ(utm->utmMedium, "video");
  // The plus sign is part of the term. It comes through because it was escaped and is not read as
  // a space.
  EXPECT_EQ(utm->utmTerm, "running+shoes");
  EXPECT_EQ(utm->utmContent, "Campaign Content");
  EXPECT_EQ(utm->utmCampaign, "Campaign Name");
  EXPECT_TRUE(logs.contains("Referrer GetJson: \n{\"utmSource\":\"google\""));
  // An empty answer keeps what was decoded.
  client->Test("");
  EXPECT_EQ(ReferrerHelper::GetJson()->utmSource, "google");
  ReferrerHelper::instance()->SetListener();
  // The name registered is that of the scene object created above, which is where a message would
  // be delivered.
  EXPECT_EQ(client->callbackObject, "Referrer");
  EXPECT_EQ(client->callbackMethod, "OnReceive");
}

TEST(Referrer, SomeMembersFillOnlyThemselvesAndBadJsonKeepsTheRecord) {
  // "%20" becomes a space, but "%2" at the end lacks its second digit and is left as it stands.
  EXPECT_EQ(ReferrerHelper::UrlUnescape("a%20b%2"), "a b%2");
  UtmInfo u = ReferrerHelper::Decode(R"({"utmMedium":"organic"})");
  EXPECT_EQ(u.utmMedium, "organic");
  EXPECT_FALSE(u.utmSource.has_value());
  EXPECT_FALSE(u.utmCampaign.has_value());

  // Returns exactly the text it was given, so a test can hand the helper escaped or broken JSON
  // directly.
  struct Fixed : ReferrerClient {
    std::string answer;
    std::string GetJson() override { return answer; }
    void Test(const std::string& a) override { answer = a; }
  };
  svc::Services s;
  s.h.scene().create("Referrer").addComponent<ReferrerHelper>();
  auto client = std::make_shared<Fixed>();
  ReferrerHelper::SetClient(client);
  client->answer = "%7B%22utmSource%22%3A%22fb%22%7D";
  EXPECT_EQ(ReferrerHelper::GetJson()->utmSource, "fb");
  // Unescapes to "{broken", which does not parse. The error is logged and the "fb" record stays.
  client->answer = "%7Bbroken";
  eng::LogCapture logs;
  EXPECT_EQ(ReferrerHelper::GetJson()->utmSource, "fb");
  EXPECT_TRUE(logs.contains("Referrer GetJson "));
  std::vector<std::string> got;
  ReferrerHelper::OnReceived.add([&](std::string d) { got.push_back(d); });
  // Called directly and not through a message, so the handler runs at once and no frame is needed.
  ReferrerHelper::instance()->OnReceive("ref");
  EXPECT_EQ(got, std::vector<std::string>{"ref"});
  EXPECT_TRUE(logs.contains("[RefererHelper] ref"));
}

TEST(Facebook, NotBuiltSoEveryAnswerIsAFailureOrNothing) {
  // Filled by the callbacks and compared without running a frame, so each one must be called
  // before its function returns, in the order of the calls.
  std::vector<std::string> answers;
  FacebookHelper::Init([&](bool ok) { answers.push_back(ok ? "init ok" : "init failed"); });
  FacebookHelper::LogIn([&](bool ok) { answers.push_back(ok ? "login ok" : "login failed"); });
  FacebookHelper::GetUserInfo([&](std::optional<FacebookHelper::User> u) { answers.push_back(u ? "user" : "no user"); });
  FacebookHelper::ShareLink([&](std::optional<std::string> r) { answers.push_back(r ? "shared" : "not shared"); },
                            "https://example.org", "t", "d", "");
  FacebookHelper::Log("e", {});
  // A null callback is accepted. Neither this call nor Log adds an answer, which leaves four.
  FacebookHelper::Init(nullptr);
  EXPECT_EQ(answers, (std::vector<std::string>{"init failed", "login failed", "no user", "not shared"}));
}
