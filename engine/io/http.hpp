#pragma once
// HTTP(S) and file:// transfers over libcurl.
//
// Every transfer runs on one worker thread that drives a curl multi handle, so neither the network
// nor the disk ever holds up a frame. The received byte count (and so the progress) can be read at
// any time; the finished response is handed back through eng::dispatch, so `done()` and
// `response()` change only in the dispatch phase at the start of a frame and stay put for the rest
// of it. Outside the engine loop, call eng::dispatch::runPending() to collect completions.
//
//   eng::http::Transfer t({.url = url, .timeout = 10});
//   while (!t.done()) co_await eng::nextFrame();
//   if (t.response().ok()) use(t.response().body);
//
// Destroying a Transfer that has not finished cancels it: nothing is reported and a file it was
// writing is removed. A stopped task therefore releases its request with its frame.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng::http {

enum class Method { Get, Post };

struct Request {
  Method method = Method::Get;
  // http, https or file. A plain absolute path is read as a file. Redirects may only lead to
  // http or https, so a remote server can never make us read a local file.
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<uint8_t> body;  // sent with Post
  // Seconds of real time; 0 means no limit. `timeout` bounds the whole transfer, `idleTimeout`
  // the longest stretch without a received byte (connecting counts as silence).
  double timeout = 0;
  double idleTimeout = 0;
  // When set, the body goes into this file instead of memory: it is written to a temporary file
  // beside it and renamed over it only when the whole transfer succeeded, so a failed, partial or
  // HTTP-error download leaves the old file (or no file) behind.
  std::filesystem::path saveTo;
  // A body longer than this fails the transfer with TooLarge as soon as it passes the limit, so
  // an endless answer cannot fill the memory; 0 means no limit.
  uint64_t maxBytes = 0;
};

enum class Error {
  None,
  CouldNotResolve,  // the host name (or proxy) could not be resolved
  CouldNotConnect,  // refused or unreachable
  TimedOut,         // total or idle time-out
  Http,             // the server answered with a status of 400 or more
  Partial,          // the connection closed before the announced length arrived
  File,             // a local file could not be read, or the target could not be written
  TooLarge,         // the body grew past the request's maxBytes
  Other,
};

struct Response {
  long status = 0;        // HTTP status; 0 when none arrived and for file:// reads
  Error error = Error::None;
  // curl's own text for the failure ("Couldn't resolve host name", "Timeout was reached", ...),
  // or "HTTP/1.1 <code> <reason>" for a status of 400 or more. Empty on success.
  std::string errorText;
  std::vector<uint8_t> body;  // empty when saved to a file
  uint64_t bytes = 0;         // body bytes received

  bool ok() const { return error == Error::None; }
  std::string text() const { return std::string(body.begin(), body.end()); }
};

class Transfer {
 public:
  Transfer() = default;
  // Starts at once on the worker thread.
  explicit Transfer(Request request);
  ~Transfer();
  Transfer(Transfer&& other) noexcept;
  Transfer& operator=(Transfer&& other) noexcept;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool valid() const { return state_ != nullptr; }
  bool done() const;
  // The received fraction of the body, 0 to 1: 0 while the length is unknown, 1 once it finished
  // without an error.
  float progress() const;
  uint64_t bytesReceived() const;
  // Valid once done().
  const Response& response() const;
  // Stops the transfer; it will never be done. A no-op once done.
  void cancel();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// "file://" and the absolute path, percent-encoded where a URL needs it.
std::string fileUrl(const std::filesystem::path& path);

// Transfer states still alive: running, finishing, or waiting in the dispatch queue.
int liveTransfers();

// Network reachability, as the platform reports it. A desktop has no carrier data: it answers
// ReachableViaLocalAreaNetwork when some network interface other than loopback is up with an
// address, NotReachable otherwise. It does not prove that the internet answers; a machine whose
// only outside interface leads nowhere still reads as a local area network, and its downloads then
// fail with the request's own error.
enum class Reachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };
Reachability reachability();
// Tests and the debug panel pretend a network state; nullopt goes back to asking the system.
void overrideReachability(std::optional<Reachability> value);

}  // namespace eng::http
