/*
 * Binds callbacks to pointer event types on one object. Each handler override passes its own type
 * to run, which goes through the entries in the order they were added and invokes those of that
 * type. The event data travels by reference from the event system down to the callbacks.
 */
#pragma once
// Runs the entries bound in the scene for each pointer event that reaches this object.
#include <vector>

#include "engine/gui/canvas.hpp"

namespace eng {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  struct Entry {
    EventTriggerType eventID;
    SceneEvent<PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  // Each call appends an entry of its own, so two callbacks added for Drag both run, the earlier
  // one first.
  void addEntry(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    Entry e{type, {}};
    e.callback.addListener(std::move(fn));
    triggers.push_back(std::move(e));
  }

  void onPointerDown(PointerEventData& e) override { run(EventTriggerType::PointerDown, e); }
  void onPointerUp(PointerEventData& e) override { run(EventTriggerType::PointerUp, e); }
  void onPointerClick(PointerEventData& e) override { run(EventTriggerType::PointerClick, e); }
  void onBeginDrag(PointerEventData& e) override { run(EventTriggerType::BeginDrag, e); }
  void onDrag(PointerEventData& e) override { run(EventTriggerType::Drag, e); }
  void onEndDrag(PointerEventData& e) override { run(EventTriggerType::EndDrag, e); }

 protected:
  void run(EventTriggerType type, PointerEventData& e) {
    // An event type without an entry does nothing.
    for (auto& entry : triggers)
      if (entry.eventID == type) entry.callback.invoke(e);
  }
};

}  // namespace eng
