/*
 * Rebuilds an object by calling the factory stored on its template, then copies the template's
 * name and placement over whatever the factory set. Other changes made to the template since it
 * was built do not carry over.
 */
#include "engine/runtime/instantiate.hpp"

#include "engine/core/log.hpp"
#include "engine/gui/rect_transform.hpp"

namespace eng {

GameObject& makeTemplate(Scene& scene, Transform* parent, Prefab make) {
  GameObject& go = make(scene, parent);
  // The factory has to run before it is moved into the component.
  go.addComponent<TemplateSource>().make = std::move(make);
  return go;
}

GameObject* instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->isAlive()) return nullptr;
  auto* source = original->getComponent<TemplateSource>();
  if (!source || !source->make) return nullptr;
  GameObject* copy = nullptr;
  try {
    copy = &source->make(original->scene(), parent);
  } catch (const std::exception& e) {
    log::error("[instantiate] " + original->name + ": " + e.what());
    return nullptr;
  }
  copy->name = original->name + "(Clone)";
  Transform& from = original->transform();
  Transform& to = copy->transform();
  auto* rectFrom = dynamic_cast<RectTransform*>(&from);
  auto* rectTo = dynamic_cast<RectTransform*>(&to);
  // Anchors, pivot and size exist only on rect transforms; if either side is a plain one, just the
  // local position carries over.
  if (rectFrom && rectTo) {
    rectTo->anchorMin = rectFrom->anchorMin;
    rectTo->anchorMax = rectFrom->anchorMax;
    rectTo->pivot = rectFrom->pivot;
    rectTo->sizeDelta = rectFrom->sizeDelta;
    rectTo->anchoredPosition = rectFrom->anchoredPosition;
    rectTo->localPosition = rectFrom->localPosition;
  } else {
    to.localPosition = from.localPosition;
  }
  to.localEulerAngles = from.localEulerAngles;
  to.localScale = from.localScale;
  // Runs last because it replaces the local position and rotation set above; scale stays the
  // template's local value.
  if (worldPositionStays) {
    to.setPosition(from.position());
    to.setEulerAngles(from.eulerAngles());
  }
  return copy;
}

}  // namespace eng
