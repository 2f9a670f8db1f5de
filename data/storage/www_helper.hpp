#pragma once
// WWWHelper: the scene component of the content loaders that report WWWHelper::Status codes:
// downloads cached in the data folder (with one optional retry), local files (with an idle
// time-out in game time and the removal of unusable files), packaged resources, JSON GET and
// POST, sprites, the network reachability test and the static progress event.
//
// A cache file is written once, whole (a temporary renamed into place), and read on every later
// request without a freshness check. File names may come from downloaded data, so a name that is
// not one plain file in the data folder ("", ".", "..", or holding "/", "\\" or NUL) is refused
// with 407 before any request; a local path is refused for a NUL or a ".." component.
//
// Every task reports exactly once, status 1 with the value or a failure code with none; a task
// stopped early (its component destroyed) reports nothing. Time-outs count the engine's scaled
// frame time, so they stand still while the time scale is 0; the transport never cuts a download,
// a file read or a post short on a clock of its own. Lines go straight to the engine log.
#include <filesystem>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/hooks.hpp"
#include "data/storage/file_loaders.hpp"
#include "data/util/type_name.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/files.hpp"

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
  static constexpr float kRequestGuard = 300;
  static inline eng::Event<Status, float> OnProcessChanged;
  static inline bool isConnected = false;
  // JSON and sprite requests have no time-out of their own; this guard (seconds of real time
  // without a received byte) only keeps a dead server from holding one for ever, and ends it as
  // their request error.
  static inline float RequestIdleTimeOut = kRequestGuard;
  // Tests make the next cache writes fail with this errno (0: write for real).
  static inline std::atomic<int> SimulateWriteError{0};
  // The player's "offline" setting (1: the game reads as having no network).
  static inline const std::string OfflineKey = "offline";

  static WWWHelper* instance() { return instance_; }
  static void ResetStatics() {
    instance_ = nullptr;
    isConnected = false;
    RequestIdleTimeOut = kRequestGuard;
    SimulateWriteError = 0;
    OnProcessChanged.clear();
  }

  // The reachability test: carrier data or a local area network count as connected.
  static bool IsConnected();
  // "3G", "Wifi" or "Unknow", from the last test.
  static std::string GetNetworkType();
  // The last three parts of an address, for logs: "" when it has fewer than three.
  static std::string HideUrl(std::string_view url);
  // Stores the player's offline choice and applies it to the reachability at once; the component
  // applies the stored choice when it is created.
  static void SetOffline(bool offline);
  static bool IsOffline();

  // Downloads `url` into the data folder as `fileName` unless it is there already, then reads
  // it as a T (see DoLoadFile). With autoRetry, a failed first attempt (idle time-out 2.5 s) is
  // not reported: after a countdown of 3 s a second attempt (5 s) reports. 401 no network or
  // unknown host, 402 idle time-out, 406 any other request error (HTTP error answers too).
  template <class T>
  static eng::Task DoGetContent(loaders::Result<T> result, std::string url, std::string fileName, bool autoRetry);
  // One attempt with the given idle time-out in seconds of game time.
  template <class T, class Seconds>
    requires(std::is_arithmetic_v<Seconds> && !std::is_same_v<Seconds, bool>)
  static eng::Task DoGetContent(loaders::Result<T> result, std::string url, std::string fileName, Seconds timeOut);
  template <class T>
  static void GetContent(loaders::Result<T> result, std::string url, std::string fileName, bool autoRetry);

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

  // POSTs the bytes with the headers and fills a T from the JSON reply: 401 no network, 402 past
  // `timeOut` seconds of game time, 403 "401 Unauthorized", 406 unknown host, 407 other failures
  // and an empty reply, 405 a reply that is not JSON of a T.
  template <class T>
  static eng::Task DoPost(std::string url, loaders::Bytes bytesData, std::map<std::string, std::string> headersData,
                          loaders::Result<T> result, float timeOut);
  template <class T>
  static void Post(std::string url, loaders::Bytes bytesData, std::map<std::string, std::string> headersData,
                   loaders::Result<T> result, float timeOut);

  // An image from the network or a local file as a sprite over the whole image, pivot at its
  // centre; none on any failure.
  using SpriteResult = std::function<void(std::shared_ptr<eng::Sprite>)>;
  static eng::Task DoDownloadSprite(std::string url, SpriteResult result);
  static eng::Task DoLoadSprite(std::string path, SpriteResult result);
  static void DownloadImg(std::string url, SpriteResult result);

  // Writes the public fields of `data` as indented JSON; throws when the file cannot be written.
  template <class T>
  static void SaveItemInfo(const T& data, const std::string& path);
  // The cache file of `fileName` in the data folder: remove it, or ask whether it exists.
  static void Delete(const std::string& fileName);
  static bool IsExit(const std::string& fileName);

  void awake() override;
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
  static bool fileExists(const std::string& path);
  static void deleteFile(const std::string& path);
  static bool contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
  // Logs and answers true for a file name that is not one plain file in the data folder, or a
  // path with a NUL or a ".." component.
  static bool refused(std::string_view op, std::string_view name, bool isPath = false);
  static std::string cachePath(const std::string& fileName);
  // Writes a downloaded body into the cache on the loaders' thread; `onDone` reports in a frame.
  struct CacheWrite {
    bool ok = false;
    int code = 0;  // the failure's code: 112 or 39 for a full disk, else the system's error number
    std::string message;
  };
  static loaders::Job<CacheWrite> writeCache(std::string path, loaders::Bytes bytes);
  static void cacheWriteFailed(const std::string& fileName, const std::string& url, const CacheWrite& w,
                               bool overriding);
  static eng::Task decodeSprite(const loaders::Bytes& body, std::string name, std::shared_ptr<eng::Sprite>& sprite);
  static int postFailure(const eng::http::Response& r);
  static int downloadFailure(const eng::http::Response& r);
  template <class T>
  static bool needsInstance(const loaders::Result<T>& result) {
    if (instance_) return false;
    eng::log::error(TAG + "is NULL");
    loaders::report(result, code(Status::UnknowError));
    return true;
  }
};

// ---- templates ----

template <class T>
eng::Task WWWHelper::DoLoadFile(loaders::Result<T> result, std::string path, bool deleteIfError, float timeOut) {
  static_assert(std::is_same_v<T, eng::AudioClip> || std::is_same_v<T, loaders::Bytes> ||
                    std::is_same_v<T, std::string> || std::is_same_v<T, eng::Image>,
                "local files load as AudioClip, Bytes, std::string or Image");
  if (refused("DoLoadFile", path, true)) {
    loaders::report(result, code(Status::UnknowError));
    co_return;
  }
  bool exists = fileExists(path);
  eng::log::info(TAG + "DoLoadFile " + path + "\n" + (exists ? "True" : "False"));
  if (!exists) {
    eng::log::error(TAG + "DoLoadFile NotFound " + path);
    DataHooks::LogDownload("DoLoadFile", HideUrl(path), "fileNotFound");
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
    DataHooks::LogDownload("DoLoadFile", HideUrl(path), r.errorText);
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
    if (!analyticsError.empty()) DataHooks::LogDownload("DoLoadFile", HideUrl(path), analyticsError);
    deleteFile(path);
  }
  loaders::report(result, code(Status::UnknowError));
}

template <class T>
void WWWHelper::LoadFile(loaders::Result<T> result, std::string path, bool deleteIfError, float timeOut) {
  if (needsInstance(result)) return;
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
    DataHooks::LogDownload("DoDownloadJson", HideUrl(url), r.errorText);
    loaders::report(result, code(Status::FileNotFound));
    co_return;
  }
  std::shared_ptr<T> record;
  try {
    record = loaders::decodeJson<T>(r.text());
  } catch (const std::exception& e) {
    eng::log::error(TAG + "DoDownloadJson: " + e.what());
    DataHooks::LogDownload("DoDownloadJson", HideUrl(url), e.what());
    loaders::report(result, code(Status::PasserError));
    co_return;
  }
  loaders::report(result, code(Status::Success), std::move(record));
}

template <class T>
eng::Task WWWHelper::DoGetContent(loaders::Result<T> result, std::string url, std::string fileName, bool autoRetry) {
  if (refused("DoGetContent", fileName)) {
    loaders::report(result, code(Status::UnknowError));
    co_return;
  }
  int status = 0;
  // The first report goes on only when it is final.
  loaders::Result<T> first = [&status, autoRetry, &result](int s, std::shared_ptr<T> value) {
    status = s;
    if (!autoRetry || (s == code(Status::Success) && value)) loaders::report(result, s, std::move(value));
  };
  co_await DoGetContent<T>(first, url, fileName, 2.5f);
  if (!autoRetry || status == code(Status::Success)) co_return;
  for (int countdown = 3; countdown > 0;) {
    eng::log::warning(TAG + "Trying get " + fileName + " in " + std::to_string(countdown));
    --countdown;
    co_await eng::waitSeconds(1);
  }
  co_await DoGetContent<T>(std::move(result), std::move(url), std::move(fileName), 5.f);
}

template <class T, class Seconds>
  requires(std::is_arithmetic_v<Seconds> && !std::is_same_v<Seconds, bool>)
eng::Task WWWHelper::DoGetContent(loaders::Result<T> result, std::string url, std::string fileName,
                                  Seconds timeOutSeconds) {
  if (refused("DoGetContent", fileName)) {
    loaders::report(result, code(Status::UnknowError));
    co_return;
  }
  const float timeOut = static_cast<float>(timeOutSeconds);
  std::string path = cachePath(fileName);
  if (!fileExists(path) && !url.empty()) {
    if (!IsConnected()) {
      loaders::report(result, code(Status::NoInternet));
      co_return;
    }
    loaders::Bytes body;
    {
      // The attempt's own idle time in game time decides; the transport has no limit.
      eng::http::Transfer transfer(request(url, 0));
      float idle = 0, last = 0;
      uint64_t lastBytes = 0;
      while (!transfer.done()) {
        co_await eng::nextFrame();
        if (transfer.done()) break;
        float progress = transfer.progress();
        uint64_t bytes = transfer.bytesReceived();
        if (progress != last || bytes != lastBytes) {
          idle = 0;
          last = progress;
          lastBytes = bytes;
          OnProcessChanged(Status::Downloading, progress);
        } else {
          idle += eng::Time::deltaTime;
        }
        if (idle >= timeOut) {
          eng::log::error(TAG + "DoGetContent " + fileName + " TimeOut");
          loaders::report(result, code(Status::TimeOut));
          co_return;
        }
      }
      const eng::http::Response& r = transfer.response();
      if (!r.ok()) {
        eng::log::error(TAG + "DoGetContent " + r.errorText);
        DataHooks::LogDownload("DoLoadFile", HideUrl(url), r.errorText);
        loaders::report(result, downloadFailure(r));
        co_return;
      }
      body = r.body;
    }
    if (!body.empty()) {
      bool overriding = fileExists(path);
      eng::log::info(TAG + (overriding ? "DoGetContentOverride: " : "DoGetContentCreate: ") + fileName + "\n" + path);
      loaders::Job<CacheWrite> job = writeCache(path, std::move(body));
      while (!job.done()) co_await eng::nextFrame();
      std::shared_ptr<CacheWrite> written = job.take();
      if (!written || !written->ok) cacheWriteFailed(fileName, url, written ? *written : CacheWrite{}, overriding);
      if (!fileExists(path)) {
        eng::log::info("[DoGetContent]: Wait create: " + fileName);
        co_await eng::nextFrame();
      }
    }
  }
  co_await DoLoadFile<T>(std::move(result), std::move(path), true, 5);
}

template <class T>
void WWWHelper::GetContent(loaders::Result<T> result, std::string url, std::string fileName, bool autoRetry) {
  if (needsInstance(result)) return;
  instance_->startTask(DoGetContent<T>(std::move(result), std::move(url), std::move(fileName), autoRetry));
}

template <class T>
eng::Task WWWHelper::DoPost(std::string url, loaders::Bytes bytesData, std::map<std::string, std::string> headersData,
                            loaders::Result<T> result, float timeOut) {
  const std::string shortUrl = HideUrl(url);
  if (!IsConnected()) {
    eng::log::error(TAG + "Post:\nUrl: " + shortUrl + "\nError: NoInternet!");
    loaders::report(result, code(Status::NoInternet));
    co_return;
  }
  // Only the post's own time-out in game time decides; the transport has no limit.
  eng::http::Request req = request(url, 0);
  req.method = eng::http::Method::Post;
  req.body = std::move(bytesData);
  for (auto& [name, value] : headersData) req.headers.emplace_back(name, value);
  eng::http::Transfer transfer(std::move(req));
  for (float elapsed = 0; !transfer.done();) {
    co_await eng::nextFrame();
    if (transfer.done()) break;
    elapsed += eng::Time::deltaTime;
    if (elapsed >= timeOut) {
      eng::log::error("[Post]:\nUrl: " + shortUrl + "\nError: Time out");
      loaders::report(result, code(Status::TimeOut));
      co_return;
    }
  }
  const eng::http::Response& r = transfer.response();
  if (!r.ok()) {
    eng::log::error("[Post]:\nUrl: " + shortUrl + "\nError: " + r.errorText);
    loaders::report(result, postFailure(r));
    co_return;
  }
  if (r.body.empty()) {
    eng::log::error("[Post]:\nUrl: " + shortUrl + "\nUnkown");
    loaders::report(result, code(Status::UnknowError));
    co_return;
  }
  eng::log::info("[Post]:\nUrl: " + shortUrl + "\nResult: " + r.text());
  std::shared_ptr<T> record;
  try {
    record = loaders::decodeJson<T>(r.text());
  } catch (const std::exception& e) {
    eng::log::error("[Post]:\nUrl: " + shortUrl + "\nError: " + e.what() + "\nwhile reading " + typeName<T>());
    loaders::report(result, code(Status::PasserError));
    co_return;
  }
  loaders::report(result, code(Status::Success), std::move(record));
}

template <class T>
void WWWHelper::Post(std::string url, loaders::Bytes bytesData, std::map<std::string, std::string> headersData,
                     loaders::Result<T> result, float timeOut) {
  if (needsInstance(result)) return;
  instance_->startTask(DoPost<T>(std::move(url), std::move(bytesData), std::move(headersData), std::move(result), timeOut));
}

template <class T>
void WWWHelper::SaveItemInfo(const T& data, const std::string& path) {
  nlohmann::json json;
  if constexpr (loaders::ListsFields<T>)
    json = record_json::toJson(data);
  else
    json = data;
  std::string error;
  if (!eng::writeTextFileAtomic(path, json.dump(2), &error)) throw std::runtime_error(error);
  eng::log::info("File created: " + path);
}
