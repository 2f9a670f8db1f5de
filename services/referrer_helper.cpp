/*
 * Fetches the install referrer from a native client and keeps the decoded result in the static
 * utmInfo. GetJson takes the client's escaped text, unescapes it, has Decode read the JSON and
 * returns whatever record is kept, while messages pushed by the native side go through the
 * receiver set in awake to OnReceive, which passes them on undecoded. LocalReferrerClient builds
 * the same kind of escaped JSON from a raw referrer, so both clients are read by one path.
 */
#include "services/referrer_helper.hpp"

#include <nlohmann/json.hpp>

#include "data/util/debug_mode.hpp"
#include "services/android/plugin_helper.hpp"
#include "ui/ui_manager.hpp"

namespace android = eng::android;

namespace {

AndroidClass referrerClass{ReferrerHelper::javaClass};

// The app's Android helper class: the referrer calls take the application context first.
class AndroidReferrerClient final : public ReferrerClient {
 public:
  explicit AndroidReferrerClient(const android::JavaClass& ajc) : ajc_(ajc) {}
  std::string GetJson() override { return android::text(ajc_.callStatic("GetJson", {PluginHelper::AppContext()})); }
  void SetCallbackObject(const std::string& objectName) override { ajc_.callStatic("SetCallbackObject", {objectName}); }
  void SetCallbackMethodSuccess(const std::string& methodName) override {
    ajc_.callStatic("SetCallbackMethodSuccess", {methodName});
  }
  void Test(const std::string& referrer) override {
    ajc_.callStatic("Test", {PluginHelper::AppContext(), referrer});
  }

 private:
  const android::JavaClass& ajc_;
};

std::unique_ptr<AndroidReferrerClient>& androidClient() {
  static std::unique_ptr<AndroidReferrerClient> c;
  return c;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Missing and non-string members both become none, while an empty string stays a present, empty
// text.
Text member(const nlohmann::json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// Decodes one level in a single pass: "%3D" gives 3 * 16 + 13 = 61, an equals sign, and "%252B"
// gives "%2B", not "+". A plus sign is copied as it is.
std::string ReferrerHelper::UrlUnescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

UtmInfo ReferrerHelper::Decode(const std::string& json) {
  nlohmann::json doc = nlohmann::json::parse(json);
  if (!doc.is_object()) throw std::runtime_error("the referrer is not a JSON object");
  // The values are matched to UtmInfo's fields by position, so the two orders must agree.
  return {member(doc, "utmSource"), member(doc, "utmMedium"), member(doc, "utmTerm"), member(doc, "utmContent"),
          member(doc, "utmCampaign")};
}

ReferrerClient* ReferrerHelper::native() {
  if (!PluginHelper::OnAndroid()) return client_.get();
  const android::JavaClass* ajc = referrerClass.Ajc();
  if (!ajc) return nullptr;
  if (!androidClient()) androidClient() = std::make_unique<AndroidReferrerClient>(*ajc);
  return androidClient().get();
}

void ReferrerHelper::awake() {
  instance_ = this;
  // Through the instance, so a message after a reset of the statics reaches no destroyed component.
  android::addReceiver("Referrer", "OnReceive", [](const std::string& data) {
    if (instance_) instance_->OnReceive(data);
  });
}

void ReferrerHelper::onDestroy() {
  if (instance_ != this) return;
  instance_ = nullptr;
  android::removeReceivers("Referrer");
}

// A failure does not erase the kept record: an empty answer is only logged, and Decode throws
// before utmInfo is assigned. With no client or no component, the kept record comes back without
// asking.
std::optional<UtmInfo> ReferrerHelper::GetJson() {
  ReferrerClient* client = native();
  if (!client || !instance_) return utmInfo;
  try {
    std::string answer = client->GetJson();
    if (answer.empty()) {
      DebugMode::LogError("Referrer GetJson NULL");
    } else {
      std::string json = UrlUnescape(answer);
      DebugMode::Log("Referrer GetJson: \n" + json);
      utmInfo = Decode(json);
    }
  } catch (const std::exception& e) {
    DebugMode::LogError(std::string("Referrer GetJson ") + e.what());
  }
  return utmInfo;
}

void ReferrerHelper::SetListener() {
  ReferrerClient* client = native();
  if (!client) return;
  // The two names must equal those given to addReceiver in awake.
  client->SetCallbackObject("Referrer");
  client->SetCallbackMethodSuccess("OnReceive");
}

void ReferrerHelper::OnReceive(const std::string& data) {
  if (!OnReceived.empty()) OnReceived(data);
  DebugMode::Log("[RefererHelper] " + data);
}

void ReferrerHelper::Test() {
  ReferrerClient* client = native();
  if (!client || !instance_) return;
  // Separators are escaped once and special characters inside values twice, the form that
  // LocalReferrerClient::GetJson unpacks.
  client->Test(
      "utm_source%3Dgoogle%26utm_medium%3Dvideo%26utm_term%3Drunning%252Bshoes%26utm_content%3DCampaign%2520Content%26"
      "utm_campaign%3DCampaign%2520Name%26anid%3Dadmob");
  GetJson();
}

void ReferrerHelper::ResetStatics() {
  utmInfo.reset();
  OnReceived.clear();
  client_ = nullptr;
  instance_ = nullptr;
  // The client holds a reference to the class object, so it goes first.
  androidClient().reset();
  referrerClass.reset();
}

std::string LocalReferrerClient::GetJson() {
  if (referrer_.empty()) return "";
  // The store's referrer is itself escaped once: its pairs, then each value.
  std::string pairs = ReferrerHelper::UrlUnescape(referrer_);
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  const std::pair<const char*, const char*> names[] = {{"utm_source", "utmSource"},   {"utm_medium", "utmMedium"},
                                                      {"utm_term", "utmTerm"},       {"utm_content", "utmContent"},
                                                      {"utm_campaign", "utmCampaign"}};
  size_t start = 0;
  // The bound includes the size itself: after a trailing "&" the last piece is empty, has no "="
  // and is skipped.
  while (start <= pairs.size()) {
    size_t end = pairs.find('&', start);
    if (end == std::string::npos) end = pairs.size();
    std::string pair = pairs.substr(start, end - start);
    // Only the first "=" splits, so a value may contain more of them.
    size_t eq = pair.find('=');
    if (eq != std::string::npos) {
      std::string key = pair.substr(0, eq);
      // Names outside the table are dropped, and a repeated one overwrites the earlier value. The
      // first pass turned "running%252Bshoes" into "running%2Bshoes"; this second one gives
      // "running+shoes".
      for (auto& [from, to] : names)
        if (key == from) doc[to] = ReferrerHelper::UrlUnescape(pair.substr(eq + 1));
    }
    start = end + 1;
  }
  return UIManager::escapeURL(doc.dump());
}
