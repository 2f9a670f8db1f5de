#pragma once
// Static multicast events. A broadcast walks a snapshot taken before its first call, so handlers may
// add, remove or broadcast again while it runs. Add and remove swap the list atomically and are safe
// from any thread; handlers run on the thread that broadcasts.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/life.hpp"

namespace eng {

using EventToken = uint64_t;

namespace detail {
inline std::atomic<EventToken> nextEventToken{1};
}

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  Event() : list_(std::make_shared<const List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  EventToken add(Handler fn) { return insert(std::move(fn), {}); }
  // A handler owned by a scene object is skipped, and dropped, once that object is destroyed.
  EventToken add(const LifeRef& owner, Handler fn) { return insert(std::move(fn), owner); }

  void remove(EventToken token) {
    update([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.token == token; }); });
  }
  void clear() {
    update([](List& l) { l.clear(); });
  }

  void operator()(A... args) const {
    auto snapshot = list_.load();
    bool sawDead = false;
    for (const Entry& e : *snapshot) {
      if (e.owned && !e.owner.alive()) {
        sawDead = true;
        continue;
      }
      e.fn(args...);
    }
    if (sawDead) const_cast<Event*>(this)->dropDead();
  }

  bool empty() const { return list_.load()->empty(); }
  size_t count() const { return list_.load()->size(); }

 private:
  struct Entry {
    EventToken token;
    Handler fn;
    LifeRef owner;
    bool owned;
  };
  using List = std::vector<Entry>;

  EventToken insert(Handler fn, LifeRef owner) {
    EventToken token = detail::nextEventToken++;
    bool owned = owner.valid();
    update([&](List& l) { l.push_back(Entry{token, fn, owner, owned}); });
    return token;
  }
  void dropDead() {
    update([](List& l) { std::erase_if(l, [](const Entry& e) { return e.owned && !e.owner.alive(); }); });
  }
  template <class F>
  void update(F&& change) {
    auto old = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*old);
      change(*next);
      std::shared_ptr<const List> desired = std::move(next);
      if (list_.compare_exchange_weak(old, desired)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
};

// An event bound at scene assembly: the scene's wiring adds listeners, code invokes it.
template <class... A>
class SceneEvent {
 public:
  void addListener(std::function<void(A...)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  void invoke(A... args) const {
    auto copy = listeners_;
    for (auto& fn : copy) fn(args...);
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::function<void(A...)>> listeners_;
};

}  // namespace eng
