#pragma once
// The full-screen touch surface of the playfield: pointer and drag events become static events
// carrying the pointer's screen position (z is 0).
#include "engine/core/event.hpp"
#include "engine/gui/event_trigger.hpp"

class TouchPanelEventScript : public eng::EventTrigger {
 public:
  static eng::Event<eng::Vec3>& OnPointerDownHandle() { return events().down; }
  static eng::Event<eng::Vec3>& OnDragHandle() { return events().drag; }
  static eng::Event<eng::Vec3>& OnDragEndHandle() { return events().dragEnd; }
  // Never raised; kept so the four events stay symmetric for listeners.
  static eng::Event<eng::Vec3>& OnDragBeginHandle() { return events().dragBegin; }

  void onPointerDown(eng::PointerEventData& e) override;
  void onPointerUp(eng::PointerEventData& e) override;
  void onBeginDrag(eng::PointerEventData& e) override;
  void onDrag(eng::PointerEventData& e) override;
  void onEndDrag(eng::PointerEventData& e) override;

 private:
  struct Events {
    // Each starts with an empty handler, so none is ever empty.
    Events() {
      for (auto* e : {&down, &drag, &dragEnd, &dragBegin}) e->add([](eng::Vec3) {});
    }
    eng::Event<eng::Vec3> down, drag, dragEnd, dragBegin;
  };
  static Events& events() {
    static Events e;
    return e;
  }
};
