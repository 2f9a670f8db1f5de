/*
 * Runs coroutine tasks step by step: `start` takes over a task's frame and runs its first step,
 * and the two passes resume the innermost waiting task once its wait is over. A task may stop
 * itself or a neighbour mid-step, so while `running_` is above zero entries are only marked as
 * stopped. `compact` later destroys the marked frames and removes their entries.
 */
#include "engine/task/scheduler.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"

namespace eng {

// Neither handler rethrows, so the coroutine goes on to its final suspend: a nested task that
// throws counts as ended, and the task awaiting it continues.
void Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::exception(std::string("Task stopped by an exception: ") + e.what());
  } catch (...) {
    log::exception("Task stopped by an unknown exception");
  }
}

namespace detail {
void WaitAwaiter::await_suspend(Task::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = kind;
  // Drops the handle of a nested task that has already ended, whose frame may be gone by now.
  p.child = {};
  switch (kind) {
    case WaitKind::Frame:
    case WaitKind::EndOfFrame: p.frame = Time::frameCount; break;
    // The deadline is absolute: waiting 0.5 s at time 2.0 resumes in the first task phase where
    // the time is 2.5 or more.
    case WaitKind::GameSeconds: p.deadline = Time::time + amount; break;
    case WaitKind::RealSeconds: p.deadline = Time::realtimeSinceStartup + amount; break;
    case WaitKind::Until:
      if (predicate) p.predicate = std::move(*predicate);
      release();
      break;
    default: break;
  }
}
}  // namespace detail

namespace {
// The innermost task that the chain from root is waiting in.
Task::Handle leafOf(Task::Handle h) {
  // A parent cannot go on before its child, so only the end of the chain is resumed; when that
  // task finishes, its final suspend passes control straight to its parent.
  while (h.promise().wait == WaitKind::Child && h.promise().child && !h.promise().child.done())
    h = h.promise().child;
  return h;
}

bool ready(Task::promise_type& p, bool endOfFrame) {
  switch (p.wait) {
    case WaitKind::None: return !endOfFrame;
    // Compares frame numbers, so a wait begun earlier in frame 10 is not over in frame 10's own
    // task phase, but in frame 11's.
    case WaitKind::Frame: return !endOfFrame && Time::frameCount > p.frame;
    case WaitKind::EndOfFrame: return endOfFrame;
    case WaitKind::GameSeconds: return !endOfFrame && Time::time >= p.deadline;
    case WaitKind::RealSeconds: return !endOfFrame && Time::realtimeSinceStartup >= p.deadline;
    case WaitKind::Until: return !endOfFrame && (!p.predicate || p.predicate());
    case WaitKind::Child: return false;
  }
  return false;
}
}  // namespace

TaskScheduler::~TaskScheduler() { clear(); }

TaskHandle TaskScheduler::start(Component& host, Task task) {
  if (!task.valid()) return {};
  if (!host.isAlive() || !host.gameObject().activeInHierarchy()) {
    log::warning("Coroutine couldn't be started because the game object '" + host.gameObject().name +
                 "' is inactive!");
    return {};
  }
  uint64_t id = nextId_++;
  // From here the scheduler owns the frame, and the `Task` object no longer destroys it.
  Task::Handle root = task.release();
  entries_.push_back(Entry{id, host.life(), root});
  ++running_;
  root.resume();
  --running_;
  // The vector may have grown during the first step; find the entry again.
  for (auto& e : entries_) {
    if (e.id == id && (root.done() || e.stopped)) destroyEntry(e);
  }
  if (running_ == 0) compact();
  return TaskHandle{id};
}

// Outside a resume the frame dies at once, releasing its locals, while the emptied entry stays
// until the next `compact`, so callers can loop over `entries_` safely.
void TaskScheduler::destroyEntry(Entry& e) {
  e.stopped = true;
  if (e.root && running_ == 0) {
    e.root.destroy();
    e.root = {};
  }
}

void TaskScheduler::stop(TaskHandle handle) {
  for (auto& e : entries_)
    if (e.id == handle.id) destroyEntry(e);
}

void TaskScheduler::stopAll(const Component& host) {
  for (auto& e : entries_)
    if (e.host.get() == &host) destroyEntry(e);
}

void TaskScheduler::stopInactive() {
  for (auto& e : entries_) {
    if (e.stopped) continue;
    auto* host = static_cast<Component*>(e.host.get());
    if (!host || !host->isAlive() || !host->gameObject().activeInHierarchy()) destroyEntry(e);
  }
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
  for (auto& e : entries_)
    if (e.id == handle.id) return !e.stopped && e.root && !e.root.done();
  return false;
}

size_t TaskScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [](const Entry& e) { return !e.stopped && e.root && !e.root.done(); }));
}

void TaskScheduler::resumeFrame() { resumePass(false); }
void TaskScheduler::resumeEndOfFrame() { resumePass(true); }

void TaskScheduler::resumePass(bool endOfFrame) {
  stopInactive();
  // Fixed before the loop: tasks started during this pass have already run their first step and
  // wait for a later pass.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].stopped || !entries_[i].root) continue;
    // Copied out, because a task started during the resume can grow the vector and move its
    // entries.
    Task::Handle root = entries_[i].root;
    Task::Handle leaf = leafOf(root);
    auto& p = leaf.promise();
    if (!ready(p, endOfFrame)) continue;
    p.wait = WaitKind::None;
    p.predicate = nullptr;
    ++running_;
    leaf.resume();
    --running_;
    if (root.done()) entries_[i].stopped = true;
  }
  if (running_ == 0) compact();
}

void TaskScheduler::compact() {
  for (auto& e : entries_) {
    if (e.stopped && e.root) {
      e.root.destroy();
      e.root = {};
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return e.stopped && !e.root; });
}

void TaskScheduler::clear() {
  for (auto& e : entries_) e.stopped = true;
  if (running_ == 0) compact();
}

}  // namespace eng
