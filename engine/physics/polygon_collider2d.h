#pragma once
// A region bounded by closed paths: outer outlines and the outlines of their
// holes, in any orientation (a path inside an odd number of others is a
// hole). The region is solid from every side. Added to an object that shows
// a sprite, the collider traces its paths from the sprite's opaque pixels at
// once; on an object with a spline shape (and no sprite) it takes the
// shape's outline. Paths given by content ("paths") or set by code win.

#include <vector>

#include "engine/physics/collider2d.h"

namespace bloom {

class PolygonCollider2D : public Collider2D {
 public:
  int pathCount() const { return static_cast<int>(paths_.size()); }
  // Grows with empty paths or drops the last ones.
  void SetPathCount(int count);
  // A copy of path i; an empty path for an index out of range.
  std::vector<Vec2> GetPath(int index) const;
  // Out-of-range indices are refused with a warning.
  void SetPath(int index, std::vector<Vec2> points);
  const std::vector<std::vector<Vec2>>& paths() const { return paths_; }

  // Traces the paths from the sprite on the object's SpriteRenderer (or
  // takes its spline shape's outline), unless the collider already has
  // paths. True when it did.
  bool TraceSpriteIfNoPaths();

  void Reflect(Reflector& r) override;
  void BuildShapes(ShapeBuilder& builder) override;

 private:
  std::vector<std::vector<Vec2>> paths_;
  // Convex pieces of the current paths, made when first needed.
  std::vector<std::vector<Vec2>> pieces_;
  bool piecesValid_ = false;
};

}  // namespace bloom
