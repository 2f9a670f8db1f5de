#pragma once
// Frame-stepped tasks: C++20 coroutines hosted by a component and resumed by the scene each frame.
//
//   eng::Task Blink(Image& img) {
//     co_await eng::waitSeconds(0.5f);   // game time: frozen while timeScale is 0
//     co_await eng::waitRealtime(0.25f); // real time
//     co_await eng::nextFrame();
//     co_await eng::until([&] { return ready; });
//     co_await OtherTask();              // nested: starts at once, resumes us when it ends
//   }
//
// A task's first step runs inside startTask. Stopping a task destroys its frame, so RAII locals are
// released. Coroutine lambdas that capture are not allowed: their captures die before the task.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

enum class WaitKind { None, Frame, EndOfFrame, GameSeconds, RealSeconds, Until, Child };

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double deadline = 0;
    int frame = 0;
    std::function<bool()> predicate;
    Handle child;                          // the nested task we wait for
    std::coroutine_handle<> continuation;  // the task that waits for us

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a task runs it at once; the awaiting task resumes when it ends.
  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        child.promise().continuation = parent;
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = child;
        return child;
      }
      void await_resume() const noexcept {}
    };
    return Awaiter{handle_};
  }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
// Kept trivially destructible on purpose: g++ 12 can destroy a co_await operand twice, which with a
// std::function member would destroy the condition's captures twice. The condition lives on the
// heap until the task takes it over (or it is found true at once).
struct WaitAwaiter {
  WaitKind kind;
  double amount = 0;
  std::function<bool()>* predicate = nullptr;
  bool await_ready() noexcept {
    if (kind != WaitKind::Until || !predicate) return false;
    if (!(*predicate)()) return false;
    release();
    return true;
  }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() noexcept { release(); }
  void release() noexcept {
    delete predicate;
    predicate = nullptr;
  }
};
}  // namespace detail

inline detail::WaitAwaiter nextFrame() { return {WaitKind::Frame, 0, nullptr}; }
inline detail::WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, nullptr}; }
inline detail::WaitAwaiter waitSeconds(float s) { return {WaitKind::GameSeconds, s, nullptr}; }
inline detail::WaitAwaiter waitRealtime(float s) { return {WaitKind::RealSeconds, s, nullptr}; }
// Pass a named condition when it captures anything with a destructor (a shared_ptr, a string):
// g++ 12 may destroy a temporary lambda in a co_await expression twice.
//   auto ready = [job] { return job->done(); };
//   co_await until(ready);
template <class F>
detail::WaitAwaiter until(F&& condition) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>,
                "name this condition first: it captures values with destructors, and g++ 12 may destroy a "
                "temporary in a co_await expression twice");
  return {WaitKind::Until, 0, new std::function<bool()>(std::forward<F>(condition))};
}

struct TaskHandle {
  uint64_t id = 0;
  bool operator==(const TaskHandle&) const = default;
  explicit operator bool() const { return id != 0; }
};

}  // namespace eng
