/*
 * Passes each pointer event to the base EventTrigger first, then raises the matching static event
 * with the screen position; a drag's start goes to the base alone.
 */
#include "ui/touch_panel_event_script.hpp"

using eng::PointerEventData;

namespace {
eng::Vec3 at(const PointerEventData& e) { return {e.position.x, e.position.y, 0}; }
}  // namespace

void TouchPanelEventScript::onPointerDown(PointerEventData& e) {
  EventTrigger::onPointerDown(e);
  OnPointerDownHandle()(at(e));
}
void TouchPanelEventScript::onPointerUp(PointerEventData& e) {
  EventTrigger::onPointerUp(e);
  // A press released without a drag is reported as an end too.
  OnDragEndHandle()(at(e));
}
void TouchPanelEventScript::onBeginDrag(PointerEventData& e) { EventTrigger::onBeginDrag(e); }
void TouchPanelEventScript::onDrag(PointerEventData& e) {
  EventTrigger::onDrag(e);
  OnDragHandle()(at(e));
}
void TouchPanelEventScript::onEndDrag(PointerEventData& e) {
  EventTrigger::onEndDrag(e);
  OnDragEndHandle()(at(e));
}
