#pragma once
// A pool of objects made by one factory: spawn takes an idle one (or makes one), recycle parks it
// inactive under the pool's root. Pooled objects keep their components, so spawning is cheap.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"

namespace eng {

// Makes one object under `parent`; objects are built in code, so a factory stands for a template.
using Prefab = std::function<GameObject&(Scene&, Transform* parent)>;

class ObjectPool {
 public:
  ObjectPool(Scene& scene, Prefab prefab, int initialCount, std::string name = "Pool");
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // Active, at `localPosition` under `parent` (none: the pool's root).
  GameObject& spawn(Transform* parent = nullptr, Vec3 localPosition = {});
  // Deactivates and parks the object; objects not from this pool are ignored.
  void recycle(GameObject& go);
  int idleCount() const;
  int totalCount() const;
  Transform& root() { return root_->transform(); }

 private:
  GameObject& make();
  Scene& scene_;
  Prefab prefab_;
  Ref<GameObject> root_;
  std::vector<Ref<GameObject>> idle_;
  std::vector<Ref<GameObject>> all_;
};

}  // namespace eng
