/*
 * Ties components, game objects and transforms together and keeps their effective active state in
 * step with the hierarchy. An object counts as active only if it and all its ancestors are
 * switched on, so switching one object or moving it to another parent can change a whole subtree;
 * both paths end in propagateActive, which notifies the scene component by component. Transforms
 * store local values, and world values are derived by walking up the parents.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/scene.hpp"

namespace eng {

// ---- Component ----

Transform& Component::transform() const { return gameObject_->transform(); }
// These go through gameObject_, which attach sets, so they cannot be used in a component's
// constructor.
Scene& Component::scene() const { return gameObject_->scene(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && !destroyRequested() && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is kept even while the object is inactive, but the scene hears of it only when the
  // effective state changes.
  if (!gameObject_->activeInHierarchy() || destroyed_) return;
  if (on)
    scene().activate(this);
  else
    scene().deactivate(this);
}

TaskHandle Component::startTask(Task task) { return scene().tasks().start(*this, std::move(task)); }
void Component::stopTask(TaskHandle handle) { scene().tasks().stop(handle); }
void Component::stopAllTasks() { scene().tasks().stopAll(*this); }
bool Component::isTaskRunning(TaskHandle handle) const { return scene().tasks().isRunning(handle); }

// ---- GameObject ----

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The back pointer must be in place before the scene sees the component, as activation may call
  // into it.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  scene_->registerComponent(raw);
  if (activeInHierarchy()) scene_->activate(raw);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent the effective state stays inactive either way, so only the flag
  // changes.
  bool parentActive = !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy();
  activeSelf_ = active;
  if (parentActive) propagateActive(active);
}

// Runs enable or disable callbacks through this subtree; descendants switched off themselves stay
// as they are.
void GameObject::propagateActive(bool nowActive) {
  auto visit = [&](auto& self, GameObject& go) -> void {
    // Indexed, with the size read again each round, because a callback may attach components and
    // reallocate the vector.
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component* c = go.components_[i].get();
      if (c->destroyed_) continue;
      if (nowActive)
        scene_->activate(c);
      else
        scene_->deactivate(c);
    }
    auto kids = go.transform().children();
    for (Transform* ch : kids)
      if (ch->gameObject().activeSelf_) self(self, ch->gameObject());
  };
  visit(visit, *this);
  // Runs once, after the whole subtree has been deactivated.
  if (!nowActive) scene_->tasks().stopInactive();
}

// ---- Transform ----

Affine Transform::localToWorld() const {
  Affine m = localMatrix();
  // Each ancestor multiplies from the left, so the local matrix acts on a point first and the
  // root's last.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

void Transform::setPosition(Vec3 world) {
  setEffectiveLocalPosition(parent_ ? parent_->worldToLocal().point(world) : world);
}

void Transform::setEulerAngles(Vec3 world) {
  if (!parent_) {
    localEulerAngles = world;
    return;
  }
  Affine target = Affine::trs({}, world, Vec3::one());
  // Rebuilt from angles alone so that the parent's scale cannot distort the result. With the
  // parent at z = 90 and a wanted world z of 30, the local z becomes 300, that is -60 wrapped.
  Affine parentRot = Affine::trs({}, parent_->eulerAngles(), Vec3::one());
  localEulerAngles = (parentRot.inverse() * target).euler();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World matrix and active state must be read before the links change, since both are derived
  // from the parent chain.
  Affine world = localToWorld();
  bool wasActive = gameObject().activeInHierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    // Solves parent * local = world for the new parent. Without worldPositionStays the local
    // values are kept and the object moves with its new parent.
    Affine local = parent_ ? parent_->worldToLocal() * world : world;
    setEffectiveLocalPosition(local.translation());
    localScale = local.scale();
    localEulerAngles = local.euler();
  }
  bool nowActive = gameObject().activeInHierarchy();
  if (wasActive != nowActive) gameObject().propagateActive(nowActive);
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // Clamped after the removal, so index is the final position: in A, B, C, moving A to 2 gives B,
  // C, A.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

// Any index past the end is clamped to the last place.
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::find(std::string_view childName) const {
  // Looks at direct children only; among equal names the first in sibling order wins.
  for (Transform* c : children_)
    if (c->gameObject().name == childName) return c;
  return nullptr;
}

}  // namespace eng
