/*
 * Runs HTTP and file transfers on one background thread through curl's multi interface. A Transfer
 * shares a State with the worker: the worker writes atomic counters while it runs, then queues a
 * completion that fills in the response and sets done. Cancelling only sets a flag and wakes the
 * worker, which cleans up on its own thread. Downloads to disk go to a temporary file that takes
 * the target's name only on success.
 */
#include "engine/io/http.hpp"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/platform/dispatch.hpp"

namespace eng::http {

namespace {
// Counts State objects, not Transfer handles, so one still held by the worker or by a queued
// completion is included.
std::atomic<int> liveStates{0};
// -1 means no override; other values are a Reachability cast to int.
std::atomic<int> reachabilityOverride{-1};
using Clock = std::chrono::steady_clock;
}  // namespace

// Owned jointly by the Transfer, the worker and the queued completion, so it outlives whichever
// lets go first. Copying is off, which keeps the live count exact.
struct Transfer::State {
  explicit State(Request r) : request(std::move(r)) { ++liveStates; }
  ~State() { --liveStates; }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  Request request;
  // Written by the worker, read anywhere.
  std::atomic<uint64_t> received{0};
  std::atomic<uint64_t> expected{0};  // 0 while unknown
  // Goes from false to true once and is never reset; the worker and the completion both check it.
  std::atomic<bool> cancelled{false};
  // Main thread only, set by the dispatched completion.
  bool done = false;
  // Not to be read before done is true.
  Response response;
};

namespace {

std::string curlText(CURLcode code) { return curl_easy_strerror(code); }

// Fallback wording for a status line without a reason phrase, as with HTTP/2.
const char* reasonOf(long status) {
  switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

Error classify(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return Error::CouldNotResolve;
    case CURLE_COULDNT_CONNECT: return Error::CouldNotConnect;
    case CURLE_OPERATION_TIMEDOUT: return Error::TimedOut;
    case CURLE_PARTIAL_FILE: return Error::Partial;
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR: return Error::File;
    default: return Error::Other;
  }
}

// A file:// URL that names something other than a regular file (a folder, a pipe) is refused up
// front: curl would block the worker on a pipe.
bool isUnreadableFileUrl(const std::string& url) {
  CURLU* u = curl_url();
  bool refuse = false;
  // Both start as null because they are freed below even when the chain of calls stops early.
  char* scheme = nullptr;
  char* path = nullptr;
  // A URL that does not parse is not refused here; curl reports it later. The path is decoded so
  // that %20 matches a space on disk.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && std::string_view(scheme) == "file" &&
      curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) {
    std::error_code ec;
    // A missing file also counts as not regular and is refused.
    refuse = !std::filesystem::is_regular_file(path, ec);
  }
  curl_free(scheme);
  curl_free(path);
  curl_url_cleanup(u);
  return refuse;
}

// One transfer in the worker's hands.
struct Active {
  // Keeps the request and counters alive after the Transfer is gone.
  std::shared_ptr<Transfer::State> state;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::FILE* file = nullptr;
  // Empty when the body is collected in memory.
  std::filesystem::path temp;
  std::vector<uint8_t> body;
  std::string reason;
  Clock::time_point lastActivity = Clock::now();
  // These flags keep the real reason for a stop, since curl reports a refused write with one
  // general code and knows nothing of the idle limit. finish looks at them before the code.
  bool idleExpired = false;
  bool writeFailed = false;
  bool tooLarge = false;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  size_t n = size * count;
  uint64_t limit = a->state->request.maxBytes;
  // A chunk that would cross the limit is refused whole: with a limit of 1000 and 900 received,
  // 200 more stop the transfer, while exactly 100 pass. A limit of 0 means none.
  if (limit > 0 && a->state->received + n > limit) {
    a->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  if (a->file) {
    if (std::fwrite(data, 1, n, a->file) != n) {
      a->writeFailed = true;
      return 0;  // makes curl stop with a write error
    }
  } else {
    a->body.insert(a->body.end(), data, data + n);
  }
  a->state->received += n;
  a->lastActivity = Clock::now();
  return n;
}

// A new status line starts a new response (after a redirect or a 100 Continue): the earlier one's
// body must not stay in front of it.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  a->lastActivity = Clock::now();
  if (line.starts_with("HTTP/")) {
    a->reason.clear();
    auto first = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the spaces at 8 and 12 enclose the status, and the reason starts
    // at 13.
    auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second != std::string_view::npos) {
      std::string_view reason = line.substr(second + 1);
      while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.remove_suffix(1);
      a->reason = std::string(reason);
    }
    a->body.clear();
    // Restarting the count also applies the size limit to each response separately.
    a->state->received = 0;
    if (a->file) {
      // Buffered bytes are written out and the position returns to 0 before the file is cut;
      // otherwise later writes would start past the new end and leave a gap.
      std::fflush(a->file);
      std::rewind(a->file);
      std::error_code ec;
      std::filesystem::resize_file(a->temp, 0, ec);
    }
  }
  return n;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
  auto* a = static_cast<Active*>(user);
  // curl passes 0 while the length is unknown, which leaves the stored value as it was.
  if (dltotal > 0) a->state->expected = static_cast<uint64_t>(dltotal);
  // A non-zero return makes curl abort the transfer.
  return a->state->cancelled ? 1 : 0;
}

// Owns the thread and the multi handle. After construction other threads only add to incoming_
// under the mutex and call curl_multi_wakeup, which curl allows from any thread; all other curl
// work on the handle stays on the worker until it has been joined.
class Worker {
 public:
  // Started by the first transfer, or by the first call that needs it.
  static Worker& get() {
    static Worker worker;
    return worker;
  }

  void submit(std::shared_ptr<Transfer::State> s) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(s));
    }
    // Cuts the current poll short, which could otherwise last a second when idle.
    curl_multi_wakeup(multi_);
  }
  void wake() { curl_multi_wakeup(multi_); }

 private:
  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Must exist before the thread starts, because run uses it at once.
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
  }
  ~Worker() {
    // The flag is set before the wakeup, so the woken loop sees it. Joining comes before the
    // cleanup because run drops its remaining transfers through multi_ on the way out.
    stop_ = true;
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
  }

  void run() {
    while (!stop_) {
      std::vector<std::shared_ptr<Transfer::State>> fresh;
      {
        std::lock_guard lock(mutex_);
        // Taking the whole queue at once keeps the lock short; submit never waits for a transfer
        // to be set up.
        fresh.swap(incoming_);
      }
      for (auto& s : fresh)
        if (!s->cancelled) begin(std::move(s));

      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(active_.begin(), active_.end(), [&](auto& a) { return a->easy == msg->easy_handle; });
        // The result is copied into the call first, since removing the handle inside finish
        // invalidates msg.
        if (it != active_.end()) finish(it, msg->data.result);
      }
      auto now = Clock::now();
      // drop and finish erase the entry and return the next one, so only the last branch advances
      // the iterator.
      for (auto it = active_.begin(); it != active_.end();) {
        Active& a = **it;
        double idle = a.state->request.idleTimeout;
        if (a.state->cancelled) {
          it = drop(it);
        } else if (idle > 0 && std::chrono::duration<double>(now - a.lastActivity).count() >= idle) {
          // curl has not ended this transfer itself, so the timeout code is supplied by hand.
          a.idleExpired = true;
          it = finish(it, CURLE_OPERATION_TIMEDOUT);
        } else {
          ++it;
        }
      }
      // Short polls while something runs keep the idle check close to its limit.
      curl_multi_poll(multi_, nullptr, 0, active_.empty() ? 1000 : 20, nullptr);
    }
    while (!active_.empty()) drop(active_.begin());
  }

  // Failures before the curl handle exists go straight to complete and never enter active_.
  void begin(std::shared_ptr<Transfer::State> s) {
    auto a = std::make_unique<Active>();
    a->state = std::move(s);
    const Request& r = a->state->request;
    if (isUnreadableFileUrl(r.url)) {
      complete(*a, Error::File, curlText(CURLE_FILE_COULDNT_READ_FILE), 0);
      return;
    }
    if (!r.saveTo.empty()) {
      // The number gives each download its own temporary file, such as "a.bin.part1" and
      // "a.bin.part2", even when two share a target.
      static std::atomic<unsigned> counter{0};
      std::error_code ec;
      if (r.saveTo.has_parent_path()) std::filesystem::create_directories(r.saveTo.parent_path(), ec);
      // Placed beside the target so the final rename stays within one directory.
      a->temp = r.saveTo;
      a->temp += ".part" + std::to_string(++counter);
      a->file = std::fopen(a->temp.c_str(), "wb");
      if (!a->file) {
        log::error("Cannot create " + a->temp.string());
        complete(*a, Error::File, curlText(CURLE_WRITE_ERROR), 0);
        return;
      }
    }
    CURL* e = a->easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the line above: a server's redirect may not lead to a local file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Stops curl from using signals for timeouts, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "SliceBlend/" SB_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    // curl keeps this raw pointer. The Active sits behind a unique_ptr, so its address holds when
    // active_ grows or erases.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
    // The progress callback is not called unless this is 0, and cancelling during a transfer
    // relies on it.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, a.get());
    // Seconds become milliseconds: 2.5 gives 2500. Zero or less sets no overall limit.
    if (r.timeout > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout * 1000));
    for (auto& [name, value] : r.headers) a->headers = curl_slist_append(a->headers, (name + ": " + value).c_str());
    if (r.method == Method::Post) {
      // Without this curl waits for a "100 Continue" before sending bodies over 1 KiB.
      a->headers = curl_slist_append(a->headers, "Expect:");
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // The explicit size lets a body contain zero bytes.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      // curl does not copy this data; it stays valid because State holds the request. An empty
      // body passes "" because a null pointer would make curl ask a read callback for data.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
    }
    if (a->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, a->headers);
    curl_multi_add_handle(multi_, e);
    active_.push_back(std::move(a));
  }

  using Iter = std::vector<std::unique_ptr<Active>>::iterator;

  // Detaches the handle and closes (not yet renames) the file.
  void release(Active& a) {
    // Pointers are cleared so a second call does nothing, as happens when finish hands a cancelled
    // transfer to drop. The FILE is left to drop and complete.
    if (a.easy) {
      curl_multi_remove_handle(multi_, a.easy);
      curl_easy_cleanup(a.easy);
      a.easy = nullptr;
    }
    curl_slist_free_all(a.headers);
    a.headers = nullptr;
  }

  // Ends a transfer without a response: no completion is queued and the partial file is deleted.
  Iter drop(Iter it) {
    Active& a = **it;
    release(a);
    if (a.file) std::fclose(a.file);
    a.file = nullptr;
    if (!a.temp.empty()) {
      std::error_code ec;
      std::filesystem::remove(a.temp, ec);
    }
    return active_.erase(it);
  }

  Iter finish(Iter it, CURLcode code) {
    Active& a = **it;
    long status = 0;
    // Must be read before release destroys the handle.
    if (a.easy) curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
    release(a);
    if (a.state->cancelled) return drop(it);
    Error error = Error::None;
    std::string text;
    // The most specific cause comes first: a size stop also arrives as a write error and would
    // otherwise be reported as a file problem.
    if (a.tooLarge) {
      error = Error::TooLarge;
      text = "The body is larger than " + std::to_string(a.state->request.maxBytes) + " bytes";
    } else if (a.writeFailed) {
      error = Error::File;
      text = curlText(CURLE_WRITE_ERROR);
    } else if (a.idleExpired || code == CURLE_OPERATION_TIMEDOUT) {
      error = Error::TimedOut;
      text = curlText(CURLE_OPERATION_TIMEDOUT);
    } else if (code != CURLE_OK) {
      error = classify(code);
      text = curlText(code);
    } else if (status >= 400) {
      // curl counts an error status as a successful transfer, so it is turned into an error here.
      // A body held in memory is still passed on.
      error = Error::Http;
      std::string reason = a.reason.empty() ? reasonOf(status) : a.reason;
      text = "HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
    }
    complete(a, error, std::move(text), status);
    return active_.erase(it);
  }

  // Settles the file, then hands the response to the main thread.
  void complete(Active& a, Error error, std::string text, long status) {
    // Closing precedes the rename, since buffered data may fail to reach the disk only at this
    // point; such a failure turns a success into a file error.
    if (a.file) {
      bool flushed = std::fflush(a.file) == 0;
      bool closed = std::fclose(a.file) == 0;
      a.file = nullptr;
      std::error_code ec;
      if (error == Error::None && !(flushed && closed)) {
        error = Error::File;
        text = curlText(CURLE_WRITE_ERROR);
      }
      if (error == Error::None) {
        std::filesystem::rename(a.temp, a.state->request.saveTo, ec);
        if (ec) {
          log::error("Cannot move " + a.temp.string() + " to " + a.state->request.saveTo.string() + ": " + ec.message());
          error = Error::File;
          text = curlText(CURLE_WRITE_ERROR);
        }
      }
      // On failure only the temporary file goes; the target path is left as it was.
      if (error != Error::None) std::filesystem::remove(a.temp, ec);
    }
    Response r;
    r.status = status;
    r.error = error;
    r.errorText = std::move(text);
    r.body = std::move(a.body);
    r.bytes = a.state->received;
    // The closure holds its own reference to the State, so the Transfer may be gone by the time it
    // runs. The flag is checked again because a cancel can arrive while this waits in the queue.
    dispatch::enqueue([s = a.state, r = std::move(r)]() mutable {
      if (s->cancelled) return;
      s->response = std::move(r);
      s->done = true;
    });
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::shared_ptr<Transfer::State>> incoming_;
  // Holds transfers handed to curl, until finish or drop erases them.
  std::vector<std::unique_ptr<Active>> active_;  // worker thread only
};

bool isAbsolutePathUrl(const std::string& url) {
  return !url.empty() && url.front() == '/' && url.find("://") == std::string::npos;
}

}  // namespace

Transfer::Transfer(Request request) {
  if (isAbsolutePathUrl(request.url)) request.url = fileUrl(request.url);
  state_ = std::make_shared<State>(std::move(request));
  Worker::get().submit(state_);
}

// Destroying a running transfer cancels it without waiting for the worker.
Transfer::~Transfer() { cancel(); }

// The source is left without a state, so its destructor cancels nothing.
Transfer::Transfer(Transfer&& other) noexcept : state_(std::move(other.state_)) {}

Transfer& Transfer::operator=(Transfer&& other) noexcept {
  if (this != &other) {
    // The transfer held until now would otherwise run on with nobody to receive it.
    cancel();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool Transfer::done() const { return state_ && state_->done; }

float Transfer::progress() const {
  if (!state_) return 0;
  // A finished transfer reports 1 on success and 0 on failure, even if its length was never known.
  if (state_->done) return state_->response.ok() ? 1.f : 0.f;
  uint64_t total = state_->expected, got = state_->received;
  if (total == 0) return 0;
  // 300 of 1200 bytes gives 0.25.
  return std::min(1.f, static_cast<float>(static_cast<double>(got) / static_cast<double>(total)));
}

uint64_t Transfer::bytesReceived() const { return state_ ? state_->received.load() : 0; }

const Response& Transfer::response() const {
  // A static placeholder keeps the returned reference valid when there is no finished response.
  static const Response none = [] {
    Response r;
    r.error = Error::Other;
    r.errorText = "No response";
    return r;
  }();
  return state_ && state_->done ? state_->response : none;
}

void Transfer::cancel() {
  // Has no effect once done. After a successful cancel, done stays false for good.
  if (!state_ || state_->done || state_->cancelled) return;
  state_->cancelled = true;
  Worker::get().wake();
}

std::string fileUrl(const std::filesystem::path& path) {
  std::string out = "file://";
  static constexpr char hex[] = "0123456789ABCDEF";
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  // Unsigned bytes keep isalnum within its allowed range and the hex indexes within 0 to 15. A
  // space, 0x20, becomes "%20", and a multi-byte character is escaped byte by byte.
  for (unsigned char c : (ec ? path : full).string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int liveTransfers() { return liveStates; }

Reachability reachability() {
  if (int o = reachabilityOverride; o >= 0) return static_cast<Reachability>(o);
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return Reachability::NotReachable;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // Loopback is excluded because it is up even without a network. The test covers local
    // interfaces only and contacts no server.
    bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    // An interface may have no address at all, hence the null check.
    bool ip = i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    found = up && ip;
  }
  freeifaddrs(list);
  return found ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
}

void overrideReachability(std::optional<Reachability> value) {
  reachabilityOverride = value ? static_cast<int>(*value) : -1;
}

}  // namespace eng::http
