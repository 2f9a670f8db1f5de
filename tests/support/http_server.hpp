#pragma once
// A tiny threaded HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of the loaders.
// Each route answers with a status and a body and can misbehave: send the body slowly in pieces,
// stall after some bytes, or close the connection before the announced length. Every connection
// gets "Connection: close". Stalls end when the client goes, when the server stops, or after
// kMaxStall, so no test can hang on it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test {

class HttpServer {
 public:
  struct Route {
    int status = 200;
    std::string body;
    size_t sendBytes = std::string::npos;  // body bytes actually sent; npos sends it all
    bool stallAfter = false;               // after sendBytes: hold the connection open, else close it
    size_t piece = 0;                      // > 0: send in pieces of this size...
    int pieceDelayMs = 0;                  // ...with this pause before each
  };
  struct Seen {
    std::string method, path, body;
    std::map<std::string, std::string> headers;  // names in lower case
  };
  static constexpr auto kMaxStall = std::chrono::seconds(10);

  HttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~HttpServer() {
    stop_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listener_);
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  void route(const std::string& path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
  }
  int port() const { return port_; }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int requestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& s : seen_) n += s.path == path;
    return n;
  }
  std::vector<Seen> requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // A port on which nothing listens: connecting to it is refused.
  static int closedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
  }

 private:
  static const char* reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 401: return "Unauthorized";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      default: return "Status";
    }
  }

  void acceptLoop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(listener_, nullptr, nullptr);
      if (c < 0) continue;
      connections_.emplace_back([this, c] {
        serve(c);
        ::close(c);
      });
    }
  }

  // Waits up to ms for the socket to become readable; false when the server is stopping.
  bool readable(int c, int ms) {
    pollfd p{c, POLLIN, 0};
    return !stop_ && ::poll(&p, 1, ms) > 0;
  }

  void serve(int c) {
    std::string in;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t headerEnd;
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || stop_) return;
      if (!readable(c, 20)) continue;
      char buf[4096];
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<size_t>(n));
    }
    Seen seen = parseHead(in.substr(0, headerEnd));
    size_t want = seen.headers.count("content-length") ? std::stoul(seen.headers["content-length"]) : 0;
    std::string body = in.substr(headerEnd + 4);
    while (body.size() < want && std::chrono::steady_clock::now() < deadline) {
      if (!readable(c, 20)) continue;
      char buf[4096];
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      body.append(buf, static_cast<size_t>(n));
    }
    seen.body = body;
    Route r;
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(seen);
      auto it = routes_.find(seen.path);
      if (it != routes_.end())
        r = it->second;
      else
        r.status = 404, r.body = "not found";
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) +
                       "\r\nContent-Length: " + std::to_string(r.body.size()) +
                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (!sendAll(c, head)) return;
    std::string_view out(r.body);
    out = out.substr(0, std::min(out.size(), r.sendBytes));
    size_t piece = r.piece ? r.piece : std::max<size_t>(out.size(), 1);
    for (size_t at = 0; at < out.size(); at += piece) {
      if (r.pieceDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.pieceDelayMs));
      if (stop_ || !sendAll(c, out.substr(at, piece))) return;
    }
    if (r.stallAfter) {
      // Hold on until the client hangs up (readable with nothing to read) or we stop.
      auto until = std::chrono::steady_clock::now() + kMaxStall;
      while (std::chrono::steady_clock::now() < until) {
        if (!readable(c, 20)) {
          if (stop_) return;
          continue;
        }
        char buf[256];
        if (::recv(c, buf, sizeof buf, 0) <= 0) return;
      }
    }
  }

  static bool sendAll(int c, std::string_view data) {
    while (!data.empty()) {
      ssize_t n = ::send(c, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  static Seen parseHead(const std::string& head) {
    Seen s;
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t a = first.find(' '), b = first.find(' ', a + 1);
    s.method = first.substr(0, a);
    s.path = first.substr(a + 1, b - a - 1);
    for (size_t at = lineEnd; at != std::string::npos && at + 2 < head.size();) {
      size_t next = head.find("\r\n", at + 2);
      std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
      if (auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t v = line.find_first_not_of(' ', colon + 1);
        s.headers[name] = v == std::string::npos ? "" : line.substr(v);
      }
      at = next;
    }
    return s;
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // acceptor thread only, until joined
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<Seen> seen_;
};

}  // namespace test
