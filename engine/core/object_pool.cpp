/*
 * Hands out objects from one factory and takes them back for reuse. all_ remembers each object
 * ever made and idle_ the parked ones, both through Refs, so an object that was destroyed reads as
 * none instead of dangling. The constructor parks its first batch inactive; spawn moves an object
 * out of idle_ and recycle puts it back.
 */
#include "engine/core/object_pool.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace eng {

ObjectPool::ObjectPool(Scene& scene, Prefab prefab, int initialCount, std::string name)
    : scene_(scene), prefab_(std::move(prefab)) {
  root_ = &scene_.create(std::move(name));
  for (int i = 0; i < initialCount; ++i) {
    GameObject& go = make();
    go.setActive(false);
    idle_.push_back(&go);
  }
}

GameObject& ObjectPool::make() {
  GameObject& go = prefab_(scene_, &root_->transform());
  all_.push_back(&go);
  return go;
}

GameObject& ObjectPool::spawn(Transform* parent, Vec3 localPosition) {
  std::erase_if(idle_, [](const Ref<GameObject>& r) { return !r; });
  GameObject* go = nullptr;
  if (!idle_.empty()) {
    go = idle_.back().get();
    idle_.pop_back();
  } else {
    go = &make();
  }
  // Parent and position are set before activation, so onEnable already sees the object in its new
  // place.
  go->transform().setParent(parent ? parent : &root_->transform(), false);
  go->transform().localPosition = localPosition;
  go->setActive(true);
  return *go;
}

void ObjectPool::recycle(GameObject& go) {
  bool ours = std::any_of(all_.begin(), all_.end(), [&](const Ref<GameObject>& r) { return r.get() == &go; });
  if (!ours) {
    log::warning("[ObjectPool] " + go.name + " does not belong to this pool");
    return;
  }
  // A second recycle of a parked object ends here; two entries in idle_ would let two spawns hand
  // out the same object.
  if (std::any_of(idle_.begin(), idle_.end(), [&](const Ref<GameObject>& r) { return r.get() == &go; })) return;
  go.setActive(false);
  go.transform().setParent(&root_->transform(), false);
  idle_.push_back(&go);
}

int ObjectPool::idleCount() const {
  return static_cast<int>(std::count_if(idle_.begin(), idle_.end(), [](const Ref<GameObject>& r) { return bool(r); }));
}
int ObjectPool::totalCount() const {
  return static_cast<int>(std::count_if(all_.begin(), all_.end(), [](const Ref<GameObject>& r) { return bool(r); }));
}

}  // namespace eng
