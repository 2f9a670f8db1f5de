#pragma once
// Runs the frame-stepped tasks of one scene. Each task belongs to a host component and stops when
// the host is destroyed or its object becomes inactive.
#include <cstdint>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/task/task.hpp"

namespace eng {

class Component;

class TaskScheduler {
 public:
  TaskScheduler() = default;
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;
  ~TaskScheduler();

  // Runs the task's first step now; the handle stays valid (reads not running) after it ends.
  TaskHandle start(Component& host, Task task);
  void stop(TaskHandle handle);
  void stopAll(const Component& host);
  // Stops tasks whose host is gone or whose object is inactive in the hierarchy.
  void stopInactive();
  bool isRunning(TaskHandle handle) const;
  size_t count() const;

  // The task phase of a frame, and the end-of-frame phase after rendering.
  void resumeFrame();
  void resumeEndOfFrame();
  void clear();

 private:
  struct Entry {
    uint64_t id;
    LifeRef host;
    Task::Handle root;
    bool stopped = false;
  };
  void resumePass(bool endOfFrame);
  void destroyEntry(Entry& e);
  void compact();

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int running_ = 0;  // depth of resumes in progress; frames are destroyed only outside them
};

}  // namespace eng
