#pragma once
// The install referrer: where the player came from, asked of the native helper once per start and
// decoded into a UtmInfo for the analytics hub's LogUtm.
//
// The native helper answers with the URL-escaped JSON of a UtmInfo. On a phone it is the app's
// Android helper class, asked through the bridge once it validates. A desktop has no store and no
// install referrer, so there the helper is a ReferrerClient that the app or a test sets; without
// one GetJson answers the record it kept (none at first) and logs nothing, as off Android.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/records.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

// The campaign texts of an install referrer; a member missing from the JSON stays none.
struct UtmInfo {
  Text utmSource;
  Text utmMedium;
  Text utmTerm;
  Text utmContent;
  Text utmCampaign;
};

// The native side, by its calls.
class ReferrerClient {
 public:
  virtual ~ReferrerClient() = default;
  // The referrer as URL-escaped JSON of UtmInfo, or "" when there is none.
  virtual std::string GetJson() = 0;
  virtual void SetCallbackObject(const std::string& objectName) {}
  virtual void SetCallbackMethodSuccess(const std::string& methodName) {}
  // Pretends the store handed over `referrer` (URL-escaped key-value pairs joined by "&").
  virtual void Test(const std::string& referrer) = 0;
};

// The stand-in helper: keeps a referrer as the store gives it ("utm_source%3Dgoogle%26...") and
// answers GetJson as the native helper does.
class LocalReferrerClient : public ReferrerClient {
 public:
  explicit LocalReferrerClient(std::string referrer = {}) : referrer_(std::move(referrer)) {}
  std::string GetJson() override;
  void Test(const std::string& referrer) override { referrer_ = referrer; }
  std::string callbackObject, callbackMethod;
  void SetCallbackObject(const std::string& objectName) override { callbackObject = objectName; }
  void SetCallbackMethodSuccess(const std::string& methodName) override { callbackMethod = methodName; }

 private:
  std::string referrer_;
};

class ReferrerHelper : public eng::Component {
 public:
  static inline const std::string javaClass = "com.tavimo.helper.Referrer";
  static inline std::optional<UtmInfo> utmInfo;
  using OnReceiveDelegate = eng::Event<std::string>;
  static inline OnReceiveDelegate OnReceived;

  static ReferrerHelper* instance() { return instance_; }
  // The desktop's stand-in for the native helper; none unless set. On Android the helper class is
  // used instead.
  static void SetClient(std::shared_ptr<ReferrerClient> client) { client_ = std::move(client); }
  static const std::shared_ptr<ReferrerClient>& Client() { return client_; }

  // Asks the helper and answers the kept record (none until one decodes).
  static std::optional<UtmInfo> GetJson();
  void SetListener();
  void OnReceive(const std::string& data);
  void Test();

  // Percent-decoding; a "%" without two hex digits stays as it is.
  static std::string UrlUnescape(std::string_view text);
  // The record from its JSON, members by name; throws on text that is not a JSON object.
  static UtmInfo Decode(const std::string& json);

  void awake() override;
  void onDestroy() override;
  static void ResetStatics();

 private:
  // The helper to ask: the validated Android class on a phone (none while it fails to validate),
  // the stand-in elsewhere.
  static ReferrerClient* native();
  static inline ReferrerHelper* instance_ = nullptr;
  static inline std::shared_ptr<ReferrerClient> client_;
};
