#pragma once
// Scene objects, components and typed handles.
//
// A GameObject owns its components and sits in a hierarchy of transforms. Components receive the
// lifecycle callbacks: awake and onEnable when added to (or first activated on) an active object,
// start in the next frame's start phase in creation order, update and lateUpdate each frame,
// onDisable, onDestroy, and the application's pause, focus and quit. Destroying is deferred to the
// end of the frame; afterwards every Ref to the object reads none.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/affine.hpp"
#include "engine/core/life.hpp"
#include "engine/task/task.hpp"

namespace eng {

class Scene;
class GameObject;
class Transform;
class Collider2D;

class Object {
 public:
  Object() : cell_(std::make_shared<LifeCell>(LifeCell{this})) {}
  virtual ~Object() { cell_->object = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  LifeRef life() const { return LifeRef(cell_); }
  // False once destroy was requested, even before the end-of-frame removal.
  bool isAlive() const { return cell_->object && !destroyRequested_; }
  bool destroyRequested() const { return destroyRequested_; }

 private:
  friend class Scene;
  std::shared_ptr<LifeCell> cell_;
  bool destroyRequested_ = false;
};

// A handle that reads none once its object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : life_(p ? p->life() : LifeRef()) {}
  Ref(T& p) : life_(p.life()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& o) : life_(o.lifeRef()) {}

  T* get() const {
    Object* o = life_.get();
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  const LifeRef& lifeRef() const { return life_; }

 private:
  LifeRef life_;
};

class Component : public Object {
 public:
  ~Component() override = default;

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool paused) {}
  virtual void onApplicationFocus(bool focused) {}
  virtual void onApplicationQuit() {}
  virtual void onTriggerEnter2D(Collider2D& other) {}
  virtual void onTriggerExit2D(Collider2D& other) {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  template <class T> T* getComponent() const;

  TaskHandle startTask(Task task);
  void stopTask(TaskHandle handle);
  void stopAllTasks();
  bool isTaskRunning(TaskHandle handle) const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool startQueued_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroyed_ = false;
  uint64_t order_ = 0;
};

class Transform : public Component {
 public:
  Vec3 localPosition{};
  Vec3 localEulerAngles{};  // degrees, z then x then y
  Vec3 localScale = Vec3::one();

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world position, rotation and scale are kept.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* getChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  Transform* root();
  Transform* find(std::string_view childName) const;

  // Rect transforms place themselves by anchors; plain transforms by localPosition.
  virtual Vec3 effectiveLocalPosition() const { return localPosition; }
  virtual void setEffectiveLocalPosition(Vec3 p) { localPosition = p; }
  Affine localMatrix() const { return Affine::trs(effectiveLocalPosition(), localEulerAngles, localScale); }
  Affine localToWorld() const;
  Affine worldToLocal() const { return localToWorld().inverse(); }

  Vec3 position() const { return localToWorld().translation(); }
  void setPosition(Vec3 world);
  Vec3 eulerAngles() const { return localToWorld().euler(); }
  void setEulerAngles(Vec3 world);
  Vec3 lossyScale() const { return localToWorld().scale(); }
  Vec3 transformPoint(Vec3 local) const { return localToWorld().point(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().point(world); }

  bool isRectTransform() const { return isRect_; }

 protected:
  bool isRect_ = false;

 private:
  friend class Scene;
  friend class GameObject;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class GameObject : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  // Sets the component's references before its awake runs, as a scene file would.
  template <class T, class F>
  T& addComponentWith(F&& configure) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>();
    T& ref = *c;
    configure(ref);
    attach(std::move(c));
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This object's and its descendants' components, depth first; inactive ones only when asked.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    auto all = getComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  template <class T>
  T* getComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  void attach(std::unique_ptr<Component> c);
  void propagateActive(bool nowActive);
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  static_assert(!std::is_base_of_v<Transform, T>, "a transform comes with its object");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto visit = [&](auto& self, const GameObject& go) -> void {
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (T* t : go.getComponents<T>()) out.push_back(t);
    for (Transform* ch : go.transform().children()) self(self, ch->gameObject());
  };
  visit(visit, *this);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject().getComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return gameObject_->getComponent<T>();
}

}  // namespace eng
