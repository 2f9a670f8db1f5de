#pragma once
// The one scene: owns every object, runs the lifecycle phases and hosts the frame-stepped tasks.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/task/scheduler.hpp"

namespace eng {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene that static lookups use: the newest one alive.
  static Scene* active();

  GameObject& create(std::string name, Transform* parent = nullptr);
  // Creates an object whose transform is of a derived kind (a rect transform, say).
  GameObject& createWith(std::unique_ptr<Transform> transform, std::string name, Transform* parent);

  // Deferred to the end of the frame (or until delayGameSeconds of game time have passed).
  void destroy(GameObject& go, float delayGameSeconds = 0);
  void destroy(Component& c);
  // Runs the end-of-frame removal now; for teardown and tests.
  void flushDestroyed();

  GameObject* find(std::string_view name) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && c->isAlive() && (includeInactive || c->gameObject().activeInHierarchy()))
        return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && c->isAlive() && (includeInactive || c->gameObject().activeInHierarchy()))
        out.push_back(t);
    return out;
  }
  std::vector<GameObject*> rootObjects() const;
  size_t objectCount() const { return objects_.size(); }
  size_t componentCount() const;

  TaskScheduler& tasks() { return tasks_; }

  // Frame phases, called by the engine loop in its fixed order.
  void runStarts();
  void runUpdate();
  void runLateUpdate();
  void sendApplicationPause(bool paused);
  void sendApplicationFocus(bool focused);
  void sendApplicationQuit();
  // Destroys every object (onDisable, onDestroy) now.
  void clear();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  void registerComponent(Component* c);
  void queueStart(Component* c);
  void activate(Component* c);
  void deactivate(Component* c);
  void markDestroyed(GameObject& go);
  void destroyNow(GameObject& go);
  void destroyComponentNow(Component& c);
  void compact();
  template <class F>
  void forEachLive(F&& f) {
    for (size_t i = 0, n = components_.size(); i < n; ++i)
      if (Component* c = components_[i]; c && c->isActiveAndEnabled()) f(*c);
  }

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; null where removed until compacted
  std::vector<Component*> startQueue_;
  std::vector<LifeRef> destroyQueue_;
  struct Delayed {
    LifeRef object;
    double due;
  };
  std::vector<Delayed> delayed_;
  std::vector<LifeRef> componentDestroyQueue_;
  TaskScheduler tasks_;
  uint64_t nextOrder_ = 1;
  bool dirty_ = false;
};

}  // namespace eng
