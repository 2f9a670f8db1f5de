#pragma once
// The general loaders of FileExtend: packaged resources, addresses (web, "file://" or a plain
// path) read as text, bytes, images or audio clips, a download into the data folder, a cached
// fetch, JSON records and sprites.
//
// The asynchronous ones are frame-stepped tasks that the caller runs on one of its components.
// Each reports once through its callback, (1, value) or (-1, none); a task stopped early (its
// component destroyed) reports nothing, and its request is cancelled with its frame. Decoding
// (audio, images) and resource reads run on a background thread, so no frame waits for them.
// Every line goes straight to the engine log.
//
// The save file's operations live with the save file. FileExtend gathers both by deriving from
// this struct (`struct FileExtend : FileExtendLoaders`), so that FileExtend::Status and
// FileExtend::DoGetString read as members of one class.
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/storage/record_json.hpp"
#include "engine/audio/clip.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/io/http.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/resources.hpp"
#include "engine/render/image.hpp"
#include "engine/task/task.hpp"

namespace loaders {

using Bytes = std::vector<uint8_t>;

// A packaged text resource, readable as text or as bytes.
struct TextAsset {
  std::string name;  // the file name without folder and extension
  std::string text;
  Bytes bytes() const { return Bytes(text.begin(), text.end()); }
};

// Every loader reports a status and the value (none on failure).
template <class T>
using Result = std::function<void(int status, std::shared_ptr<T> value)>;

template <class T>
void report(const Result<T>& result, int status, std::shared_ptr<T> value = nullptr) {
  if (result) result(status, std::move(value));
}

template <class T>
inline constexpr bool isResourceKind =
    std::is_same_v<T, TextAsset> || std::is_same_v<T, Bytes> || std::is_same_v<T, eng::AudioClip>;

// "There is no file with the name [...] in any of the Resources folders. ..." (two lines).
std::string notFoundMessage(std::string_view fileName);

// Packaged resources by path without extension; none, silently, when missing or undecodable.
// readResource reads what Resources::findPath found (on the main thread, where the resource root
// may change) and may run anywhere; findResource does both at once.
std::shared_ptr<TextAsset> readTextAsset(const std::optional<std::filesystem::path>& file, std::string_view fileName);
std::shared_ptr<eng::AudioClip> readAudioClip(const std::optional<std::filesystem::path>& file,
                                              std::string_view fileName);
template <class T>
std::shared_ptr<T> readResource(const std::optional<std::filesystem::path>& file, std::string_view fileName) {
  static_assert(isResourceKind<T>, "resources load as TextAsset, Bytes or AudioClip");
  if constexpr (std::is_same_v<T, eng::AudioClip>) {
    return readAudioClip(file, fileName);
  } else {
    auto asset = readTextAsset(file, fileName);
    if constexpr (std::is_same_v<T, Bytes>)
      return asset ? std::make_shared<Bytes>(asset->bytes()) : nullptr;
    else
      return asset;
  }
}
template <class T>
std::shared_ptr<T> findResource(std::string_view fileName) {
  return readResource<T>(eng::Resources::findPath(fileName), fileName);
}

// Decoders; none (with an error line from the decoder) for bytes they cannot read.
std::shared_ptr<eng::Image> decodeImage(const Bytes& bytes);
std::shared_ptr<eng::AudioClip> decodeAudio(const Bytes& bytes, std::string name);
// The last part of a path or address, without extension: the name of what it loads.
std::string nameOf(std::string_view pathOrUrl);

// The game's records (those listing their `fields`) read their JSON form; any other T is filled
// by nlohmann's from_json (for lenient types, declare it with
// NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT). Throws on text that is not JSON of a T.
struct FieldProbe {
  template <class F>
  void operator()(const char*, F&, unsigned) const {}
};
template <class T>
concept ListsFields = requires(FieldProbe& v, T& r) { T::fields(v, r); };

template <class T>
std::shared_ptr<T> decodeJson(const std::string& text) {
  auto record = std::make_shared<T>();
  if constexpr (ListsFields<T>) {
    auto json = record_json::Json::parse(text);
    if (!json.is_object()) throw std::runtime_error("the JSON of a record must be an object");
    record_json::fromJson(*record, json, "record");
  } else {
    nlohmann::json::parse(text).get_to(*record);
  }
  return record;
}

// Runs work on the loaders' background thread, one job after another.
void runInBackground(std::function<void()> work);

// A value made on the background thread; poll done() once a frame. Dropping the job early
// abandons its result.
template <class T>
class Job {
 public:
  explicit Job(std::function<std::shared_ptr<T>()> work) : state_(std::make_shared<State>()) {
    runInBackground([s = state_, w = std::move(work)] {
      try {
        s->value = w();
      } catch (const std::exception& e) {
        eng::log::error(std::string("Background load failed: ") + e.what());
      }
      s->done.store(true, std::memory_order_release);
    });
  }
  bool done() const { return state_->done.load(std::memory_order_acquire); }
  std::shared_ptr<T> take() { return std::move(state_->value); }

 private:
  struct State {
    std::atomic<bool> done{false};
    std::shared_ptr<T> value;
  };
  std::shared_ptr<State> state_;
};

// Finds the resource now, on the calling thread, and reads it on the background thread.
template <class T>
Job<T> readResourceInBackground(std::string fileName) {
  return Job<T>([file = eng::Resources::findPath(fileName), fileName] { return readResource<T>(file, fileName); });
}

}  // namespace loaders

struct FileExtendLoaders {
  // What the loaders report: 1 or -1, and 0 for a download in progress. TimeOut, NoInternet and
  // IOException belong to the set but no loader reports them.
  enum class Status : int32_t { Fail = -1, Download = 0, Success = 1, TimeOut = 2, NoInternet = 3, IOException = 4 };
  // Accepted for the callers' sake; clips are decoded by their content (WAV or OGG Vorbis).
  enum class AudioType { UNKNOWN, WAV, OGGVORBIS, MPEG };

  // Raised by DoDownloadFile with status 0 and the fraction received.
  static inline eng::Event<int, float> OnProcessChanged;
  // Our own guard on every request: seconds of silence (no byte received) after which it fails,
  // so a stalled server cannot hold a task for ever, even where no time-out was asked for.
  static inline float IdleTimeOut = 30;
  static void ResetStatics() {
    OnProcessChanged.clear();
    IdleTimeOut = 30;
  }

  // ---- packaged resources (TextAsset, Bytes or AudioClip) ----
  template <class T>
  static void LoadResource(loaders::Result<T> result, std::string fileName);
  // Loads nothing: always (-1, none), at once.
  template <class T>
  static void LoadFile(loaders::Result<T> result, std::string fileName) {
    loaders::report(result, static_cast<int>(Status::Fail));
  }
  template <class T>
  static eng::Task DoLoadResourceAsync(loaders::Result<T> result, std::string fileName);

  // ---- one address; `fileName` does not affect the request; `timeOut` in whole seconds bounds
  // the whole request (0: none); a text longer than `maxBytes` (0: no limit) fails ----
  static eng::Task DoGetString(loaders::Result<std::string> result, std::string url, std::string fileName,
                               int timeOut, uint64_t maxBytes = 0);
  static eng::Task DoGetBytes(loaders::Result<loaders::Bytes> result, std::string url, std::string fileName,
                              int timeOut);
  static eng::Task DoGetTexture(loaders::Result<eng::Image> result, std::string url, std::string fileName,
                                int timeOut);
  static eng::Task DoGetAudio(loaders::Result<eng::AudioClip> result, std::string url, std::string fileName,
                              int timeOut, AudioType audioType);
  // Picks the fetch by T: AudioClip, Bytes, std::string or eng::Image; any other T gives -1.
  template <class T>
  static eng::Task DoLoadFile(loaders::Result<T> result, std::string url, std::string fileName, int timeOut);

  // Downloads into the data folder as `fileName`; reports (1, path) or (-1, error text). The file
  // appears only once the whole body has arrived; a failed download leaves no file.
  static eng::Task DoDownloadFile(std::function<void(int, std::string)> result, std::string url,
                                  std::string fileName, int timeOut);
  // Downloads `fileName` only when it is not in the data folder yet (once more with autoRetry),
  // then loads the local copy with DoLoadFile. A cached file is never refreshed.
  template <class T>
  static eng::Task DoGetFile(loaders::Result<T> result, std::string url, std::string fileName, int timeOut,
                             bool autoRetry);
  template <class T>
  static eng::Task DoDownloadJson(loaders::Result<T> result, std::string url);
  // A sprite over the whole image, pivot at the bottom-left corner; none on any failure.
  static eng::Task DoLoadSprite(std::string url, std::function<void(std::shared_ptr<eng::Sprite>)> result);

  static std::filesystem::path DataPath(const std::string& fileName) { return eng::Paths::dataFolder() / fileName; }

 private:
  static eng::http::Request request(std::string url, int timeOut);
};

// ---- templates ----

template <class T>
void FileExtendLoaders::LoadResource(loaders::Result<T> result, std::string fileName) {
  if constexpr (!loaders::isResourceKind<T>) {
    eng::log::error(loaders::notFoundMessage(fileName));
    loaders::report(result, static_cast<int>(Status::Fail));
  } else {
    auto value = loaders::findResource<T>(fileName);
    int status = static_cast<int>(value ? Status::Success : Status::Fail);
    if (!value) eng::log::error(loaders::notFoundMessage(fileName));
    loaders::report(result, status, std::move(value));
  }
}

template <class T>
eng::Task FileExtendLoaders::DoLoadResourceAsync(loaders::Result<T> result, std::string fileName) {
  if constexpr (!loaders::isResourceKind<T>) {
    eng::log::error(loaders::notFoundMessage(fileName));
    loaders::report(result, static_cast<int>(Status::Fail));
  } else {
    loaders::Job<T> job = loaders::readResourceInBackground<T>(fileName);
    do {
      co_await eng::nextFrame();
    } while (!job.done());
    auto value = job.take();
    int status = static_cast<int>(value ? Status::Success : Status::Fail);
    if (!value) eng::log::error(loaders::notFoundMessage(fileName));
    loaders::report(result, status, std::move(value));
  }
  co_return;
}

template <class T>
eng::Task FileExtendLoaders::DoLoadFile(loaders::Result<T> result, std::string url, std::string fileName,
                                        int timeOut) {
  if constexpr (std::is_same_v<T, eng::AudioClip>)
    co_await DoGetAudio(std::move(result), url, fileName, timeOut, AudioType::MPEG);
  else if constexpr (std::is_same_v<T, loaders::Bytes>)
    co_await DoGetBytes(std::move(result), url, fileName, timeOut);
  else if constexpr (std::is_same_v<T, std::string>)
    co_await DoGetString(std::move(result), url, fileName, timeOut);
  else if constexpr (std::is_same_v<T, eng::Image>)
    co_await DoGetTexture(std::move(result), url, fileName, timeOut);
  else
    loaders::report(result, static_cast<int>(Status::Fail));
  co_return;
}

template <class T>
eng::Task FileExtendLoaders::DoGetFile(loaders::Result<T> result, std::string url, std::string fileName,
                                       int timeOut, bool autoRetry) {
  std::filesystem::path path = DataPath(fileName);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    int status = static_cast<int>(Status::Download);
    auto keep = [&status](int s, std::string) { status = s; };
    co_await DoDownloadFile(keep, url, fileName, timeOut);
    if (autoRetry && status != static_cast<int>(Status::Success)) {
      status = static_cast<int>(Status::Download);
      co_await DoDownloadFile(keep, url, fileName, timeOut);
    }
  }
  // A plain path reads as a file here; "file://" is only the mobile form of the same thing.
  co_await DoLoadFile<T>(std::move(result), path.string(), fileName, timeOut);
}

template <class T>
eng::Task FileExtendLoaders::DoDownloadJson(loaders::Result<T> result, std::string url) {
  eng::http::Transfer transfer(request(url, 0));
  while (!transfer.done()) co_await eng::nextFrame();
  const eng::http::Response& r = transfer.response();
  if (!r.ok()) {
    eng::log::error(r.errorText);
    eng::log::error("DoDownloadJson FAIL " + url);
    loaders::report(result, static_cast<int>(Status::Fail));
    co_return;
  }
  std::shared_ptr<T> record;
  try {
    record = loaders::decodeJson<T>(r.text());
  } catch (const std::exception& e) {
    eng::log::error(std::string("DoDownloadJson FAIL ") + e.what());
    loaders::report(result, static_cast<int>(Status::Fail));
    co_return;
  }
  eng::log::info("DoDownloadJson DONE " + url);
  loaders::report(result, static_cast<int>(Status::Success), std::move(record));
}
