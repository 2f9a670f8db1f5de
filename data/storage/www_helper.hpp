#pragma once
// WWWHelper: the scene component of the content loaders that report WWWHelper::Status codes:
// local files (with an idle time-out in game time and the removal of unusable files), packaged
// resources, JSON downloads, the network reachability test and the static progress event.
//
// Every task reports exactly once, status 1 with the value or a failure code with none; a task
// stopped early (its component destroyed) reports nothing. Time-outs count the engine's scaled
// frame time, so they stand still while the time scale is 0. Lines go straight to the engine log.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/storage/file_loaders.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

class WWWHelper : public eng::Component {
 public:
  enum class Status : int32_t {
    Connecting = 0,
    Success = 1,
    Opening = 2,
    Downloading = 400,
    NoInternet = 401,
    TimeOut = 402,
    Unauthorized = 403,
    FileNotFound = 404,
    PasserError = 405,
    UrlNotExit = 406,
    UnknowError = 407,
  };

  // Scene fields.
  eng::http::Reachability network = eng::http::Reachability::NotReachable;  // read by the last test
  Status status = Status::Connecting;
  std::string noInternetNotice = "Please check your internet connection...";
  std::string networkType;

  static inline const std::string TAG = "[WWWHelper] ";
  static inline eng::Event<Status, float> OnProcessChanged;
  static inline bool isConnected = false;
  // Failed downloads and reads go to analytics through this (action, short address, error); the
  // analytics hub fills it.
  static inline std::function<void(const std::string&, const std::string&, const std::string&)> LogDownload;
  // Seconds of silence after which a request without a time-out of its own gives up.
  static inline float RequestIdleTimeOut = 30;

  static WWWHelper* instance() { return instance_; }
  static void ResetStatics() {
    instance_ = nullptr;
    isConnected = false;
    LogDownload = nullptr;
    RequestIdleTimeOut = 30;
    OnProcessChanged.clear();
  }

  // The reachability test: carrier data or a local area network count as connected.
  static bool IsConnected();
  // "3G", "Wifi" or "Unknow", from the last test.
  static std::string GetNetworkType();
  // The last three parts of an address, for logs: "" when it has fewer than three.
  static std::string HideUrl(std::string_view url);

  // Reads the local file at `path` as eng::AudioClip, loaders::Bytes, std::string or eng::Image:
  // 404 missing, 402 no progress for `timeOut` seconds, 407 unreadable or unusable content (an
  // empty text or byte array, an undecodable image or clip), deleted first when deleteIfError.
  template <class T>
  static eng::Task DoLoadFile(loaders::Result<T> result, std::string path, bool deleteIfError, float timeOut);
  // Runs DoLoadFile on the instance; without one, logs and reports 407.
  template <class T>
  static void LoadFile(loaders::Result<T> result, std::string path, bool deleteIfError, float timeOut);

  // Packaged resources as loaders::TextAsset, loaders::Bytes or eng::AudioClip: 1 or 404.
  // DoLoadResourceSync loads at once when run; DoLoadResource in the background.
  template <class T>
  static eng::Task DoLoadResourceSync(loaders::Result<T> result, std::string fileName);
  template <class T>
  static eng::Task DoLoadResource(loaders::Result<T> result, std::string fileName);

  // GETs `url` and fills a T from its JSON: 1, 404 when the request failed, 405 when the body is
  // not JSON of a T.
  template <class T>
  static eng::Task DoDownloadJson(loaders::Result<T> result, std::string url);

  void awake() override { instance_ = this; }
  void onDestroy() override {
    if (instance_ == this) instance_ = nullptr;
  }

 private:
  static inline WWWHelper* instance_ = nullptr;

  static int code(Status s) { return static_cast<int>(s); }
  static eng::http::Request request(std::string url, float idleTimeOut) {
    eng::http::Request r;
    r.url = std::move(url);
    r.idleTimeout = idleTimeOut;
    return r;
  }
  static void logDownload(const std::string& action, const std::string& url, const std::string& error) {
    if (LogDownload) LogDownload(action, url, error);
  }
  static bool fileExists(const std::string& path);
  static void deleteFile(const std::string& path);
};

// ---- templates ----

template <class T>
eng::Task WWWHelper::DoLoadFile(loaders::Result<T> result, std::string path, bool deleteIfError, float timeOut) {
  static_assert(std::is_same_v<T, eng::AudioClip> || std::is_same_v<T, loaders::Bytes> ||
                    std::is_same_v<T, std::string> || std::is_same_v<T, eng::Image>,
                "local files load as AudioClip, Bytes, std::string or Image");
  bool exists = fileExists(path);
  eng::log::info(TAG + "DoLoadFile " + path + "\n" + (exists ? "True" : "False"));
  if (!exists) {
    eng::log::error(TAG + "DoLoadFile NotFound " + path);
    logDownload("DoLoadFile", HideUrl(path), "fileNotFound");
    loaders::report(result, code(Status::FileNotFound));
    co_return;
  }

  eng::http::Transfer read(request(eng::http::fileUrl(path), 0));
  float idle = 0, last = 0;
  uint64_t lastBytes = 0;
  while (!read.done()) {
    co_await eng::nextFrame();
    if (read.done()) break;
    float progress = read.progress();
    uint64_t bytes = read.bytesReceived();
    // Bytes count as progress too: a body of unknown length keeps its fraction at 0.
    if (progress != last || bytes != lastBytes) {
      idle = 0;
      last = progress;
      lastBytes = bytes;
      OnProcessChanged(Status::Opening, progress);
    } else {
      idle += eng::Time::deltaTime;
    }
    if (idle >= timeOut) {
      eng::log::error(TAG + "DoLoadFile " + path + " TimeOut");
      loaders::report(result, code(Status::TimeOut));
      co_return;
    }
  }
  const eng::http::Response& r = read.response();
  if (!r.ok()) {
    eng::log::error(TAG + "DoLoadFile " + path + " " + r.errorText);
    logDownload("DoLoadFile", HideUrl(path), r.errorText);
    loaders::report(result, code(Status::UnknowError));
    co_return;
  }

  std::shared_ptr<T> value;
  std::string deleteLine = TAG + "DoLoadFile Delete " + path + " ";
  std::string analyticsError;
  if constexpr (std::is_same_v<T, loaders::Bytes>) {
    if (!r.body.empty()) value = std::make_shared<loaders::Bytes>(r.body);
    deleteLine = TAG + "DoLoadFile Error Delete " + path + " ";
    analyticsError = "bytesLengthZero";
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!r.body.empty()) value = std::make_shared<std::string>(r.text());
    analyticsError = "stringIsNullOrEmpty";
  } else if constexpr (std::is_same_v<T, eng::Image>) {
    loaders::Job<eng::Image> job([body = r.body] { return loaders::decodeImage(body); });
    while (!job.done()) co_await eng::nextFrame();
    value = job.take();
    analyticsError = "texture2DNull";
  } else {
    loaders::Job<eng::AudioClip> job([body = r.body, name = loaders::nameOf(path)] {
      return loaders::decodeAudio(body, name);
    });
    while (!job.done()) co_await eng::nextFrame();
    value = job.take();
    if (value && value->length() <= 0) value = nullptr;
    deleteLine = TAG + "DoLoadFile Error Delete " + path + " ";
  }
  if (value) {
    loaders::report(result, code(Status::Success), std::move(value));
    co_return;
  }
  if (deleteIfError) {
    eng::log::error(deleteLine);
    if (!analyticsError.empty()) logDownload("DoLoadFile", HideUrl(path), analyticsError);
    deleteFile(path);
  }
  loaders::report(result, code(Status::UnknowError));
}

template <class T>
void WWWHelper::LoadFile(loaders::Result<T> result, std::string path, bool deleteIfError, float timeOut) {
  if (!instance_) {
    eng::log::error(TAG + "is NULL");
    loaders::report(result, code(Status::UnknowError));
    return;
  }
  instance_->startTask(DoLoadFile<T>(std::move(result), std::move(path), deleteIfError, timeOut));
}

template <class T>
eng::Task WWWHelper::DoLoadResourceSync(loaders::Result<T> result, std::string fileName) {
  auto value = loaders::findResource<T>(fileName);
  if (!value) {
    eng::log::error(TAG + loaders::notFoundMessage(fileName));
    loaders::report(result, code(Status::FileNotFound));
    co_return;
  }
  loaders::report(result, code(Status::Success), std::move(value));
}

template <class T>
eng::Task WWWHelper::DoLoadResource(loaders::Result<T> result, std::string fileName) {
  loaders::Job<T> job = loaders::readResourceInBackground<T>(fileName);
  do {
    co_await eng::nextFrame();
  } while (!job.done());
  auto value = job.take();
  if (!value) {
    eng::log::error(TAG + loaders::notFoundMessage(fileName));
    loaders::report(result, code(Status::FileNotFound));
    co_return;
  }
  eng::log::info(TAG + "DoLoadResource " + fileName + " Success");
  loaders::report(result, code(Status::Success), std::move(value));
}

template <class T>
eng::Task WWWHelper::DoDownloadJson(loaders::Result<T> result, std::string url) {
  eng::http::Transfer transfer(request(url, RequestIdleTimeOut));
  while (!transfer.done()) co_await eng::nextFrame();
  const eng::http::Response& r = transfer.response();
  if (!r.ok()) {
    eng::log::error(TAG + "DoDownloadJson: " + r.errorText);
    logDownload("DoDownloadJson", HideUrl(url), r.errorText);
    loaders::report(result, code(Status::FileNotFound));
    co_return;
  }
  std::shared_ptr<T> record;
  try {
    record = loaders::decodeJson<T>(r.text());
  } catch (const std::exception& e) {
    eng::log::error(TAG + "DoDownloadJson: " + e.what());
    logDownload("DoDownloadJson", HideUrl(url), e.what());
    loaders::report(result, code(Status::PasserError));
    co_return;
  }
  loaders::report(result, code(Status::Success), std::move(record));
}
