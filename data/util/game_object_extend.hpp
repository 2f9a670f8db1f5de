#pragma once
// The base of every interface list filled from a template: galleries, carousels, tabs, page dots.
// It makes typed copies of its template item under a content rect, keeps one record per copy in
// creation order, finds copies by position or by object and removes them. It logs nothing: a
// request that cannot be met answers none, -1 or does nothing.
//
// Records hold their copy through handles that read none once the copy is destroyed, so a copy
// destroyed by someone else leaves a record that is skipped by RemoveChild and still counted.
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/gui/canvas.hpp"
#include "engine/runtime/instantiate.hpp"

// One created copy.
struct ItemRect {
  eng::Ref<eng::GameObject> child;         // the copy's first child; none without children
  eng::Ref<eng::Transform> transform;      // the copy's root
  eng::Ref<eng::CanvasGroup> canvasGroup;  // on `child`, when it has one
  eng::Ref<eng::Component> component;      // of the type asked for at Add, on the root

  ItemRect() = default;
  ItemRect(eng::Transform* transform, eng::Component* component) : transform(transform), component(component) {
    if (transform && transform->childCount() > 0) child = &transform->getChild(0)->gameObject();
    if (eng::GameObject* c = child.get()) canvasGroup = c->getComponent<eng::CanvasGroup>();
  }
};

template <class T = eng::Component>
class GameObjectExtend : public eng::Component {
 public:
  // Scene wiring.
  eng::Ref<eng::GameObject> item;          // the template; may be absent
  eng::Ref<eng::RectTransform> itemRect;   // the template's rect, taken at creation
  bool hideItem = true;                    // keep the template hidden so only copies show
  eng::Ref<eng::RectTransform> contentRect;  // where the one-argument Add puts copies
  std::vector<ItemRect> items;             // a scene may list existing children here by hand

  int itemsLength() const { return static_cast<int>(items.size()); }

  // The creation step.
  void awake() override {
    if (eng::GameObject* go = item.get()) {
      go->setActive(!hideItem);
      itemRect = go->transform().isRectTransform() ? &eng::rectOf(*go) : nullptr;
    }
  }

  virtual T* Add(bool worldPositionStays = false) {
    return Add(item.get(), contentRect.get(), worldPositionStays);
  }

  virtual T* Add(eng::GameObject* gameObject, eng::RectTransform* rectTransformParent, bool worldPositionStays = false) {
    if (!gameObject || !gameObject->isAlive()) return nullptr;
    eng::GameObject* copy = eng::instantiate(gameObject, rectTransformParent, worldPositionStays);
    if (!copy) return nullptr;
    copy->setActive(true);
    copy->transform().localScale = eng::Vec3::one();
    T* component = copy->getComponent<T>();
    items.emplace_back(&copy->transform(), component);
    return component;
  }

  virtual T* Get(int index) const {
    if (index < 0 || index >= itemsLength()) return nullptr;
    return cast(items[static_cast<size_t>(index)]);
  }

  virtual T* Get(eng::GameObject* child) const {
    int i = IndexOf(child);
    return i < 0 ? nullptr : cast(items[static_cast<size_t>(i)]);
  }

  // Compares with each copy's first child, not its root: holders of a root use the transform form.
  virtual int IndexOf(eng::GameObject* child) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].child.get() == child) return static_cast<int>(i);
    return -1;
  }

  virtual int IndexOf(eng::Transform* transform) const {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].transform.get() == transform) return static_cast<int>(i);
    return -1;
  }

  virtual void RemoveChild(int index, bool destroy = true) {
    if (index < 0 || index >= itemsLength()) return;
    eng::Transform* t = items[static_cast<size_t>(index)].transform.get();
    if (!t) return;  // destroyed elsewhere: the record stays
    t->setParent(nullptr, true);
    items.erase(items.begin() + index);
    if (destroy) t->scene().destroy(t->gameObject());
  }

  // Every copy is destroyed, whatever `destroy` says; the virtual RemoveChild runs for each, so a
  // subclass's own clean-up does too.
  virtual void RemoveAllChildren(bool destroy) {
    for (int i = itemsLength() - 1; i >= 0; --i) RemoveChild(i, true);
  }

 protected:
  static T* cast(const ItemRect& r) { return dynamic_cast<T*>(r.component.get()); }
};
