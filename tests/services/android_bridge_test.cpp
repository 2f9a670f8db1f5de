// The game's side of the Android helper library against a fake Android runtime: which calls are
// made with which arguments in which order, the class check before use, the cached television
// answer, and the notification service speaking to the helper class on a phone.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/log.hpp"
#include "engine/platform/android_bridge.hpp"
#include "engine/platform/device.hpp"
#include "services/android/plugin_helper.hpp"
#include "services/notifi_helper.hpp"
#include "services/referrer_helper.hpp"
#include "tests/services/services_support.hpp"
#include "tests/support/harness.hpp"

using namespace eng;
namespace android = eng::android;

namespace {

// One recorded call. The arguments are held by value, so a test can inspect them after the call
// has returned.
struct Call {
  std::string target;  // class name, or the object's class for calls on objects
  std::string method;
  android::Args args;
};

// Plays the Android side: the helper classes it knows answer "Validate" with what they are given;
// every call is recorded.
class FakeAndroid : public android::Runtime {
 public:
  std::map<std::string, std::string> validateAnswers;  // class → its "Validate" text
  std::map<std::string, std::string> notifiData;       // id name → record JSON
  android::Value referrer;                             // what the referrer class's "GetJson" answers
  bool referrerThrows = false;
  bool tv = false;
  bool failTv = false;
  std::vector<Call> calls;
  // Each fake has one object of each kind, so tests can compare references to prove that the
  // activity, and not the application context, was passed, or the reverse.
  std::shared_ptr<android::Object> activity = make("android.app.Activity");
  std::shared_ptr<android::Object> context = make("android.content.Context");
  std::shared_ptr<android::Object> packages = make("android.content.pm.PackageManager");

  static std::shared_ptr<android::Object> make(const std::string& cls) {
    auto o = std::make_shared<android::Object>();
    o->className = cls;
    return o;
  }
  // A class is missing when it has no entry in validateAnswers. An entry with empty text still
  // loads and fails only later, at its "Validate" answer, so the two failures can be tested apart.
  void loadClass(const std::string& cls) override {
    if (cls != PluginHelper::kPlayerClass && !validateAnswers.count(cls)) throw android::Error("ClassNotFoundException: " + cls);
  }
  // The call is recorded before an answer is chosen, so calls that throw are counted too. A method
  // with no branch here returns an empty value, which is enough for calls whose only effect is to
  // be recorded.
  android::Value callStatic(const std::string& cls, const std::string& method, const android::Args& args) override {
    calls.push_back({cls, method, args});
    if (cls == PluginHelper::kPlayerClass && method == "getContext") return android::ObjectRef(activity);
    if (method == "Validate") return validateAnswers.at(cls);
    if (cls == ReferrerHelper::javaClass && method == "GetJson") {
      if (referrerThrows) throw android::Error("RemoteException: the install referrer service died");
      return referrer;
    }
    if (method == "GetNotifiData") {
      // The id name is the second argument. An id without a record answers an empty value, not
      // empty text.
      auto it = notifiData.find(android::text(args.at(1)));
      return it == notifiData.end() ? android::Value{} : android::Value{it->second};
    }
    return {};
  }
  android::Value getStatic(const std::string& cls, const std::string& field) override { return {}; }
  // Calls on objects are recorded under the object's class name, so two objects of the same class
  // look alike in the list.
  android::Value call(const android::ObjectRef& target, const std::string& method, const android::Args& args) override {
    calls.push_back({target->className, method, args});
    if (method == "getApplicationContext") return android::ObjectRef(context);
    if (method == "getPackageName") return std::string("com.tavimo.sliceblend");
    if (method == "getPackageManager") {
      // Thrown after the call was recorded, so a failed question still shows in count().
      if (failTv) throw android::Error("SecurityException");
      return android::ObjectRef(packages);
    }
    // True only for the television feature, so asking for another feature name would answer false
    // even with tv set.
    if (method == "hasSystemFeature") return tv && android::text(args.at(0)) == "android.hardware.type.television";
    return {};
  }
  int count(const std::string& method) const {
    int n = 0;
    for (const auto& c : calls) n += c.method == method;
    return n;
  }
  // The methods called on one class, in order.
  std::vector<std::string> methodsOf(const std::string& cls) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.target == cls) out.push_back(c.method);
    return out;
  }
  // Searches from the newest call back and returns null if the method was never called. The
  // pointer refers into the vector, so another recorded call may invalidate it: read what you need
  // before calling the bridge again.
  const Call* last(const std::string& method) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->method == method) return &*it;
    return nullptr;
  }
};

// Puts the process on a fake phone for the length of a test. The helpers keep static state, such
// as classes already validated, so they are reset both on entry and on exit; otherwise one test's
// cached class would hide the next one's "Validate" call.
struct OnPhone {
  std::shared_ptr<FakeAndroid> fake = std::make_shared<FakeAndroid>();
  test::Harness h;
  explicit OnPhone(EngineOptions o = {}) : h(std::move(o)) {
    PluginHelper::ResetStatics();
    NotifiHelper::ResetStatics();
    ReferrerHelper::ResetStatics();
    Device::setPlatform(Platform::Android);
    android::install(fake);
    // Only these two classes exist at first. Tests that need the picker or the referrer class add
    // an entry themselves before its first use.
    fake->validateAnswers = {{"com.tavimo.helper.Utils", "1.0"}, {"com.tavimo.helper.Notifer", "1.0"}};
  }
  // The body runs before the members are destroyed, so the runtime is uninstalled and the platform
  // restored while the harness and the fake still exist.
  ~OnPhone() {
    android::uninstall();
    Device::reset();
    PluginHelper::ResetStatics();
    NotifiHelper::ResetStatics();
    ReferrerHelper::ResetStatics();
  }
};

}  // namespace

TEST(AndroidBridge, ShareSendsTextOrFileToTheHelperClass) {
  OnPhone p;
  // The empty path decides the route: the text is shared and the image type plays no part.
  AndroidPluginUtils::Share("Slice Blend", "subject", "message", "", "image/png");
  const Call* text = p.fake->last("ShareText");
  ASSERT_TRUE(text) << "an empty path shares the text, even with a type";
  EXPECT_EQ(text->target, "com.tavimo.helper.Utils");
  ASSERT_EQ(text->args.size(), 4u);
  EXPECT_EQ(android::object(text->args[0]), p.fake->activity);
  EXPECT_EQ(android::text(text->args[3]), "message");
  EXPECT_EQ(p.fake->count("ShareFile"), 0);

  AndroidPluginUtils::Share("t", "s", "m", "/data/shot.png", "image/png");
  const Call* file = p.fake->last("ShareFile");
  ASSERT_TRUE(file);
  // The file call has the text call's four arguments plus the path and the type at indexes 4 and
  // 5.
  ASSERT_EQ(file->args.size(), 6u);
  EXPECT_EQ(android::text(file->args[4]), "/data/shot.png");
  EXPECT_EQ(android::text(file->args[5]), "image/png");
  EXPECT_EQ(p.fake->count("Validate"), 1) << "a class that validated is kept";
}

TEST(AndroidBridge, AClassThatAnswersEmptyIsNeverUsedAndLoggedEachTime) {
  OnPhone p;
  // The class still loads, but its empty answer makes it unusable.
  p.fake->validateAnswers["com.tavimo.helper.Utils"] = "";
  LogCapture logs;
  AndroidPluginUtils::ShareText("t", "s", "m");
  AndroidPluginUtils::ShareText("t", "s", "m");
  EXPECT_EQ(p.fake->count("ShareText"), 0);
  // A failed validation is not kept: two shares give two "Validate" calls and two log lines,
  // whereas a class that passed is validated once.
  EXPECT_EQ(p.fake->count("Validate"), 2);
  EXPECT_EQ(logs.count("[PluginHelper] "), 2);

  p.fake->validateAnswers.erase("com.tavimo.helper.Picker");
  auto& picker = p.h.scene().create("PickerHelper").addComponent<PickerHelper>();
  // The picker class has no entry, so loading it throws. The error ends up in the log and does not
  // reach the caller.
  picker.PickFile("Pick", "*/*", true, "copy");
  EXPECT_TRUE(logs.contains("[PluginHelper] Validate ClassNotFoundException: com.tavimo.helper.Picker"));
}

TEST(AndroidBridge, IdentifiersOnAndOffThePhone) {
  {
    OnPhone p;
    EXPECT_EQ(PluginHelper::PackageName(), "com.tavimo.sliceblend");
    // The authority is the package name with ".provider" appended.
    EXPECT_EQ(PluginHelper::Authority(), "com.tavimo.sliceblend.provider");
  }
  // The fixture has left scope, so the process is off Android again. Both names are empty, which
  // also shows that the phone's answers were not kept.
  EXPECT_EQ(PluginHelper::PackageName(), "");
  EXPECT_EQ(PluginHelper::Authority(), "");
  EXPECT_FALSE(PluginHelper::Validate("com.tavimo.helper.Utils"));
}

TEST(AndroidBridge, TheTelevisionAnswerIsAskedOnceAndKept) {
  {
    OnPhone p;
    p.fake->tv = true;
    EXPECT_TRUE(AndroidTvChecker::IsAndroidOrFireTv());
    // The fake now says no, so a second true can only come from the kept answer. The single
    // getPackageManager call confirms it.
    p.fake->tv = false;
    EXPECT_TRUE(AndroidTvChecker::IsAndroidOrFireTv());
    EXPECT_EQ(p.fake->count("getPackageManager"), 1);
  }
  {
    // A new fixture starts without the kept answer; the true from the block above would otherwise
    // hide the failure.
    OnPhone p;
    p.fake->failTv = true;
    LogCapture logs;
    EXPECT_FALSE(AndroidTvChecker::IsAndroidOrFireTv());
    EXPECT_TRUE(logs.contains("Couldn't Retrieve IsAndroidOrFireTv"));
  }
  LogCapture logs;
  EXPECT_FALSE(AndroidTvChecker::IsAndroidOrFireTv()) << "off Android the call fails";
  EXPECT_TRUE(logs.contains("Couldn't Retrieve IsAndroidOrFireTv"));
}

TEST(AndroidBridge, PickerAnswersArriveAsMessagesToTheSceneObject) {
  OnPhone p;
  p.fake->validateAnswers["com.tavimo.helper.Picker"] = "ok";
  auto& picker = p.h.scene().create("PickerHelper").addComponent<PickerHelper>();
  picker.SetListener();
  // The helper is told the scene object's name, and the message below is addressed by that same
  // name. If the two differed, the answer would find no receiver.
  EXPECT_EQ(android::text(p.fake->last("SetCallbackObject")->args[0]), "PickerHelper");
  std::string picked;
  PickerHelper::OnPickCompleted.add([&](std::string d) { picked = d; });
  android::sendMessage("PickerHelper", "OnPickerComplete", "/sdcard/a.png");
  EXPECT_EQ(picked, "") << "messages reach the main thread in the next frame";
  // The message is only queued until a frame runs, so the handler has not been called before this
  // line.
  p.h.frames(1);
  EXPECT_EQ(picked, "/sdcard/a.png");
  // The event is static and the handler holds a reference to a local string, so it must be removed
  // before the test returns.
  PickerHelper::OnPickCompleted.clear();
}

TEST(AndroidBridge, NotificationsGoToTheHelperClassWithTheirArgumentsInOrder) {
  OnPhone p;
  auto& helper = p.h.scene().create("NotifiHelper").addComponent<NotifiHelper>();
  NotiData gift;
  gift.title = "Gift";
  gift.message = "Open it";
  LogCapture logs;
  // The delay is in milliseconds: 300000 / 60000 gives the "5.0 minutes" in the log line checked
  // below.
  NotifiHelper::SetNotification(&gift, 300000, NotiImportance::DEFAULT);
  const Call* set = p.fake->last("SetNotification");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->target, "com.tavimo.helper.Notifer");
  // The order is the activity, two integers, nine texts at indexes 3 to 11, and two more integers.
  // The Java method takes its arguments by position, so a swap of two texts would go unnoticed
  // without the full comparison below.
  ASSERT_EQ(set->args.size(), 14u);
  EXPECT_EQ(android::object(set->args[0]), p.fake->activity);
  EXPECT_EQ(std::get<int>(set->args[1]), 0);
  EXPECT_EQ(std::get<int>(set->args[2]), 300000);
  std::vector<std::string> texts;
  for (int i = 3; i <= 11; ++i) texts.push_back(android::text(set->args[i]));
  EXPECT_EQ(texts, (std::vector<std::string>{"Gift", "Open it", helper.smallIcon, "app_icon", "default",
                                             PluginHelper::bundle(), "default", "Timer", gift.ToJson()}));
  EXPECT_EQ(std::get<int>(set->args[12]), 3);
  EXPECT_EQ(std::get<int>(set->args[13]), 0);
  EXPECT_TRUE(logs.contains("[NotifiHelper] Set Timer in 5.0 minutes IsDebugMode: False"));

  // Only this id has a record. The others answer an empty value and add nothing to the list, so
  // the callback hears one entry.
  p.fake->notifiData["RemiderOne"] = R"({"id":2,"time":"03/10/2030 00:30:00"})";
  // Starting at -1 tells a callback that never ran from one that was given an empty list.
  int heard = -1;
  NotifiHelper::CheckNotifiData([&](auto list) { heard = static_cast<int>(list.size()); }, true, true, true);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(android::text(p.fake->last("DelNotifiData")->args[1]), "RemiderOne");
  EXPECT_EQ(p.fake->count("CancelNotification"), 7) << "every id, in order";
  // The last of the seven cancelled ids is 6, which fits a run from 0 to 6.
  EXPECT_EQ(std::get<int>(p.fake->last("CancelNotification")->args[1]), 6);
}

TEST(AndroidBridge, WithoutTheNotificationClassOnThePhoneNothingIsPostedOrRead) {
  OnPhone p;
  // On a phone without the class the callback is not called at all. Off Android it is called with
  // an empty list, so a caller must not count on hearing back in both cases.
  p.fake->validateAnswers.erase("com.tavimo.helper.Notifer");
  p.h.scene().create("NotifiHelper").addComponent<NotifiHelper>();
  LogCapture logs;
  NotiData gift;
  NotifiHelper::SetNotification(&gift, 1000, NotiImportance::DEFAULT);
  EXPECT_TRUE(logs.contains("[NotifiHelper] Set: Ajc NULL"));
  bool called = false;
  NotifiHelper::CheckNotifiData([&](auto) { called = true; }, true, true, true);
  EXPECT_FALSE(called);
  EXPECT_TRUE(logs.contains("CheckNotifiData: Ajc NULL"));
}

TEST(AndroidBridge, OffThePhoneWithNoNotifierNothingHappens) {
  // A plain harness without OnPhone: no Android runtime is installed, and the scene gets no
  // NotifiHelper component.
  test::Harness h;
  NotifiHelper::ResetStatics();
  LogCapture logs;
  NotiData gift;
  NotifiHelper::SetNotification(&gift, 1000, NotiImportance::DEFAULT);
  bool called = false;
  NotifiHelper::CheckNotifiData(
      [&](auto list) {
        called = true;
        EXPECT_TRUE(list.empty());
      },
      true, true, true);
  EXPECT_TRUE(called) << "off Android the read-back answers an empty list";
  EXPECT_FALSE(logs.contains("Ajc NULL"));
}

// ---------------------------------------------------------------- install referrer

namespace {
const std::string kReferrer = ReferrerHelper::javaClass;
// {"utmSource":"google","utmMedium":"cpc","utmCampaign":"Spring Sale"} as the helper escapes it.
const std::string kEscapedJson =
    "%7B%22utmSource%22%3A%22google%22%2C%22utmMedium%22%3A%22cpc%22%2C%22utmCampaign%22%3A%22Spring%20Sale%22%7D";
}  // namespace

TEST(AndroidReferrer, TheHelperClassValidatesThenAnswersGetJsonWithTheContext) {
  OnPhone p;
  p.fake->validateAnswers[kReferrer] = "1.0";
  p.fake->referrer = kEscapedJson;
  // On the phone the desktop's stand-in is never asked.
  auto desk = std::make_shared<LocalReferrerClient>("utm_source%3Ddesk");
  ReferrerHelper::SetClient(desk);
  p.h.scene().create("Referrer").addComponent<ReferrerHelper>();
  LogCapture logs;
  auto utm = ReferrerHelper::GetJson();
  ASSERT_TRUE(utm.has_value());
  EXPECT_EQ(utm->utmSource, "google");
  EXPECT_EQ(utm->utmMedium, "cpc");
  EXPECT_EQ(utm->utmCampaign, "Spring Sale");
  // A member absent from the JSON stays without a value and does not become empty text.
  EXPECT_FALSE(utm->utmTerm.has_value());
  EXPECT_TRUE(logs.contains(R"(Referrer GetJson: )" "\n" R"({"utmSource":"google","utmMedium":"cpc")"));
  // Validation comes first and each method appears once, so this first GetJson asked the class a
  // single time.
  EXPECT_EQ(p.fake->methodsOf(kReferrer), (std::vector<std::string>{"Validate", "GetJson"}));
  const Call* ask = p.fake->last("GetJson");
  ASSERT_TRUE(ask);
  ASSERT_EQ(ask->args.size(), 1u);
  EXPECT_EQ(android::object(ask->args[0]), p.fake->context) << "the application context";

  // Each answer's effect: none keeps the record with its error line; a failure on the Android side
  // keeps it too.
  struct Case {
    android::Value answer;
    bool throws;
    std::string line;
  } cases[] = {
      {std::string(""), false, "Referrer GetJson NULL"},
      {android::Value{}, false, "Referrer GetJson NULL"},
      {std::string("%7Bbroken"), false, "Referrer GetJson [json.exception.parse_error"},
      {android::Value{}, true, "Referrer GetJson RemoteException: the install referrer service died"},
  };
  // The cases share one helper, so the "google" record decoded above must survive all four bad
  // answers in turn.
  for (const Case& c : cases) {
    // Cleared in each round, so the error count below belongs to this case alone.
    logs.clear();
    p.fake->referrer = c.answer;
    p.fake->referrerThrows = c.throws;
    SCOPED_TRACE(c.line);
    auto kept = ReferrerHelper::GetJson();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->utmSource, "google");
    // The one error line, last (an answer that does not decode is logged first, as it came).
    auto lines = logs.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.level == LogLevel::Error; }), 1);
    EXPECT_EQ(lines.back().level, LogLevel::Error);
    // rfind with start 0 finds the text only at the very beginning, so this is a prefix test. It
    // lets the parse error go on with details that the case does not spell out.
    EXPECT_EQ(lines.back().text.rfind(c.line, 0), 0u) << lines.back().text;
  }
  EXPECT_EQ(p.fake->count("Validate"), 1) << "a class that validated is kept";
  // One good answer and four bad ones make five: the answer is asked for afresh each time, and
  // only the validation is kept.
  EXPECT_EQ(p.fake->count("GetJson"), 5) << "each GetJson asks again";
}

TEST(AndroidReferrer, ListenerTestAndMessagesGoThroughTheHelperClass) {
  OnPhone p;
  p.fake->validateAnswers[kReferrer] = "1.0";
  auto& referrer = p.h.scene().create("Referrer").addComponent<ReferrerHelper>();
  referrer.SetListener();
  referrer.Test();
  std::vector<std::string> methods = p.fake->methodsOf(kReferrer);
  // SetListener names the object and then the method. Test sends the sample and then reads it back
  // through GetJson, and one validation serves them all.
  EXPECT_EQ(methods, (std::vector<std::string>{"Validate", "SetCallbackObject", "SetCallbackMethodSuccess", "Test",
                                               "GetJson"}));
  ASSERT_TRUE(p.fake->last("SetCallbackObject") && p.fake->last("SetCallbackMethodSuccess"));
  EXPECT_EQ(android::text(p.fake->last("SetCallbackObject")->args.at(0)), "Referrer");
  EXPECT_EQ(android::text(p.fake->last("SetCallbackMethodSuccess")->args.at(0)), "OnReceive");
  const Call* test = p.fake->last("Test");
  ASSERT_TRUE(test);
  ASSERT_EQ(test->args.size(), 2u);
  EXPECT_EQ(android::object(test->args[0]), p.fake->context);
  // The sample is escaped in two layers. "running%252Bshoes" becomes "running%2Bshoes" after one
  // round of unescaping and "running+shoes" after two, while the "%3D" and "%26" separators need
  // only one.
  EXPECT_EQ(android::text(test->args[1]),
            "utm_source%3Dgoogle%26utm_medium%3Dvideo%26utm_term%3Drunning%252Bshoes%26utm_content%3DCampaign%2520"
            "Content%26utm_campaign%3DCampaign%2520Name%26anid%3Dadmob");

  // The helper's message to the scene object "Referrer" raises OnReceived and is logged.
  std::vector<std::string> heard;
  ReferrerHelper::OnReceived.add([&](std::string d) { heard.push_back(d); });
  LogCapture logs;
  android::sendMessage("Referrer", "OnReceive", "utm_source=google");
  // Delivers the queued message; until a frame runs, the handler is not called.
  p.h.frames(1);
  EXPECT_EQ(heard, std::vector<std::string>{"utm_source=google"});
  EXPECT_TRUE(logs.contains("[RefererHelper] utm_source=google"));
  EXPECT_FALSE(logs.contains("no such receiver"));
}

TEST(AndroidReferrer, WithoutAUsableHelperClassNothingIsAskedAndEachUseValidatesAgain) {
  OnPhone p;
  auto& referrer = p.h.scene().create("Referrer").addComponent<ReferrerHelper>();
  LogCapture logs;
  EXPECT_FALSE(ReferrerHelper::GetJson().has_value()) << "the class is missing";
  EXPECT_TRUE(logs.contains("[PluginHelper] Validate ClassNotFoundException: com.tavimo.helper.Referrer"));
  p.fake->validateAnswers[kReferrer] = "";
  referrer.SetListener();
  referrer.Test();
  EXPECT_FALSE(ReferrerHelper::GetJson().has_value());
  // The first GetJson fails while loading the class, before "Validate" is called. The three
  // entries come from SetListener, Test and the second GetJson, each of which stops at the empty
  // answer.
  EXPECT_EQ(p.fake->methodsOf(kReferrer), (std::vector<std::string>{"Validate", "Validate", "Validate"}));
  // This line would mean the class was asked and had no answer; here it was never asked.
  EXPECT_FALSE(logs.contains("Referrer GetJson NULL"));
}

// A campaign install on the phone: the start-up asks the helper class, and its answer, unescaped,
// reaches the analytics as the campaign's events.
TEST(AndroidReferrer, TheStartUpReportsTheHelpersCampaign) {
  OnPhone p(svc::options());
  // The application's statics are cleared before the scene is built and again at the end, so
  // neither an earlier test's state nor this one's carries over.
  app::resetStatics();
  p.fake->validateAnswers[kReferrer] = "1.0";
  p.fake->referrer = kEscapedJson;
  http::overrideReachability(http::Reachability::ReachableViaLocalAreaNetwork);
  app::SceneOptions o;
  o.referrer = "utm_source%3Ddesk";  // the desktop's stand-in, which a phone never asks
  app::buildScene(p.h.engine(), o);
  // The start-up runs over many frames, so the test waits for the loadgame event before it reads
  // the campaign events.
  ASSERT_TRUE(svc::settle(p.h, [] { return !svc::events(analytics_journal::kFirebase, "loadgame").empty(); }, 12));
  auto utm = svc::events(analytics_journal::kEngine, "utm_info");
  ASSERT_EQ(utm.size(), 1u);
  EXPECT_EQ(utm[0]["params"]["source"], "google");
  EXPECT_EQ(utm[0]["params"]["medium"], "cpc");
  EXPECT_EQ(utm[0]["params"]["campaign"], "Spring Sale");
  EXPECT_EQ(svc::events(analytics_journal::kEngine, "utm_non_organic").size(), 1u);
  // One question serves the whole start-up, matching the single utm_info event above.
  EXPECT_EQ(p.fake->count("GetJson"), 1);
  // The override is global, so it is lifted here for the tests that follow.
  http::overrideReachability(std::nullopt);
  app::resetStatics();
}
