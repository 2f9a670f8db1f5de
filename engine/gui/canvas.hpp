#pragma once
// The interface canvas: a screen-space root that scales its rect to the screen, the graphics drawn
// on it, canvas groups, and pointer handling with bubbling to the nearest handler.
#include <optional>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/gui/rect_transform.hpp"

namespace eng {

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // Scale with screen size: the reference resolution, matched by width (0) or height (1).
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  bool scaleWithScreenSize = true;

  float scaleFactor() const;
  // Fits the root rect to the screen; run in the layout phase and when the screen changes.
  void fitToScreen();
  void awake() override { fitToScreen(); }
  // Again once the builder has set the reference resolution.
  void start() override { fitToScreen(); }
};

// Alpha and input blocking for a subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

class Graphic;

// Clips the graphics at and under its object to its rect (the screen box around it), both where
// they are drawn and where they take taps.
class RectMask2D : public Component {};

// The screen box (origin bottom-left) that the masks at and above a graphic leave it; none when no
// active mask is there.
std::optional<Rect> maskedArea(const Component& c);

// Anything drawn on a canvas. Raycast targets receive pointer events.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  RectTransform& rectTransform() const { return static_cast<RectTransform&>(transform()); }
  // Alpha of the canvas groups above, multiplied.
  float groupAlpha() const;
  bool groupsBlockRaycasts() const;
  bool groupsInteractable() const;
};

// One vertex of a graphic's mesh as a mesh effect sees it: the position in the graphic's own rect
// space and the colour before canvas groups and tints apply.
struct UIVertex {
  Vec2 position;
  Color color;
};

// A component on a graphic's object that rewrites the graphic's vertices each time its mesh is
// built, while the component is active and enabled (images only; texts draw as they are).
struct IMeshModifier {
  virtual void ModifyMesh(std::vector<UIVertex>& verts) = 0;
  virtual ~IMeshModifier() = default;
};

struct PointerEventData {
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 pressPosition;
  Vec2 delta;
  bool dragging = false;
  Ref<Component> pointerPress;
  Ref<Component> pointerDrag;
  Ref<Graphic> raycastHit;
};

struct IPointerDownHandler { virtual void onPointerDown(PointerEventData&) = 0; virtual ~IPointerDownHandler() = default; };
struct IPointerUpHandler { virtual void onPointerUp(PointerEventData&) = 0; virtual ~IPointerUpHandler() = default; };
struct IPointerClickHandler { virtual void onPointerClick(PointerEventData&) = 0; virtual ~IPointerClickHandler() = default; };
struct IBeginDragHandler { virtual void onBeginDrag(PointerEventData&) = 0; virtual ~IBeginDragHandler() = default; };
struct IDragHandler { virtual void onDrag(PointerEventData&) = 0; virtual ~IDragHandler() = default; };
struct IEndDragHandler { virtual void onEndDrag(PointerEventData&) = 0; virtual ~IEndDragHandler() = default; };
// Told at pointer-down that a drag may follow, whatever takes the press (a scroll view stops gliding).
struct IInitializePotentialDragHandler {
  virtual void onInitializePotentialDrag(PointerEventData&) = 0;
  virtual ~IInitializePotentialDragHandler() = default;
};

// Press, up and click go to the nearest handler; the drag events go to every handler on the
// drag target's object, so a scroll view and a carousel beside it hear the same drag.
class EventSystem {
 public:
  static constexpr float kDragThreshold = 10;  // pixels
  // Delivers this frame's pointer events from Input to the topmost raycast targets.
  static void process(Scene& scene);
  // The topmost graphic under a screen point, or none.
  static Graphic* raycast(Scene& scene, Vec2 screen);
  // Canvases in drawing order, and each canvas's graphics in drawing order (later on top).
  static std::vector<Canvas*> canvases(Scene& scene);
  static std::vector<Graphic*> graphicsOf(Canvas& canvas);
  static void reset();
  static bool isPointerOverUI(Scene& scene, Vec2 screen) { return raycast(scene, screen) != nullptr; }
};

}  // namespace eng
