/*
 * Keeps the helper's view of the network, guards the names and paths that reach the disk, writes
 * downloaded bodies into the data folder and fetches sprites. The frame loops wait on transfers
 * and on decode or write jobs, and failures turn into status codes, log lines or a missing sprite.
 * A name must pass refused before cachePath turns it into a path. The live component is shared
 * through instance_: IsConnected stores its findings there and GetNetworkType reads them back.
 */
#include "data/storage/www_helper.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/hooks.hpp"
#include "engine/platform/prefs.hpp"

using eng::http::Reachability;

// The component that woke last becomes the shared instance. A stored offline choice is applied
// here, so it holds from the start of a new session.
void WWWHelper::awake() {
  instance_ = this;
  if (IsOffline()) eng::http::overrideReachability(Reachability::NotReachable);
}

void WWWHelper::SetOffline(bool offline) {
  eng::Prefs::setInt(OfflineKey, offline ? 1 : 0);
  // An empty optional lifts the override, so the real reachability shows again.
  eng::http::overrideReachability(offline ? std::optional(Reachability::NotReachable) : std::nullopt);
}

bool WWWHelper::IsOffline() { return eng::Prefs::getInt(OfflineKey) == 1; }

bool WWWHelper::IsConnected() {
  Reachability reach = eng::http::reachability();
  // The static flag is set even when no component exists; the instance's fields follow only when
  // there is one.
  isConnected = reach == Reachability::ReachableViaCarrierDataNetwork ||
                reach == Reachability::ReachableViaLocalAreaNetwork;
  if (instance_) {
    instance_->network = reach;
    instance_->status = isConnected ? Status::Success : Status::NoInternet;
  }
  return isConnected;
}

std::string WWWHelper::GetNetworkType() {
  // Does no test of its own: without an instance, or before IsConnected has run, this gives
  // "Unknow".
  Reachability reach = instance_ ? instance_->network : Reachability::NotReachable;
  std::string type = reach == Reachability::ReachableViaCarrierDataNetwork ? "3G"
                     : reach == Reachability::ReachableViaLocalAreaNetwork ? "Wifi"
                                                                             : "Unknow";
  if (instance_) instance_->networkType = type;
  return type;
}

std::string WWWHelper::HideUrl(std::string_view url) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t slash = url.find('/', start);
    parts.push_back(url.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 3) return "";
  size_t n = parts.size();
  return std::string(parts[n - 3]) + "/" + std::string(parts[n - 2]) + "/" + std::string(parts[n - 1]);
}

// A folder or a pipe is not a file we can read.
bool WWWHelper::fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void WWWHelper::deleteFile(const std::string& path) {
  std::error_code ec;
  // The error_code form doesn't throw, and removing a file that is already gone sets no error, so
  // only a real failure is logged.
  std::filesystem::remove(path, ec);
  if (ec) eng::log::error(TAG + "Cannot delete " + path + ": " + ec.message());
}

bool WWWHelper::refused(std::string_view op, std::string_view name, bool isPath) {
  // The explicit length matters: built from the bare literal the view would be empty, and an empty
  // part is found in every name, so all would be refused.
  constexpr std::string_view nul("\0", 1);
  bool bad = contains(name, nul);
  if (isPath) {
    // A component is what lies between separators of either kind.
    for (size_t start = 0; !bad && start <= name.size();) {
      // Whole components are compared: "a/../b" is refused at its second one, while "a..b" passes.
      size_t end = name.find_first_of("/\\", start);
      if (end == std::string_view::npos) end = name.size();
      bad = name.substr(start, end - start) == "..";
      start = end + 1;
    }
  } else {
    bad = bad || name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos;
  }
  if (!bad) return false;
  std::string shown;
  // A NUL is written out as a backslash and a zero to keep the log line readable.
  for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  eng::log::error(TAG + std::string(op) + " refuses the file name " + shown);
  return true;
}

// A plain join with no check: an absolute name would replace the data folder, which is why callers
// run refused first.
std::string WWWHelper::cachePath(const std::string& fileName) {
  return (eng::Paths::dataFolder() / fileName).string();
}

void WWWHelper::Delete(const std::string& fileName) {
  if (refused("Delete", fileName)) return;
  std::string path = cachePath(fileName);
  // The regular-file test also protects folders, since remove would take an empty one.
  if (fileExists(path)) deleteFile(path);
}

bool WWWHelper::IsExit(const std::string& fileName) {
  if (refused("IsExit", fileName)) return false;
  return fileExists(cachePath(fileName));
}

loaders::Job<WWWHelper::CacheWrite> WWWHelper::writeCache(std::string path, loaders::Bytes bytes) {
  // The job owns the path and the bytes, so it doesn't depend on the task that started it.
  return loaders::Job<CacheWrite>([path = std::move(path), bytes = std::move(bytes)] {
    auto w = std::make_shared<CacheWrite>();
    int err = SimulateWriteError.load();
    if (err == 0) {
      // A temporary renamed into place: a failed or interrupted write never leaves a cache file
      // that a later read would take for content.
      w->ok = eng::writeFileAtomic(path, bytes, &w->message, &err);
    } else {
      w->message = path + ": write: " + std::strerror(err);
    }
    // The two codes of a full disk that the dialog tells apart from the rest.
    w->code = err == ENOSPC ? 112 : err == EDQUOT ? 39 : err;
    return w;
  });
}

// Only logs and informs; the caller goes on to read the file and reports the outcome. The player
// sees a dialog only when a file was already at the path just before the write. An empty record
// gives "write failed" and code 0.
void WWWHelper::cacheWriteFailed(const std::string& fileName, const std::string& url, const CacheWrite& w,
                                 bool overriding) {
  std::string message = w.message.empty() ? "write failed" : w.message;
  eng::log::error(TAG + (overriding ? "DoGetContentOverride: " : "DoGetContentCreate: ") + fileName + " " + message);
  if (!overriding) {
    DataHooks::LogDownload("DoGetContentCreate", HideUrl(url), message);
    return;
  }
  DataHooks::LogDownload("DoLoadFile", HideUrl(url), message);
  if (w.code == 39 || w.code == 112) {
    DataHooks::ShowMessage("Device out of space",
                           "You do not have enough device space to save game content! Please remove some files "
                           "unnecessary and try again!",
                           "Ok", nullptr, "", nullptr, true);
  } else {
    DataHooks::ShowMessage("Unknown Error: " + std::to_string(w.code),
                           "Please take screenshot of this message then send it to our support team!\nThanks!", "Ok",
                           nullptr, "", nullptr, true);
  }
  DataHooks::LogDownload("DoLoadFile", HideUrl(url), std::to_string(w.code));
}

// An unresolved host counts as no internet (401) here, whereas postFailure answers 406 for it.
int WWWHelper::downloadFailure(const eng::http::Response& r) {
  bool unknownHost = r.error == eng::http::Error::CouldNotResolve || contains(r.errorText, "Couldn't resolve host name");
  return code(unknownHost ? Status::NoInternet : Status::UrlNotExit);
}

int WWWHelper::postFailure(const eng::http::Response& r) {
  if (r.error == eng::http::Error::CouldNotResolve || contains(r.errorText, "Couldn't resolve host name"))
    return code(Status::UrlNotExit);
  if (contains(r.errorText, "401 Unauthorized")) return code(Status::Unauthorized);
  return code(Status::UnknowError);
}

eng::Task WWWHelper::DoDownloadSprite(std::string url, SpriteResult result) {
  eng::http::Transfer transfer(request(url, RequestIdleTimeOut));
  while (!transfer.done()) co_await eng::nextFrame();
  std::shared_ptr<eng::Sprite> sprite;
  if (transfer.response().ok()) co_await decodeSprite(transfer.response().body, loaders::nameOf(url), sprite);
  // Runs on failure too, with a null sprite, so the receiver hears back either way.
  if (result) result(std::move(sprite));
}

eng::Task WWWHelper::DoLoadSprite(std::string path, SpriteResult result) {
  bool exists = fileExists(path);
  eng::log::info(TAG + "DoLoadFile " + path + "\n" + (exists ? "True" : "False"));
  std::shared_ptr<eng::Sprite> sprite;
  if (exists) {
    eng::http::Transfer read(request(eng::http::fileUrl(path), 0));
    while (!read.done()) co_await eng::nextFrame();
    if (read.response().ok()) co_await decodeSprite(read.response().body, loaders::nameOf(path), sprite);
  }
  if (result) result(std::move(sprite));
}

eng::Task WWWHelper::decodeSprite(const loaders::Bytes& body, std::string name, std::shared_ptr<eng::Sprite>& sprite) {
  // The job takes its own copy of the body, because the reference points into the caller's
  // transfer, which goes away if the task is stopped.
  loaders::Job<eng::Image> job([body] { return loaders::decodeImage(body); });
  while (!job.done()) co_await eng::nextFrame();
  std::shared_ptr<eng::Image> image = job.take();
  try {
    // Thrown to share the log line below; nothing escapes, and the caller's sprite stays null.
    if (!image) throw std::runtime_error("the image could not be decoded");
    sprite = eng::Sprite::fromImage(std::move(name), std::move(*image), 100, {0.5f, 0.5f});
  } catch (const std::exception& e) {
    eng::log::error(TAG + "DownloadImg: " + e.what());
  }
}

void WWWHelper::DownloadImg(std::string url, SpriteResult result) {
  // Tasks run on the component, so without one the receiver gets null at once.
  if (!instance_) {
    eng::log::error(TAG + "is NULL");
    if (result) result(nullptr);
    return;
  }
  instance_->startTask(DoDownloadSprite(std::move(url), std::move(result)));
}
