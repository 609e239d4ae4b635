#pragma once
// A region bounded by closed paths: outer outlines and the outlines of their
// holes, in any orientation (a path inside an odd number of others is a
// hole). The region is solid from every side. Added to an object that shows
// a sprite, the collider traces its paths from the sprite's opaque pixels at
// once; on an object with a spline shape (and no sprite) it takes the
// shape's outline. Paths given by content ("paths") or set by code win.
//
// Bounds, so that content cannot make the physics world blow up in time or
// memory: at most `kMaxPaths` paths (later ones are dropped; SetPathCount
// clamps to it) and at most `kMaxPointsPerPath` points in a path (a longer
// path is left empty), each with a warning, whether the paths were loaded,
// copied, traced or set. A picture traced at 100 pixels per unit that needs
// more is far larger than any screen.

#include <utility>
#include <vector>

#include "engine/physics/collider2d.h"

namespace bloom {

class PolygonCollider2D : public Collider2D {
 public:
  static constexpr int kMaxPaths = 2048;
  static constexpr int kMaxPointsPerPath = 16384;

  int pathCount() const { return static_cast<int>(paths_.size()); }
  // Grows with empty paths or drops the last ones.
  void SetPathCount(int count);
  // A copy of path i; an empty path for an index out of range.
  std::vector<Vec2> GetPath(int index) const;
  // Out-of-range indices are refused with a warning.
  void SetPath(int index, std::vector<Vec2> points);
  const std::vector<std::vector<Vec2>>& paths() const { return paths_; }
  // Hands the paths over and leaves none, for a collider that is being
  // replaced: the shapes built from them stay in the world until it leaves.
  std::vector<std::vector<Vec2>> TakePaths() { return std::exchange(paths_, {}); }

  // Traces the paths from the sprite on the object's SpriteRenderer (or
  // takes its spline shape's outline), unless the collider already has
  // paths. True when it did.
  bool TraceSpriteIfNoPaths();

  void Reflect(Reflector& r) override;
  void BuildShapes(ShapeBuilder& builder) override;

 private:
  std::vector<std::vector<Vec2>> paths_;
  // Applies the bounds to paths_, with a warning for what goes.
  void BoundPaths();

  // Convex pieces of the current paths, made when first needed.
  std::vector<std::vector<Vec2>> pieces_;
  bool piecesValid_ = false;
};

}  // namespace bloom
