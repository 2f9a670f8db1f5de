/*
 * Runs the life of objects and their components, from creation through the start, update and late
 * update phases to removal. Components are walked in the order they registered, and the removal
 * steps leave null slots behind that compact drops later. A destroy call only marks and queues;
 * flushDestroyed does the removal, running onDisable and onDestroy before the memory is freed.
 * Queues hold LifeRefs, so an entry whose object has died in the meantime is skipped.
 */
#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace eng {

namespace {
std::vector<Scene*>& liveScenes() {
  static std::vector<Scene*> scenes;
  return scenes;
}
}  // namespace

Scene::Scene() { liveScenes().push_back(this); }

Scene::~Scene() {
  clear();
  std::erase(liveScenes(), this);
}

// When the newest scene dies, the one created before it becomes active again.
Scene* Scene::active() { return liveScenes().empty() ? nullptr : liveScenes().back(); }

GameObject& Scene::create(std::string name, Transform* parent) {
  return createWith(std::make_unique<Transform>(), std::move(name), parent);
}

GameObject& Scene::createWith(std::unique_ptr<Transform> transform, std::string name, Transform* parent) {
  auto go = std::make_unique<GameObject>();
  GameObject& ref = *go;
  ref.name = std::move(name);
  ref.scene_ = this;
  ref.transform_ = transform.get();
  // The object is stored and linked to its parent before its transform is attached, so anything
  // attaching sets off finds the hierarchy complete.
  objects_.push_back(std::move(go));
  if (parent) {
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
  }
  ref.attach(std::move(transform));
  return ref;
}

void Scene::registerComponent(Component* c) {
  c->order_ = nextOrder_++;
  components_.push_back(c);
}

void Scene::queueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void Scene::activate(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    c->awake();
  }
  // Checked after awake, which may itself have disabled the component or deactivated its object.
  // enableCalled_ keeps onEnable and onDisable strictly paired.
  if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && c->gameObject().activeInHierarchy()) {
    c->enableCalled_ = true;
    c->onEnable();
    queueStart(c);
  }
}

void Scene::deactivate(Component* c) {
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->onDisable();
  }
}

void Scene::runStarts() {
  std::vector<Component*> batch;
  // Swapping the queue out means a component queued by some start() below waits for the next call
  // instead of growing the batch being walked.
  batch.swap(startQueue_);
  std::sort(batch.begin(), batch.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
  for (Component* c : batch) {
    if (c->destroyed_) continue;
    // Cleared even when start is skipped, so a component disabled before its first start can be
    // queued again by the next activate.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
}

void Scene::runUpdate() {
  forEachLive([](Component& c) {
    if (c.started_) c.update();
  });
}

void Scene::runLateUpdate() {
  forEachLive([](Component& c) {
    if (c.started_) c.lateUpdate();
  });
}

void Scene::sendApplicationPause(bool paused) {
  forEachLive([&](Component& c) { c.onApplicationPause(paused); });
}
void Scene::sendApplicationFocus(bool focused) {
  forEachLive([&](Component& c) { c.onApplicationFocus(focused); });
}
void Scene::sendApplicationQuit() {
  forEachLive([](Component& c) { c.onApplicationQuit(); });
}

// Marks the whole subtree, so isAlive turns false at once for each object and component in it,
// though they stay in memory until the flush.
void Scene::markDestroyed(GameObject& go) {
  go.destroyRequested_ = true;
  for (auto& c : go.components_) c->destroyRequested_ = true;
  for (Transform* ch : go.transform().children()) markDestroyed(ch->gameObject());
}

void Scene::destroy(GameObject& go, float delayGameSeconds) {
  if (go.destroyRequested_) return;
  // A delayed object is not marked yet and still counts as alive. With Time::time at 10 and a
  // delay of 2 it falls due at 12; an immediate destroy before that still works, and the stale
  // entry is dropped by the flush.
  if (delayGameSeconds > 0) {
    delayed_.push_back({go.life(), Time::time + delayGameSeconds});
    return;
  }
  markDestroyed(go);
  destroyQueue_.push_back(go.life());
}

void Scene::destroy(Component& c) {
  if (dynamic_cast<Transform*>(&c)) {
    log::error("Destroying the transform component is not allowed; destroy the object instead.");
    return;
  }
  if (c.destroyRequested_) return;
  c.destroyRequested_ = true;
  componentDestroyQueue_.push_back(c.life());
}

// Ends the component's tasks, then sends onDisable if it was enabled and onDestroy if it ever
// awoke. The memory stays with the owning object, whose caller frees it.
void Scene::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  tasks_.stopAll(c);
  deactivate(&c);
  if (c.awoken_) c.onDestroy();
  c.destroyed_ = true;
  auto it = std::find(components_.begin(), components_.end(), &c);
  // Nulling the slot instead of erasing it keeps the indexes steady for a forEachLive that may be
  // running.
  if (it != components_.end()) *it = nullptr;
  std::erase(startQueue_, &c);
  dirty_ = true;
}

void Scene::destroyNow(GameObject& go) {
  // Children first, so a parent's onDestroy still sees itself whole but not its dead children.
  while (!go.transform().children_.empty()) destroyNow(go.transform().children_.back()->gameObject());
  for (auto& c : go.components_) destroyComponentNow(*c);
  // Leaving the parent's child list is also what lets the loop above, in the parent's own call,
  // come to an end.
  if (Transform* p = go.transform().parent_) std::erase(p->children_, go.transform_);
  go.transform().parent_ = nullptr;
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &go; });
  if (it != objects_.end()) {
    // The object is moved out first, so it is freed only after objects_ has closed the gap.
    std::unique_ptr<GameObject> dying = std::move(*it);
    objects_.erase(it);
  }
}

void Scene::flushDestroyed() {
  // The index advances only past entries that stay, because an erase moves the next entry into the
  // current slot.
  for (size_t i = 0; i < delayed_.size();) {
    if (!delayed_[i].object.alive()) {
      delayed_.erase(delayed_.begin() + static_cast<long>(i));
    } else if (Time::time >= delayed_[i].due) {
      auto* go = static_cast<GameObject*>(delayed_[i].object.get());
      delayed_.erase(delayed_.begin() + static_cast<long>(i));
      markDestroyed(*go);
      destroyQueue_.push_back(go->life());
    } else {
      ++i;
    }
  }
  // Callbacks may destroy more; keep going until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The queue is taken out before it is walked, since onDisable and onDestroy may push new
    // entries; the outer loop picks those up. An object queued twice is removed once, as its
    // second entry no longer reads alive.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& l : comps) {
      if (!l.alive()) continue;
      auto* c = static_cast<Component*>(l.get());
      GameObject& owner = c->gameObject();
      destroyComponentNow(*c);
      std::erase_if(owner.components_, [&](auto& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& l : objs)
      if (l.alive()) destroyNow(*static_cast<GameObject*>(l.get()));
  }
  tasks_.stopInactive();
  if (dirty_) compact();
}

void Scene::compact() {
  std::erase(components_, nullptr);
  dirty_ = false;
}

void Scene::clear() {
  tasks_.clear();
  // Repeats because a callback may create new root objects while the old ones go down.
  for (;;) {
    auto roots = rootObjects();
    if (roots.empty()) break;
    for (GameObject* go : roots) {
      markDestroyed(*go);
      destroyQueue_.push_back(go->life());
    }
    flushDestroyed();
  }
  delayed_.clear();
  startQueue_.clear();
  compact();
}

GameObject* Scene::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name == name && o->isAlive() && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

size_t Scene::componentCount() const {
  return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

}  // namespace eng
