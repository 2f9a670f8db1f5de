#pragma once
// A stand-in for designer-made state animations: each trigger name runs code the scene binds to
// it (usually tweens), at the animator's speed. The last trigger is kept for tests.
#include <functional>
#include <map>
#include <string>

#include "engine/core/object.hpp"

namespace eng {

class Animator : public Component {
 public:
  float speed = 1;
  using Clip = std::function<void(Animator&)>;

  void bind(const std::string& trigger, Clip clip) { clips_[trigger] = std::move(clip); }
  void setTrigger(const std::string& trigger) {
    lastTrigger_ = trigger;
    ++count_;
    if (!isActiveAndEnabled()) return;
    if (auto it = clips_.find(trigger); it != clips_.end() && it->second) it->second(*this);
  }
  const std::string& lastTrigger() const { return lastTrigger_; }
  int triggerCount() const { return count_; }

 private:
  std::map<std::string, Clip> clips_;
  std::string lastTrigger_;
  int count_ = 0;
};

}  // namespace eng
