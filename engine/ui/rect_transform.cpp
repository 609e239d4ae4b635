/*
 * Works out where an anchored rectangle lies on the canvas by asking its parent first, up to the
 * canvas. rect() gives the size around the pivot, placement() gives the pivot's position and the
 * total scale, and canvasRect() joins the two. Nothing is cached, so a changed anchor, size or
 * scale shows at the next call.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/ui/canvas.h"

namespace bloom {
namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// The parent rectangle in its local space with its placement: the parent's
// RectTransform, else the canvas the object belongs to, else the screen.
struct ParentFrame {
  Rect rect;
  UiPlacement placement;
};

ParentFrame FrameOfParent(const GameObject& object) {
  GameObject* parent = object.parent();
  if (parent) {
    if (auto* rt = parent->GetComponent<RectTransform>()) return {rt->rect(), rt->placement()};
    if (auto* canvas = parent->GetComponent<Canvas>()) return {canvas->canvasRect(), UiPlacement{}};
  }
  // A parent with neither component passes on no frame of its own: the object is laid out against
  // the whole canvas, even if a rectangle lies further up.
  if (auto* canvas = object.GetComponentInParent<Canvas>()) return {canvas->canvasRect(), UiPlacement{}};
  return {Canvas::ReferenceRect(), UiPlacement{}};
}

}  // namespace

Rect RectTransform::rect() const {
  const ParentFrame parent = FrameOfParent(gameObject());
  // With a parent 540 wide, anchors 0 and 1 and a sizeDelta of -40, the width is 540 - 40 = 500; a
  // pivot of 0.5 then puts the left edge at -250.
  const Vec2 size{parent.rect.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                  parent.rect.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

UiPlacement RectTransform::placement() const {
  const ParentFrame parent = FrameOfParent(gameObject());
  const Vec2 parentMin{parent.rect.x, parent.rect.y};
  const Vec2 parentSize{parent.rect.width, parent.rect.height};
  // Between stretched anchors the reference point lies at the pivot's share of the way: anchors 0
  // and 1 with pivot 0.25 give 0.25. Equal anchors give that same point for any pivot.
  const Vec2 anchor = Lerp(anchorMin_, anchorMax_, pivot_);
  const Vec2 local{parentMin.x + parentSize.x * anchor.x + anchoredPosition_.x,
                   parentMin.y + parentSize.y * anchor.y + anchoredPosition_.y};
  const Vec3 s = transform().localScale();
  UiPlacement p;
  // The parent's scale moves this origin, but the object's own scale does not, which is why
  // scaling happens about the pivot.
  p.origin = parent.placement.Map(local);
  p.scale = {parent.placement.scale.x * s.x, parent.placement.scale.y * s.y};
  return p;
}

Rect RectTransform::canvasRect() const {
  const Rect r = rect();
  const UiPlacement p = placement();
  const Vec2 a = p.Map({r.x, r.y}), b = p.Map({r.xMax(), r.yMax()});
  // A negative scale swaps the mapped corners, so they are sorted to keep width and height from
  // going negative.
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

void RectTransform::Reflect(Reflector& r) {
  r("anchorMin", anchorMin_);
  r("anchorMax", anchorMax_);
  r("pivot", pivot_);
  r("anchoredPosition", anchoredPosition_);
  r("sizeDelta", sizeDelta_);
}

}  // namespace bloom
