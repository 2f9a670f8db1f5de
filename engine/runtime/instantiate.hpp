#pragma once
// Copies of template objects. Objects are built in code, so a template carries the factory that
// built it (`TemplateSource`); `instantiate` runs that factory under a new parent and gives the copy
// the template's placement, as a copy of a scene object would have.
#include "engine/core/object_pool.hpp"

namespace eng {

// Marks an object as a template: `make` builds one more object like it under a parent.
class TemplateSource : public Component {
 public:
  Prefab make;
};

// Builds the template object itself through `make` and marks it, so later copies come from the same
// factory.
GameObject& makeTemplate(Scene& scene, Transform* parent, Prefab make);

// A copy of `original` under `parent`, or none when `original` is absent, destroyed, or was not
// made as a template. With worldPositionStays the copy keeps the template's world position and
// rotation; otherwise it takes the template's local placement under its new parent.
GameObject* instantiate(GameObject* original, Transform* parent, bool worldPositionStays = false);

}  // namespace eng
