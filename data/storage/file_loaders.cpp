/*
 * Fetches addresses and downloads files as frame-stepped tasks, and turns raw bytes into text,
 * images, clips and sprites. A fetch builds its request in one helper, polls the transfer once a
 * frame, then logs the outcome and calls back on the task's side. Image and audio bodies take a
 * further step: they are copied into a job for a single worker thread, and the task polls that job
 * too before it reports. The worker's queue, guarded by a mutex, is what all background jobs
 * share, and they run in the order they were posted.
 */
#include "data/storage/file_loaders.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/files.hpp"

using eng::http::Response;
using eng::http::Transfer;

namespace loaders {

namespace {

// One thread, so background loads neither compete for the disk nor pile up threads.
class Background {
 public:
  // The worker thread starts with the first job posted, and the static's destructor joins it at
  // program exit.
  static Background& get() {
    static Background background;
    return background;
  }
  void post(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    wake_.notify_one();
  }

 private:
  Background() : thread_([this] { run(); }) {}
  // A job already running is waited for by the join; jobs still queued are dropped, because run()
  // tests stop_ before it looks at the queue.
  ~Background() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void run() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so work posted before the thread gets here is
        // not missed, and a spurious wake-up goes back to waiting.
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs with the mutex released, so post() does not have to wait for a slow decode.
      work();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  // Must stay the last member: members are initialised in declaration order, and run() uses the
  // mutex, queue and flag as soon as the thread starts.
  std::thread thread_;
};

}  // namespace

void runInBackground(std::function<void()> work) { Background::get().post(std::move(work)); }

std::string notFoundMessage(std::string_view fileName) {
  return "There is no file with the name [" + std::string(fileName) +
         "] in any of the Resources folders.\n Check that the spelling of the fileName (without the extension) is "
         "correct or if the file exists in under a Resources folder";
}

// Cuts the folder first, so a dot in a folder name is not taken for an extension: "v1.2/theme"
// gives "theme". Only the last extension goes: "music/theme.intro.ogg" gives "theme.intro".
std::string nameOf(std::string_view pathOrUrl) {
  auto slash = pathOrUrl.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? pathOrUrl : pathOrUrl.substr(slash + 1);
  auto dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// A path that was not found and a file that could not be read both give null, so callers have one
// failure to test for.
std::shared_ptr<TextAsset> readTextAsset(const std::optional<std::filesystem::path>& file, std::string_view fileName) {
  if (!file) return nullptr;
  auto text = eng::readTextFile(*file);
  if (!text) return nullptr;
  return std::make_shared<TextAsset>(TextAsset{nameOf(fileName), std::move(*text)});
}

std::shared_ptr<eng::AudioClip> readAudioClip(const std::optional<std::filesystem::path>& file,
                                              std::string_view fileName) {
  if (!file) return nullptr;
  auto bytes = eng::readFile(*file);
  if (!bytes) return nullptr;
  return eng::AudioClip::decode(*bytes, nameOf(fileName));
}

std::shared_ptr<eng::Image> decodeImage(const Bytes& bytes) {
  auto image = eng::decodePng(bytes);
  return image ? std::make_shared<eng::Image>(std::move(*image)) : nullptr;
}

std::shared_ptr<eng::AudioClip> decodeAudio(const Bytes& bytes, std::string name) {
  return eng::AudioClip::decode(bytes, std::move(name));
}

}  // namespace loaders

namespace {

constexpr int kFail = static_cast<int>(FileExtendLoaders::Status::Fail);
constexpr int kSuccess = static_cast<int>(FileExtendLoaders::Status::Success);

// The two failure lines of a fetch: the error text, then what failed and where.
void logFailure(const std::string& member, const std::string& error, const std::string& url) {
  eng::log::error(error);
  eng::log::error(member + " FAIL " + url);
}

}  // namespace

eng::http::Request FileExtendLoaders::request(std::string url, int timeOut) {
  eng::http::Request r;
  r.url = std::move(url);
  // A negative time-out counts as 0, no overall limit; the idle limit below still applies.
  r.timeout = timeOut > 0 ? timeOut : 0;
  // Read when the request is built, so a changed IdleTimeOut affects only later requests.
  r.idleTimeout = IdleTimeOut;
  return r;
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first suspension. The request gets its own copy of url, which
// the log lines still need.
eng::Task FileExtendLoaders::DoGetString(loaders::Result<std::string> result, std::string url, std::string fileName,
                                         int timeOut, uint64_t maxBytes) {
  eng::http::Request req = request(url, timeOut);
  req.maxBytes = maxBytes;
  Transfer transfer(std::move(req));
  while (!transfer.done()) co_await eng::nextFrame();
  const Response& r = transfer.response();
  if (!r.ok()) {
    logFailure("DoGetString", r.errorText, url);
    loaders::report(result, kFail);
    co_return;
  }
  eng::log::info("DoGetString DONE " + url);
  loaders::report(result, kSuccess, std::make_shared<std::string>(r.text()));
}

eng::Task FileExtendLoaders::DoGetBytes(loaders::Result<loaders::Bytes> result, std::string url,
                                        std::string fileName, int timeOut) {
  Transfer transfer(request(url, timeOut));
  while (!transfer.done()) co_await eng::nextFrame();
  const Response& r = transfer.response();
  if (!r.ok()) {
    logFailure("DoGetBytes", r.errorText, url);
    loaders::report(result, kFail);
    co_return;
  }
  eng::log::info("DoGetBytes DONE " + url);
  loaders::report(result, kSuccess, std::make_shared<loaders::Bytes>(r.body));
}

// The decode job owns a copy of the body, since it may still run after this task and its transfer
// have been destroyed.
eng::Task FileExtendLoaders::DoGetTexture(loaders::Result<eng::Image> result, std::string url, std::string fileName,
                                          int timeOut) {
  Transfer transfer(request(url, timeOut));
  while (!transfer.done()) co_await eng::nextFrame();
  const Response& r = transfer.response();
  if (!r.ok()) {
    logFailure("DoGetTexture", r.errorText, url);
    loaders::report(result, kFail);
    co_return;
  }
  // Undecodable bytes are a failure, not a success without a texture.
  loaders::Job<eng::Image> job([body = r.body] { return loaders::decodeImage(body); });
  while (!job.done()) co_await eng::nextFrame();
  // take() moves the value out, so it is called once, and only after done() has returned true.
  // Null also covers a decoder that threw, which the job catches and logs.
  auto image = job.take();
  if (!image) {
    logFailure("DoGetTexture", "Image data could not be decoded", url);
    loaders::report(result, kFail);
    co_return;
  }
  eng::log::info("DoGetTexture DONE " + url);
  loaders::report(result, kSuccess, std::move(image));
}

// A failed transfer and undecodable data meet in one failure branch: both leave clip null, and
// error holds the reason that applies.
eng::Task FileExtendLoaders::DoGetAudio(loaders::Result<eng::AudioClip> result, std::string url,
                                        std::string fileName, int timeOut, AudioType audioType) {
  Transfer transfer(request(url, timeOut));
  while (!transfer.done()) co_await eng::nextFrame();
  const Response& r = transfer.response();
  std::shared_ptr<eng::AudioClip> clip;
  std::string error = r.errorText;
  if (r.ok()) {
    loaders::Job<eng::AudioClip> job([body = r.body, name = loaders::nameOf(url)] {
      return loaders::decodeAudio(body, name);
    });
    while (!job.done()) co_await eng::nextFrame();
    clip = job.take();
    if (!clip) error = "Audio data could not be decoded";
  }
  if (!clip) {
    eng::log::error("DoGetAudio FAIL " + error);
    eng::log::info("DoGetAudio FAIL " + url);
    loaders::report(result, kFail);
    co_return;
  }
  eng::log::info("DoGetAudio DONE " + url);
  loaders::report(result, kSuccess, std::move(clip));
}

eng::Task FileExtendLoaders::DoDownloadFile(std::function<void(int, std::string)> result, std::string url,
                                            std::string fileName, int timeOut) {
  std::filesystem::path path = DataPath(fileName);
  eng::log::info("DoDownloadFile path" + path.string());
  eng::http::Request req = request(url, timeOut);
  req.saveTo = path;
  Transfer transfer(std::move(req));
  // Starting at 0 means that no event is raised until something has arrived.
  float last = 0;
  while (!transfer.done()) {
    float progress = transfer.progress();
    // Raised only when the fraction changes: polls of 0, 0.4, 0.4 and then completion give
    // listeners 0.4 and 1. Without listeners last stays put, so one that subscribes midway hears
    // the current fraction at the next poll.
    if (progress != last && !OnProcessChanged.empty()) {
      last = progress;
      OnProcessChanged(static_cast<int>(Status::Download), progress);
    }
    co_await eng::nextFrame();
  }
  const Response& r = transfer.response();
  if (!r.ok()) {
    eng::log::error(r.errorText);
    if (result) result(kFail, r.errorText);
    co_return;
  }
  // The last bytes often arrive with the completion; listeners still see the download reach 1.
  if (last != 1 && !OnProcessChanged.empty()) OnProcessChanged(static_cast<int>(Status::Download), 1.f);
  eng::log::info("File successfully downloaded and saved to " + path.string());
  if (result) result(kSuccess, path.string());
}

eng::Task FileExtendLoaders::DoLoadSprite(std::string url, std::function<void(std::shared_ptr<eng::Sprite>)> result) {
  std::shared_ptr<eng::Image> image;
  int status = kFail;
  // Capturing locals by reference works because this frame stays suspended, with its locals alive,
  // until the awaited fetch ends. The time-out is in seconds, so 3000 allows 50 minutes.
  co_await DoGetTexture([&](int s, std::shared_ptr<eng::Image> i) { status = s, image = std::move(i); }, url, "",
                        3000);
  std::shared_ptr<eng::Sprite> sprite;
  if (status == kSuccess && image) {
    // An exception here must not escape the task, or the callback below would be skipped; it is
    // logged and the sprite stays null.
    try {
      sprite = eng::Sprite::fromImage(loaders::nameOf(url), std::move(*image), 100, {0, 0});
    } catch (const std::exception& e) {
      eng::log::error(std::string("DoLoadSprite: ") + e.what());
    }
  }
  if (result) result(std::move(sprite));
}
