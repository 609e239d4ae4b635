#pragma once
// A horizontal scroll view: its own layout rectangle is the viewport, and
// `content` (a child rectangle, pinned to the viewport's left edge) slides
// along x under it. A drag moves the content with the pointer (mouse or
// finger); released, it glides on and slows down (inertia); pulled past an
// end it follows the pointer less and less and springs back when let go
// (elastic ends). The normalised position runs from 0 (content's left edge at
// the viewport's left) to 1 (right edges together); it leaves 0..1 while an
// end is pulled past.
//
// Presses that start on a button inside the view still click it; once such
// a press moves farther than a small distance, the view takes it over as a
// drag (see PointerTarget::TakesDrags) and the button is not clicked.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace bloom {

class ScrollRect : public Component, public PointerTarget {
 public:
  Handle<RectTransform> content;
  bool inertia = true;
  // Share of the glide speed left after one second.
  float decelerationRate = 0.135f;
  // About how many seconds an end takes to spring back.
  float elasticity = 0.1f;

  UiEvent<> onBeginDrag;
  UiEvent<> onEndDrag;

  float horizontalNormalizedPosition() const;
  // Places the content there at once and stops any glide.
  void SetHorizontalNormalizedPosition(float position);
  // Canvas units a second along x (positive: content moving right).
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }

  bool AcceptsPress(Vec2 screen) const override;
  bool TakesDrags() const override { return true; }
  void OnPointerDown(Vec2 screen) override;
  void OnPointerMove(Vec2 screen) override;
  void OnPointerUp(Vec2 screen, bool over) override;

  void Update() override;
  void OnDisable() override;
  void Reflect(Reflector& r) override;

 private:
  float ViewWidth() const;
  // How far the content may travel left of its start (0 or more).
  float Travel() const;
  float ContentX() const;
  void SetContentX(float x);
  float PointerX(Vec2 screen) const;
  // The content offset past the nearest end (0 inside).
  float Overshoot(float x) const;

  bool held_ = false;
  bool dragging_ = false;
  float pointerStartX_ = 0;
  float contentStartX_ = 0;
  float lastX_ = 0;  // content x at the previous frame, for the drag speed
  float velocity_ = 0;
  float springSpeed_ = 0;
};

}  // namespace bloom
