#pragma once
// A scene component that keeps one instance of its class T. A second one removes its own object.
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "data/util/type_name.hpp"

template <class T>
class Singleton : public eng::Component {
 public:
  bool isDontDestroy = false;

  static T* instance() {
    if (!s_instance)
      eng::log::warning("[Singleton] Is there a component of type " + typeName<T>() +
                        " added to a scene object? No instance of it exists.");
    return s_instance;
  }
  static void setInstance(T* value) { s_instance = value; }
  static bool s_InstanceExists() { return s_instance != nullptr; }
  static inline eng::Event<> InstanceSet;

  void awake() override {
    if (s_instance && s_instance != this) {
      scene().destroy(gameObject());
      duplicate_ = true;
      return;
    }
    s_instance = static_cast<T*>(this);
    InstanceSet();
    if (isDontDestroy && transform().parent())
      eng::log::warning("[Singleton] " + gameObject().name + " cannot be kept across scenes: it is not a root object (" +
                        typeName<T>() + ")");
  }
  void onDestroy() override {
    if (s_instance == this) s_instance = nullptr;
  }
  // True for a copy that removed itself because an instance already existed.
  bool isDuplicate() const { return duplicate_; }

 private:
  static inline T* s_instance = nullptr;
  bool duplicate_ = false;
};
