#pragma once
// Anchored layout rectangles. Each one sits in the rectangle of its parent
// object (the canvas at the root): the anchors are fractions of the parent's
// rectangle (equal anchors pin a point, different ones stretch), the pivot is
// the rectangle's own fixed point as a fraction of its size, the anchored
// position is the pivot's offset from the anchor point, and sizeDelta is the
// size (added to the stretched part when the anchors differ). Units are
// canvas units (540 x 960 on the reference screen), y up.
//
// The object's local scale (x and y) scales the rectangle and everything
// under it about the pivot. Rotation is not used by the UI.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace bloom {

// Maps a rectangle's local space (origin at its pivot, canvas units) to
// canvas units: canvas = origin + local * scale.
struct UiPlacement {
  Vec2 origin{};
  Vec2 scale{1, 1};
  Vec2 Map(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetPivot(Vec2 p) { pivot_ = p; }
  void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
  void SetSizeDelta(Vec2 s) { sizeDelta_ = s; }

  // The rectangle in its own local space (the pivot at the origin), unscaled.
  Rect rect() const;
  // Where it sits on the canvas, through its parents.
  UiPlacement placement() const;
  // Its rectangle in canvas units (scale applied).
  Rect canvasRect() const;

  void Reflect(Reflector& r) override;

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace bloom
