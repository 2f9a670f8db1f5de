#include "engine/platform/dispatch.hpp"

#include <exception>
#include <mutex>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"

namespace eng::dispatch {
namespace {

std::mutex queueMutex;
std::vector<std::function<void()>> queue;
std::atomic<std::thread::id> mainThread{};

}  // namespace

void enqueue(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(queueMutex);
  queue.push_back(std::move(action));
}

void runPending() {
  // Take the batch first, so actions run unlocked and may enqueue more for the next frame.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex);
    batch.swap(queue);
  }
  for (auto& action : batch) {
    // One failing action must not drop the rest of the frame's batch.
    try {
      action();
    } catch (const std::exception& e) {
      log::exception(std::string("dispatch: action threw: ") + e.what());
    } catch (...) {
      log::exception("dispatch: action threw");
    }
  }
}

void markMainThread() { mainThread = std::this_thread::get_id(); }

bool isMainThread() {
  std::thread::id main = mainThread;
  return main == std::thread::id() || main == std::this_thread::get_id();
}

void onMain(std::function<void()> action) {
  if (!action) return;
  if (isMainThread()) {
    action();
  } else {
    enqueue(std::move(action));
  }
}

void clear() {
  std::lock_guard lock(queueMutex);
  queue.clear();
}

}  // namespace eng::dispatch
